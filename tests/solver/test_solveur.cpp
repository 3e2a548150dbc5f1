// The solver against the engine and against the plain exhaustive search of the fixtures.
#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "PistesEssai.h"
#include "RechercheExhaustive.h"
#include "Solveur.h"
#include "Solveur_Fils.h"
#include "Solveur_Groupe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace couleurs;

// A track drawn in memory: a 640x480 zone map, white by default.
struct TPiste {
    TRenseignementCircuit circuit;
    std::shared_ptr<TBitmap> zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    explicit TPiste(std::vector<TEffet> effets, int checkpoints, TPoint depart) {
        circuit.Zones = zones;
        circuit.Effets = std::move(effets);
        circuit.NbCheckpoints = checkpoints;
        for (int k = 1; k <= 8; ++k)
            circuit.Departs[k] = depart;
    }
    void Rectangle(int x0, int y0, int x1, int y1, TCouleur c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                zones->SetPixel(x, y, c);
    }
};

TResultatSolveur Resoudre(const TRenseignementCircuit& c, double secondes = 60) {
    const TSolveur s(c);
    TOptionsSolveur o;
    o.Duree = std::chrono::duration<double>(secondes);
    return s.Resoudre(s.Carte().EtatDepart(1), o);
}

// Replays the clicks with the engine from the start; true when each is valid and the last,
// and only the last, completes the `tours`-th lap.
bool RejouerAvecLeMoteur(TPartieCourse& partie, const std::vector<TPoint>& clics, int tours = 1) {
    TBoiteMessageTemporaire boite;
    const std::uint8_t avant = partie.Joueur(0).Tours;
    for (std::size_t k = 0; k < clics.size(); ++k) {
        if (!CoupValide(partie, 0, clics[k])) return false;
        JouerCoup(partie, 0, clics[k]);
        const bool fini = partie.Joueur(0).Tours - avant >= tours;
        if (fini != (k + 1 == clics.size())) return false;
    }
    return !clics.empty();
}

// A straight corridor of falaise walls from x 20 to 620, y 200 to 260, the car at rest at
// (50, 230), a red checkpoint bar across the corridor `distance` pixels ahead.
TPiste Couloir(int distance) {
    TPiste p({TEffet{Falaise, geObstacle, 0, 0, 0}, TEffet{Rouge, geCheckpoint, 1, 0, 0}}, 1,
             TPoint{50, 230});
    p.Rectangle(0, 0, 639, 479, Falaise);
    p.Rectangle(20, 200, 620, 260, clBlanc);
    p.Rectangle(50 + distance, 200, 53 + distance, 260, Rouge);
    return p;
}

// From rest with radius 10, k moves cover at most 10 + 20 + ... + 10k pixels, and a
// straight line covers exactly that: the par is the least k with 5k(k+1) >= distance.
TEST(Solveur, CouloirDroitFormeFermee) {
    for (const auto& [distance, par] : std::vector<std::pair<int, int>>{{10, 1},
                                                                        {11, 2},
                                                                        {30, 2},
                                                                        {31, 3},
                                                                        {60, 3},
                                                                        {61, 4},
                                                                        {150, 5},
                                                                        {151, 6},
                                                                        {280, 7},
                                                                        {281, 8}}) {
        TPiste p = Couloir(distance);
        const TResultatSolveur r = Resoudre(p.circuit);
        ASSERT_TRUE(r.Trouve) << distance;
        EXPECT_TRUE(r.Prouve) << distance;
        EXPECT_EQ(r.Coups, par) << distance;
        EXPECT_EQ(r.BorneInferieure, par) << distance;
        auto course = CourseUnJoueur(p.circuit);
        EXPECT_TRUE(RejouerAvecLeMoteur(*course, r.Clics)) << distance;
    }
}

class PetitesPistes : public testing::TestWithParam<TPisteEssai> {};

// The solver's par of `tours` laps against the exhaustive search's, its line replayed.
void CommeLaRechercheExhaustive(const TRenseignementCircuit& circuit, int tours) {
    std::size_t etats = 0;
    const int attendu = ParExhaustif(circuit, &etats, tours);
    const TSolveur s(circuit, tours);
    TOptionsSolveur o;
    o.Duree = std::chrono::seconds(60);
    const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
    if (attendu < 0) {
        EXPECT_TRUE(r.Impossible);
        EXPECT_FALSE(r.Trouve);
        return;
    }
    ASSERT_TRUE(r.Trouve);
    EXPECT_TRUE(r.Prouve);
    EXPECT_EQ(r.Coups, attendu) << etats << " états dans la recherche exhaustive";
    auto course = CourseUnJoueur(circuit);
    EXPECT_TRUE(RejouerAvecLeMoteur(*course, r.Clics, tours));
}

