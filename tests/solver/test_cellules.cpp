// The coarse race's bound: never more than the moves a car still needs (checked against the
// exact search), the same pars with it as without it, and no table where its reasoning
// does not hold.
#include "PistesEssai.h"
#include "Solveur.h"
#include "Solveur_Cellules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

namespace {

using namespace couleurs;
using Horloge = std::chrono::steady_clock;

TOptionsSolveur Options(bool cellules) {
    TOptionsSolveur o;
    o.Duree = std::chrono::seconds(60);
    o.Cellules = cellules;
    return o;
}

// A random click of the state's circle on the board, if it drew one.
bool ClicAuHasard(const TEtatVoiture& e, std::mt19937& alea, TPoint& clic) {
    std::uniform_int_distribution<int> u(-e.Rayon, e.Rayon);
    clic =
        TPoint{std::clamp(e.Centre.X + u(alea), 0, 639), std::clamp(e.Centre.Y + u(alea), 0, 479)};
    return TCarteSolveur::Valide(e, clic);
}

// Along a line from `depart`, and from states one random move off each of its states from
// `premier` on (the first states of a long lap take the exact search long): the bound is at
// most the moves still needed. Along a proved line these are the moves it has left (a part
// of a shortest line is a shortest line); elsewhere the exact search (without the table)
// tells them. Returns the states checked against the exact search.
int BorneSousLExact(const TSolveur& s, const TBorneCellules& table, const TEtatVoiture& depart,
                    const std::vector<TPoint>& ligne, bool prouvee, std::size_t premier,
                    std::mt19937& alea, const std::string& nom) {
    int vus = 0;
    const auto exact = [&](const TEtatVoiture& e, const std::string& ou) {
        const TResultatSolveur r = s.Resoudre(e, Options(false));
        if (!r.Prouve) return;
        EXPECT_LE(table.Coups(e), r.Coups) << nom << ", " << ou;
        ++vus;
    };
    TEtatVoiture e = depart;
    for (std::size_t k = 0; k < ligne.size(); e = s.Carte().Jouer(e, ligne[k]), ++k) {
        EXPECT_LE(table.Coups(e), static_cast<int>(ligne.size() - k)) << nom << ", coup " << k;
        if (k < premier) continue;
        if (!prouvee) exact(e, "coup " + std::to_string(k));
        for (int essai = 0; essai < 3; ++essai) {
            TPoint clic;
            if (!ClicAuHasard(e, alea, clic)) continue;
            const TEtatVoiture a = s.Carte().Jouer(e, clic);
            if (a.Tours == e.Tours)
                exact(a, "coup " + std::to_string(k) + " puis (" + std::to_string(clic.X) + ", " +
                             std::to_string(clic.Y) + ")");
        }
    }
    return vus;
}

TBorneCellules Table(const TSolveur& s) {
    return TBorneCellules(s.Carte(), Horloge::now() + std::chrono::seconds(60), nullptr);
}

// Every small track where the table holds: a bound under the exact counts, and the same
// proved par with the table as without.
TEST(Cellules, SousLesCoupsExactsSurLesPetitesPistes) {
    std::mt19937 alea(17);
    int tables = 0, horsLigne = 0;
    for (const TPisteEssai& piste : PistesPetites()) {
        const TSolveur s(piste.Circuit());
        const TBorneCellules table = Table(s);
        if (!table.Valide()) continue;
        ++tables;
        const TEtatVoiture depart = s.Carte().EtatDepart(1);
        const TResultatSolveur sans = s.Resoudre(depart, Options(false));
        const TResultatSolveur avec = s.Resoudre(depart, Options(true));
        EXPECT_EQ(avec.Prouve, sans.Prouve) << piste.Nom;
        EXPECT_EQ(avec.Impossible, sans.Impossible) << piste.Nom;
        EXPECT_EQ(avec.Coups, sans.Coups) << piste.Nom;
        if (sans.Impossible) continue;
        ASSERT_TRUE(sans.Prouve) << piste.Nom;
        horsLigne += BorneSousLExact(s, table, depart, sans.Clics, true, 0, alea, piste.Nom);
    }
    EXPECT_GE(tables, 8);
    EXPECT_GE(horsLigne, 20);
}

// Rooms of random sizes with random blocks of cliff, grass, oil and two checkpoints: corners
// of every kind, and speed effects that scale (backwards too) and shift the displacement.
TEST(Cellules, SousLesCoupsExactsDansDesPiecesAuHasard) {
    std::mt19937 alea(20261217);
    for (int essai = 0; essai < 10; ++essai) {
        std::uniform_int_distribution<int> u(0, 1000);
        const int x0 = 100, y0 = 100, l = 34 + u(alea) % 24, h = 20 + u(alea) % 16;
        TPisteEssai p{
            "pièce " + std::to_string(essai),
            {TEffet{Falaise, geObstacle, 0, 0, 0},
             TEffet{Herbe, geAdherence, 1 + u(alea) % 3, 30 + u(alea) % 100, 0},
             TEffet{Rouge, geCheckpoint, 1, 0, 0}, TEffet{Bleu, geCheckpoint, 2, 0, 0},
             TEffet{Huile, geVitesse, static_cast<int>(u(alea) % 9) - 4,
                    static_cast<int>(u(alea) % 9) - 4, static_cast<int>(u(alea) % 400) - 100}},
            2,
            TPoint{x0 + 2, y0 + 2 + u(alea) % (h - 4)},
            {{x0, y0, x0 + l, y0 + h, Blanc}}};
        // A block of cliff in the middle, grass, the first checkpoint at the far end and the
        // second one back near the start.
        const int bx = x0 + 10 + u(alea) % (l - 20), by = y0 + 4 + u(alea) % (h - 12);
        p.Rectangles.push_back({bx, by, bx + 3 + u(alea) % 8, by + 3 + u(alea) % 8, Falaise});
        const int gx = x0 + 6 + u(alea) % (l - 12), gy = y0 + u(alea) % (h - 4);
        p.Rectangles.push_back({gx, gy, gx + 2 + u(alea) % 6, gy + 2 + u(alea) % 6, Herbe});
        if (essai % 2) {
            const int hx = x0 + 4 + u(alea) % (l - 10), hy = y0 + u(alea) % (h - 4);
            p.Rectangles.push_back({hx, hy, hx + 2 + u(alea) % 5, hy + 2 + u(alea) % 8, Huile});
        }
        p.Rectangles.push_back({x0 + l - 2, y0, x0 + l, y0 + h, Rouge});
        const int cy = y0 + u(alea) % (h - 3);
        p.Rectangles.push_back({x0 + 5 + u(alea) % 6, cy, x0 + 7 + u(alea) % 6, cy + 3, Bleu});
        const TSolveur s(p.Circuit());
        const TBorneCellules table = Table(s);
        ASSERT_TRUE(table.Valide()) << p.Nom;
        const TEtatVoiture depart = s.Carte().EtatDepart(1);
        const TResultatSolveur sans = s.Resoudre(depart, Options(false));
        const TResultatSolveur avec = s.Resoudre(depart, Options(true));
        ASSERT_TRUE(sans.Prouve || sans.Impossible) << p.Nom;
        EXPECT_EQ(avec.Prouve, sans.Prouve) << p.Nom;
        EXPECT_EQ(avec.Coups, sans.Coups) << p.Nom;
        if (sans.Prouve)
            BorneSousLExact(s, table, depart, sans.Clics, true, sans.Clics.size() / 2, alea, p.Nom);
    }
}

// The ring and the U-turn: the table is built, is stronger than the distance fields at the
// start, and holds on their last states (the first ones take the exact search long).
TEST(Cellules, SousLesCoupsExactsSurLAnneauEtLeDemiTour) {
    std::mt19937 alea(3);
    for (const TPisteEssai& piste : PistesLongues()) {
        if (piste.Nom != "anneau" && piste.Nom != "demi-tour") continue;
        const TSolveur s(piste.Circuit());
        const TBorneCellules table = Table(s);
        ASSERT_TRUE(table.Valide()) << piste.Nom;
        const TEtatVoiture depart = s.Carte().EtatDepart(1);
        EXPECT_GT(table.Coups(depart), s.Borne(depart)) << piste.Nom;
        const std::vector<TPoint> ligne = s.LigneRapide(depart, 256, std::chrono::seconds(60));
        ASSERT_TRUE(s.LigneValide(depart, ligne)) << piste.Nom;
        EXPECT_LE(table.Coups(depart), static_cast<int>(ligne.size())) << piste.Nom;
        EXPECT_GT(
            BorneSousLExact(s, table, depart, ligne, false, ligne.size() - 6, alea, piste.Nom), 0);
    }
}

// Where a grip makes circles huge: no table, and no bound from it.
TEST(Cellules, AucuneTableOuElleNeTiendraitPas) {
    TPisteEssai geante;
    for (const TPisteEssai& p : PistesPetites())
        if (p.Nom == "huile et derive") geante = p;
    ASSERT_FALSE(geante.Nom.empty());
    // The oil patch of the track with oil, as a grip of a huge radius.
    geante.Nom = "adhérence géante";
    geante.Effets = {TEffet{Falaise, geObstacle, 0, 0, 0},
                     TEffet{Huile, geAdherence, 2, 1'000'000, 0},
                     TEffet{Rouge, geCheckpoint, 1, 0, 0}};
    const TSolveur s(geante.Circuit());
    const TBorneCellules table = Table(s);
    EXPECT_FALSE(table.Valide());
    EXPECT_EQ(table.Coups(s.Carte().EtatDepart(1)), 0);
}

// Built on one thread or on three, the same table: every thread sets the counts of one
// layer only. Checked on the ring (one obstacle colour) and on a track of three.
TEST(Cellules, LeMemeTableauSurUnOuPlusieursFils) {
    std::vector<TPisteEssai> pistes;
    for (const TPisteEssai& p : PistesLongues())
        if (p.Nom == "anneau") pistes.push_back(p);
    for (const TPisteEssai& p : PistesPetites())
        if (p.Nom == "trois obstacles" || p.Nom == "huile facteur -1") pistes.push_back(p);
    ASSERT_EQ(pistes.size(), 3u);
    for (const TPisteEssai& p : pistes) {
        const TSolveur s(p.Circuit());
        const auto limite = Horloge::now() + std::chrono::seconds(60);
        const TBorneCellules un(s.Carte(), limite, nullptr, TBorneCellules::EtatsJeu, 1);
        const TBorneCellules trois(s.Carte(), limite, nullptr, TBorneCellules::EtatsJeu, 3);
        ASSERT_TRUE(un.Valide()) << p.Nom;
        ASSERT_EQ(un.Etats(), trois.Etats()) << p.Nom;
        int differents = 0, connus = 0;
        TEtatVoiture e = s.Carte().EtatDepart(1);
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2)
                for (int w = -24; w <= 24; w += 6)
                    for (int etape = 0; etape < s.Carte().CheckpointsParTour(); ++etape) {
                        e.Position = TPoint{x, y};
                        e.Centre = TPoint{std::clamp(x + w, 0, 640), std::clamp(y - w / 2, 0, 480)};
                        e.CheckpointsPasses = static_cast<std::uint8_t>(etape);
                        const int a = un.Coups(e);
                        differents += a != trois.Coups(e);
                        connus += a > 0 && a != TBornesSolveur::Infini;
                    }
        EXPECT_EQ(differents, 0) << p.Nom;
        EXPECT_GT(connus, 200) << p.Nom;
    }
}

// A stop flag raised or a time already past: no table, at once.
TEST(Cellules, ArretEtTempsEcoule) {
    for (const TPisteEssai& p : PistesLongues()) {
        if (p.Nom != "anneau") continue;
        const TSolveur s(p.Circuit());
        const std::atomic<bool> arret{true};
        EXPECT_FALSE(
            TBorneCellules(s.Carte(), Horloge::now() + std::chrono::seconds(60), &arret).Valide());
        EXPECT_FALSE(TBorneCellules(s.Carte(), Horloge::now(), nullptr).Valide());
    }
}

} // namespace