TEST_P(PetitesPistes, MemeParQueLaRechercheExhaustive) {
    CommeLaRechercheExhaustive(GetParam().Circuit(), 1);
}

INSTANTIATE_TEST_SUITE_P(Solveur, PetitesPistes, testing::ValuesIn(PistesPetites()),
                         [](const auto& info) { return NomSimple(info.param.Nom); });

// Two laps: the second one needs a turn back across the line, or a stop against the wall
// beyond it. The tracks of one checkpoint a lap; two a lap are the next test's.
class DeuxToursPetitesPistes : public testing::TestWithParam<TPisteEssai> {};

TEST_P(DeuxToursPetitesPistes, MemeParQueLaRechercheExhaustive) {
    CommeLaRechercheExhaustive(GetParam().Circuit(), 2);
}

std::vector<TPisteEssai> PistesDUnCheckpoint() {
    std::vector<TPisteEssai> pistes;
    for (TPisteEssai& p : PistesPetites())
        if (p.Checkpoints == 1) pistes.push_back(std::move(p));
    return pistes;
}

INSTANTIATE_TEST_SUITE_P(Solveur, DeuxToursPetitesPistes, testing::ValuesIn(PistesDUnCheckpoint()),
                         [](const auto& info) { return NomSimple(info.param.Nom); });

// Two laps in a row, through both checkpoints twice: the same count as the exhaustive
// search, and a line that the engine completes on its last move.
TEST(Solveur, DeuxToursCommeLaRechercheExhaustive) {
    const auto cas = PistesPetites();
    const auto deux = std::find_if(cas.begin(), cas.end(), [](const TPisteEssai& c) {
        return c.Nom == "deux checkpoints dans l'ordre";
    });
    ASSERT_NE(deux, cas.end());
    const TRenseignementCircuit circuit = deux->Circuit();
    const int un = ParExhaustif(circuit), attendu = ParExhaustif(circuit, nullptr, 2);
    ASSERT_GT(attendu, un);
    const TSolveur s(circuit, 2);
    TOptionsSolveur o;
    o.Duree = std::chrono::seconds(60);
    const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
    ASSERT_TRUE(r.Trouve);
    EXPECT_TRUE(r.Prouve);
    EXPECT_EQ(r.Coups, attendu);
    TBoiteMessageTemporaire boite;
    auto course = CourseUnJoueur(circuit);
    for (const TPoint& clic : r.Clics) {
        ASSERT_TRUE(CoupValide(*course, 0, clic));
        JouerCoup(*course, 0, clic);
    }
    EXPECT_EQ(course->Joueur(0).Tours, 2);
    ASSERT_FALSE(boite->messages.empty());
    EXPECT_EQ(boite->messages.back().texte, "Vous avez fait 2 tour(s).");
}

// Random rooms with random patches of every kind: the solver's par and the exhaustive one
// agree, and the bound never exceeds the par.
TEST(Solveur, PiecesAleatoires) {
    std::mt19937 alea(20261216);
    for (int essai = 0; essai < 6; ++essai) {
        std::uniform_int_distribution<int> u(0, 1000);
        std::vector<TEffet> effets{
            TEffet{Falaise, geObstacle, 0, 0, 0},
            TEffet{Lac, geObstacle, 0, 0, 0},
            TEffet{Sable, geAdherence, 1 + u(alea) % 3, 20 + u(alea) % 150, 0},
            TEffet{Huile, geVitesse, u(alea) % 7 - 3, u(alea) % 7 - 3, 50 + u(alea) % 100},
            TEffet{Rouge, geCheckpoint, 1, 0, 0},
            TEffet{Bleu, geCheckpoint, 2, 0, 0}};
        const int x0 = 100, y0 = 100, l = 14 + u(alea) % 10, h = 5 + u(alea) % 5;
        TPiste p(effets, 1 + u(alea) % 2, TPoint{x0 + 1 + u(alea) % 4, y0 + 1 + u(alea) % (h - 2)});
        p.Rectangle(0, 0, 639, 479, Falaise);
        p.Rectangle(x0, y0, x0 + l, y0 + h, clBlanc);
        for (TCouleur c : {Lac, Sable, Huile, Rouge, Bleu}) {
            // The first checkpoint lies at the far end; the rest anywhere past the start.
            const int px = c == Rouge ? x0 + l - 3 - u(alea) % 3 : x0 + 6 + u(alea) % (l - 6);
            const int py = y0 + u(alea) % h;
            p.Rectangle(px, py, px + 1 + u(alea) % 3, py + 1 + u(alea) % 5, c);
        }
        p.zones->SetPixel(p.circuit.Departs[1].X, p.circuit.Departs[1].Y, clBlanc);
        const int attendu = ParExhaustif(p.circuit);
        const TSolveur s(p.circuit);
        TOptionsSolveur o;
        o.Duree = std::chrono::seconds(60);
        const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
        if (attendu < 0) {
            EXPECT_TRUE(r.Impossible) << essai;
            continue;
        }
        ASSERT_TRUE(r.Trouve) << essai;
        EXPECT_TRUE(r.Prouve) << essai;
        EXPECT_EQ(r.Coups, attendu) << essai;
        // Along the line found, the bound never claims more than the moves left.
        TEtatVoiture e = s.Carte().EtatDepart(1);
        for (std::size_t k = 0; k < r.Clics.size(); ++k) {
            EXPECT_LE(s.Borne(e), static_cast<int>(r.Clics.size() - k)) << essai << " coup " << k;
            e = s.Carte().Jouer(e, r.Clics[k]);
        }
    }
}

// The solver's move and the engine's JouerCoup agree on random moves over random maps with
// every kind of effect, also for clicks off the board and far-off positions.
TEST(Solveur, CoupIdentiqueAuMoteur) {
    std::mt19937 alea(7);
    std::uniform_int_distribution<int> u(0, 1 << 30);
    for (int piste = 0; piste < 25; ++piste) {
        std::vector<TEffet> effets{
            TEffet{Falaise, geObstacle, 0, 0, 0},
            TEffet{Lac, geObstacle, 0, 0, 0},
            TEffet{Sable, geAdherence, u(alea) % 5 - 1, u(alea) % 300 - 20, 0},
            TEffet{0x00CE00, geAdherence, 2, 50, 0},
            TEffet{Huile, geVitesse, u(alea) % 11 - 5, u(alea) % 11 - 5, u(alea) % 300 - 50},
            TEffet{Rouge, geCheckpoint, 1, 0, 0},
            TEffet{Bleu, geCheckpoint, 2, 0, 0},
            TEffet{0x00FF00, 7, 1, 2, 3}};
        TPiste p(effets, 2, TPoint{320, 240});
        const TCouleur couleurs[] = {Falaise, Lac, Sable, 0x00CE00, Huile, Rouge, Bleu, 0x00FF00};
        for (int k = 0; k < 60; ++k) {
            const int x = u(alea) % 640, y = u(alea) % 480;
            p.Rectangle(x, y, x + u(alea) % 40, y + u(alea) % 40, couleurs[u(alea) % 8]);
        }
        TBoiteMessageTemporaire boite;
        auto course = CourseUnJoueur(p.circuit);
        const TCarteSolveur carte(p.circuit);
        for (int coup = 0; coup < 300; ++coup) {
            const TEtatVoiture avant = TCarteSolveur::EtatJoueur(*course, 0);
            const TJoueurInfos& j = course->Joueur(0);
            const int r = j.RayonCible;
            TPoint clic{j.Cible.X + u(alea) % (2 * r + 1) - r,
                        j.Cible.Y + u(alea) % (2 * r + 1) - r};
            if (coup % 50 == 49) clic = TPoint{u(alea) % 1400 - 380, u(alea) % 1100 - 310};
            const TEtatVoiture attendu = carte.Jouer(avant, clic);
            course->JoueurCourant = 0;
            JouerCoup(*course, 0, clic);
            const TEtatVoiture obtenu = TCarteSolveur::EtatJoueur(*course, 0);
            ASSERT_EQ(attendu, obtenu)
                << "piste " << piste << " coup " << coup << " clic " << clic.X << "," << clic.Y;
            if (coup % 37 == 36) {
                // Back to a random place on the board, at rest.
                course->Joueurs[0] =
                    std::make_unique<TJoueurInfos>(TPoint{u(alea) % 640, u(alea) % 480});
                CalculerCibles(*course);
            }
        }
    }
}

// The union of circles holds exactly the board points of its circles, whatever the radius
// (one that covers the whole board included) and wherever the centres (on the bounds, off
// the board).
TEST(Solveur, UnionDeCercles) {
    const struct {
        std::int32_t rayon;
        std::vector<TPoint> centres;
    } table[] = {
        {10, {{100, 100}}},
        {10, {{100, 100}, {104, 97}, {120, 100}}},
        {1, {{0, 0}, {640, 480}, {639, 479}}},
        {25, {{630, 470}, {5, 470}}},
        {40, {{-30, 500}, {700, -20}}},
        {12, {{63, 10}, {64, 10}, {128, 300}}},
        {2147483647, {{320, 240}}},
        {800, {{0, 0}}},
    };
    TUnionCercles u;
    for (const auto& cas : table) {
        u.Vider(cas.rayon);
        for (const TPoint& c : cas.centres)
            u.Ajouter(c);
        std::set<std::pair<int, int>> attendus, obtenus;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                for (const TPoint& c : cas.centres)
                    if (DansZone(TPoint{x, y}, TZone{c, cas.rayon})) attendus.emplace(x, y);
                EXPECT_EQ(u.Contient(x, y), attendus.count({x, y}) > 0) << x << "," << y;
            }
        u.PourChaquePoint([&](int x, int y) {
            EXPECT_TRUE(obtenus.emplace(x, y).second) << "deux fois " << x << "," << y;
            return true;
        });
        EXPECT_EQ(obtenus, attendus) << "rayon " << cas.rayon;
    }
}

// States of one position, grip and stage expanded together give what each gives alone: the
// clicks of the union of their circles, each with the successor that TCarteSolveur::Jouer
// gives from any of them, over random maps with every kind of effect.
TEST(Solveur, GroupeCommeEtatsSeuls) {
    std::mt19937 alea(31);
    std::uniform_int_distribution<int> u(0, 1 << 30);
    const double facteurs[] = {0.5, 0.3, 2.5, 1.0, 0.25};
    TUnionCercles uni;
    for (int piste = 0; piste < 8; ++piste) {
        TPiste p({TEffet{Falaise, geObstacle, 0, 0, 0}, TEffet{Lac, geObstacle, 0, 0, 0},
                  TEffet{Sable, geAdherence, 1 + u(alea) % 3, 50, 0},
                  TEffet{Herbe, geAdherence, 2, 250, 0},
                  TEffet{Huile, geVitesse, u(alea) % 11 - 5, u(alea) % 11 - 5, u(alea) % 400 - 100},
                  TEffet{Rouge, geCheckpoint, 1, 0, 0}, TEffet{Bleu, geCheckpoint, 2, 0, 0}},
                 2, TPoint{320, 240});
        const TCouleur couleurs[] = {Falaise, Lac, Sable, Herbe, Huile, Rouge, Bleu};
        for (int k = 0; k < 150; ++k) {
            const int x = u(alea) % 640, y = u(alea) % 480;
            p.Rectangle(x, y, x + u(alea) % 12, y + u(alea) % 12, couleurs[u(alea) % 7]);
        }
        const TCarteSolveur carte(p.circuit);
        for (int essai = 0; essai < 40; ++essai) {
            TGroupeEtats g;
            g.Base.Position = TPoint{u(alea) % 641, u(alea) % 481};
            if (essai % 10 == 9) g.Base.Position = TPoint{u(alea) % 800 - 80, u(alea) % 600 - 60};
            g.Base.ToursEffet = static_cast<std::uint8_t>(u(alea) % 3);
            g.Base.FacteurZone = g.Base.ToursEffet ? facteurs[u(alea) % 5] : 0.0;
            g.Base.CheckpointsPasses = static_cast<std::uint8_t>(u(alea) % 2);
            g.Base.Tours = static_cast<std::uint8_t>(u(alea) % 3);
            g.Rayon = g.Base.ToursEffet ? TCarteSolveur::RayonAdherence(g.Base.FacteurZone) : 10;
            std::vector<TPoint> centres;
            for (int k = 1 + u(alea) % 6; k > 0; --k)
                centres.push_back(
                    TPoint{std::clamp(g.Base.Position.X + u(alea) % 81 - 40, 0, 640),
                           std::clamp(g.Base.Position.Y + u(alea) % 81 - 40, 0, 480)});
            uni.Vider(g.Rayon);
            for (const TPoint& c : centres)
                uni.Ajouter(c);
            const TSuccesseurs successeurs(carte, g);
            std::map<std::pair<int, int>, TEtatVoiture> ensemble, seuls;
            uni.PourChaquePoint([&](int x, int y) {
                ensemble[{x, y}] = successeurs.Apres(TPoint{x, y});
                return true;
            });
            for (const TPoint& c : centres) {
                TEtatVoiture e = g.Base;
                e.Centre = c;
                e.Rayon = g.Rayon;
                for (int y = std::max(0, c.Y - g.Rayon); y <= std::min(479, c.Y + g.Rayon); ++y)
                    for (int x = std::max(0, c.X - g.Rayon); x <= std::min(639, c.X + g.Rayon);
                         ++x) {
                        if (!TCarteSolveur::Valide(e, TPoint{x, y})) continue;
                        const TEtatVoiture apres = carte.Jouer(e, TPoint{x, y});
                        const auto [it, nouveau] = seuls.try_emplace({x, y}, apres);
                        EXPECT_TRUE(it->second == apres) << "le cercle change le coup";
                    }
            }
            EXPECT_TRUE(ensemble == seuls)
                << "piste " << piste << " essai " << essai << " : " << ensemble.size() << " clics, "
                << seuls.size() << " seuls";
        }
    }
}

// A search stops at once when asked, and says so.
TEST(Solveur, ArretDemande) {
    TPiste p = Couloir(300);
    const TSolveur s(p.circuit);
    std::atomic<bool> arret{true};
    TOptionsSolveur o;
    o.Arret = &arret;
    const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
    EXPECT_TRUE(r.Interrompu);
    EXPECT_FALSE(r.Prouve);
    EXPECT_TRUE(
        s.LigneRapide(s.Carte().EtatDepart(1), 10, std::chrono::seconds(5), &arret).empty());
}

// The threads share the layers, never the result: the same line, states and bound with one
// thread or several.
TEST(Solveur, MemeResultatQuelQueSoitLeNombreDeFils) {
    const struct {
        const char* piste;
        int tours;
    } table[] = {{"aller et retour", 1}, {"checkpoints dans le desordre", 2}, {"herbe", 2}};
    const auto pistes = PistesPetites();
    for (const auto& cas : table) {
        const auto p = std::find_if(pistes.begin(), pistes.end(),
                                    [&](const TPisteEssai& t) { return t.Nom == cas.piste; });
        ASSERT_NE(p, pistes.end()) << cas.piste;
        const TSolveur s(p->Circuit(), cas.tours);
        TOptionsSolveur o;
        o.Duree = std::chrono::seconds(60);
        o.Fils = 1;
        const TResultatSolveur un = s.Resoudre(s.Carte().EtatDepart(1), o);
        ASSERT_TRUE(un.Prouve) << cas.piste;
        for (int fils : {2, 3}) {
            o.Fils = fils;
            const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
            EXPECT_EQ(r.Clics, un.Clics) << cas.piste << ", " << fils << " fils";
            EXPECT_EQ(r.Etats, un.Etats) << cas.piste << ", " << fils << " fils";
            EXPECT_EQ(r.Developpes, un.Developpes) << cas.piste << ", " << fils << " fils";
            EXPECT_TRUE(r.Prouve);
        }
    }
}

// A team's task: each thread once when all must run; work shared as it goes done exactly
// once when helpers may be left out, however late they begin (the team is reused, as a
// search reuses its own from one layer to the next).
TEST(Solveur, EquipeDeFils) {
    TEquipeFils equipe(3);
    for (int tour = 0; tour < 200; ++tour) {
        std::atomic<int> appels[3] = {0, 0, 0};
        equipe.Executer(3, [&](int k) { ++appels[k]; });
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(appels[k].load(), 1) << "tour " << tour << ", fil " << k;

        constexpr int Travaux = 500;
        std::atomic<int> prochain{0};
        std::vector<std::atomic<int>> faits(Travaux);
        equipe.Executer(
            3,
            [&](int) {
                for (int n; (n = prochain.fetch_add(1)) < Travaux;)
                    ++faits[static_cast<std::size_t>(n)];
            },
            true);
        for (int n = 0; n < Travaux; ++n)
            ASSERT_EQ(faits[static_cast<std::size_t>(n)].load(), 1) << "tour " << tour;
    }
}

// Beams shared by threads give the same lines as one thread, noise included.
TEST(Solveur, LigneRapideQuelQueSoitLeNombreDeFils) {
    for (const TPisteEssai& piste : PistesLongues()) {
        const TSolveur s(piste.Circuit());
        const TEtatVoiture depart = s.Carte().EtatDepart(1);
        for (const int bruit : {0, 90}) {
            const auto un =
                s.LigneRapide(depart, 64, std::chrono::seconds(60), nullptr, bruit, 7, 1);
            ASSERT_TRUE(s.LigneValide(depart, un)) << piste.Nom;
            for (const int fils : {2, 3})
                EXPECT_EQ(
                    s.LigneRapide(depart, 64, std::chrono::seconds(60), nullptr, bruit, 7, fils),
                    un)
                    << piste.Nom << ", bruit " << bruit << ", " << fils << " fils";
        }
    }
}

// A careful beam: no click farther from the car than its limit, save from a circle that holds
// no nearer point, where it brakes as hard as it can; a line as long as a limit asks; a
// limit beyond every click changes nothing.
TEST(Solveur, LigneRapideSousUneVitesse) {
    for (const TPisteEssai& piste : PistesLongues()) {
        const TSolveur s(piste.Circuit());
        const TEtatVoiture depart = s.Carte().EtatDepart(1);
        TOptionsFaisceau o;
        o.Graine = 7;
        const auto libre = s.LigneRapide(depart, 32, std::chrono::seconds(60), nullptr, o);
        ASSERT_TRUE(s.LigneValide(depart, libre)) << piste.Nom;
        o.VitesseMax = 100'000;
        EXPECT_EQ(s.LigneRapide(depart, 32, std::chrono::seconds(60), nullptr, o), libre)
            << piste.Nom;
        // Sparse beams may have to reach a step further for their nearest clicks.
        for (const auto& [clairseme, marge] : {std::pair{false, 2.0}, std::pair{true, 8.0}})
            for (const int vitesse : {3, 6}) {
                o.VitesseMax = vitesse;
                o.Clairseme = clairseme;
                const auto lente = s.LigneRapide(depart, clairseme ? 128 : 32,
                                                 std::chrono::seconds(60), nullptr, o);
                const std::string cas = piste.Nom + ", vitesse " + std::to_string(vitesse) +
                                        (clairseme ? ", clairseme" : "");
                ASSERT_TRUE(s.LigneValide(depart, lente)) << cas;
                EXPECT_GT(lente.size(), libre.size()) << cas;
                TEtatVoiture e = depart;
                for (std::size_t k = 0; k < lente.size(); ++k) {
                    const double loin =
                        std::hypot(lente[k].X - e.Position.X, lente[k].Y - e.Position.Y);
                    const double proche =
                        std::hypot(e.Centre.X - e.Position.X, e.Centre.Y - e.Position.Y) - e.Rayon;
                    EXPECT_TRUE(loin <= vitesse || loin <= proche + marge)
                        << cas << ", coup " << k << " : " << loin;
                    e = s.Carte().Jouer(e, lente[k]);
                }
            }
    }
}

// Time enough for a small track's whole search.
TOptionsSolveur UneMinute() {
    TOptionsSolveur o;
    o.Duree = std::chrono::seconds(60);
    return o;
}

// The small track of that name, for the tests that cut its search short.
TPisteEssai PisteEssai(const std::string& nom) {
    for (const TPisteEssai& t : PistesPetites())
        if (t.Nom == nom) return t;
    throw std::invalid_argument("pas de piste d'essai « " + nom + " »");
}

// A search cut short by its memory or its states says so honestly: no proof, a bound that
// no line beats, and the line it was given, if any.
TEST(Solveur, LimitesDeMemoireEtDEtats) {
    const TSolveur s(PisteEssai("checkpoints dans le desordre").Circuit(), 2);
    const TEtatVoiture depart = s.Carte().EtatDepart(1);
    TOptionsSolveur o = UneMinute();
    const TResultatSolveur complet = s.Resoudre(depart, o);
    ASSERT_TRUE(complet.Prouve);
    EXPECT_FALSE(complet.MemoirePleine);
    // A line longer than the best: the search below it has work left.
    std::vector<TPoint> longue = complet.Clics;
    longue.insert(longue.begin(), depart.Position);
    ASSERT_TRUE(s.LigneValide(depart, longue));
    const struct {
        std::size_t octets, etats;
        bool ligne;
    } table[] = {{5'000'000, 40'000'000, false}, {1u << 30, 2000, false}, {1u << 30, 2000, true}};
    for (const auto& cas : table) {
        TOptionsSolveur limite = o;
        limite.OctetsMax = cas.octets;
        limite.EtatsMax = cas.etats;
        if (cas.ligne) limite.LigneConnue = longue;
        const TResultatSolveur r = s.Resoudre(depart, limite);
        EXPECT_FALSE(r.Prouve) << cas.etats;
        EXPECT_FALSE(r.Impossible) << cas.etats;
        EXPECT_LE(r.BorneInferieure, complet.Coups) << cas.etats;
        EXPECT_GE(r.BorneInferieure, s.Borne(depart)) << cas.etats;
        EXPECT_EQ(r.Trouve, cas.ligne) << cas.etats;
        EXPECT_TRUE(r.MemoirePleine) << cas.etats;
        EXPECT_LE(r.Octets, cas.octets) << cas.etats;
        if (cas.ligne) {
            EXPECT_EQ(r.Clics, longue);
        }
    }
}

// Budgets from below what the whole search needs up to above it: each search proves the
// par or stops at its memory, never counts more than its budget, and stops at the same
// bound with the same states on one thread or three (where the memory runs out does not
// depend on how the threads shared the layers).
TEST(Solveur, BudgetsDeMemoireTenusQuelQueSoitLeNombreDeFils) {
    const TSolveur s(PisteEssai("checkpoints dans le desordre").Circuit(), 2);
    const TEtatVoiture depart = s.Carte().EtatDepart(1);
    TOptionsSolveur o = UneMinute();
    const TResultatSolveur complet = s.Resoudre(depart, o);
    ASSERT_TRUE(complet.Prouve);
    int pleines = 0;
    for (std::size_t octets = 4'500'000; octets <= complet.Octets + 500'000; octets += 1'000'000) {
        o.OctetsMax = octets;
        o.Fils = 1;
        const TResultatSolveur un = s.Resoudre(depart, o);
        EXPECT_TRUE(un.Prouve != un.MemoirePleine) << octets;
        EXPECT_LE(un.Octets, octets);
        EXPECT_LE(un.BorneInferieure, complet.Coups) << octets;
        pleines += un.MemoirePleine;
        o.Fils = 3;
        const TResultatSolveur trois = s.Resoudre(depart, o);
        EXPECT_EQ(trois.MemoirePleine, un.MemoirePleine) << octets;
        EXPECT_EQ(trois.BorneInferieure, un.BorneInferieure) << octets;
        EXPECT_EQ(trois.Etats, un.Etats) << octets;
        EXPECT_EQ(trois.Clics, un.Clics) << octets;
        EXPECT_LE(trois.Octets, octets);
    }
    EXPECT_GE(pleines, 3);
}

// On a track whose grip makes every circle cover the whole board (one move is then some
// 300,000 clicks), the stop flag still ends the searches while they run.
TEST(Solveur, ArretPendantUneRechercheSurUnCercleGeant) {
    TPiste p({TEffet{Falaise, geObstacle, 0, 0, 0}, TEffet{Sable, geAdherence, 9, 2147483647, 0},
              TEffet{Rouge, geCheckpoint, 1, 0, 0}},
             1, TPoint{50, 230});
    p.Rectangle(0, 0, 639, 479, Falaise);
    p.Rectangle(20, 100, 620, 360, clBlanc);
    p.Rectangle(40, 100, 60, 360, Sable);
    p.Rectangle(300, 100, 310, 300, Falaise);
    p.Rectangle(600, 100, 604, 360, Rouge);
    const TSolveur s(p.circuit);
    for (const bool exacte : {true, false}) {
        std::atomic<bool> arret{false};
        std::thread arreter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            arret = true;
        });
        if (exacte) {
            TOptionsSolveur o;
            o.Duree = std::chrono::hours(1);
            o.Arret = &arret;
            const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
            EXPECT_TRUE(r.Interrompu);
            EXPECT_FALSE(r.Prouve);
        } else {
            s.LigneRapide(s.Carte().EtatDepart(1), 512, std::chrono::hours(1), &arret);
        }
        arreter.join();
    }
}

} // namespace
