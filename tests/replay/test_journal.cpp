// The journal: a click played as a press plays it, where a stopped move ended and what
// stopped it, and races rebuilt from the start to take moves back.
#include "PisteEssai.h"

#include "../engine/Piste.h"
#include "Course_Entree.h"

#include <gtest/gtest.h>

namespace {

constexpr TCouleur Falaise = 0x00639C, Rocher = 0x101080;

// The first sample of the obstacle colour along the segment, by walking every sample as
// the engine defines them; and the sample before it (the start itself at sample 0).
struct TAttendu {
    TPoint obstacle, arret;
};
TAttendu ParLesEchantillons(const TBitmap& zones, TPoint a, TPoint b, TCouleur couleur) {
    const std::int64_t dx = b.X - a.X, dy = b.Y - a.Y;
    const std::int64_t n = RacineEntiere(static_cast<unsigned __int128>(dx * dx + dy * dy));
    TPoint avant = a;
    for (std::int64_t i = 0; i <= n; ++i) {
        const TPoint p{static_cast<std::int32_t>((a.X * n + i * dx) / n),
                       static_cast<std::int32_t>((a.Y * n + i * dy) / n)};
        if (p.X > 0 && p.X < 640 && p.Y > 0 && p.Y < 480 && zones.Pixel(p.X, p.Y) == couleur)
            return {p, avant};
        avant = p;
    }
    return {b, b};
}

// A player that may click anywhere: its circle is made huge by hand.
TJoueurInfos& JoueurLibre(TPisteTest& piste, TPoint depart) {
    piste.partie.Joueurs.clear();
    piste.partie.JoueurCourant = 0;
    TJoueurInfos& j = piste.Joueur({depart});
    j.RayonCible = 100000;
    return j;
}

class Journal : public Bac {};

} // namespace

// On random blobs of two obstacle colours, every stopped move reports the stop point the
// engine chose and the first sample of the last obstacle met, by a plain walk of samples:
// repeated samples, diagonals, leftward segments, starts on an obstacle and ends off the
// board all come up.
TEST(JouerClic, LArretEtLObstacleSontCeuxDesEchantillons) {
    TPisteTest piste({TEffet{static_cast<std::int32_t>(Falaise), geObstacle, 0, 0, 0},
                      TEffet{static_cast<std::int32_t>(Rocher), geObstacle, 0, 0, 0}});
    std::mt19937 alea(7);
    std::uniform_int_distribution<int> x(0, 639), y(0, 479), taille(1, 6), ecart(-70, 70);
    for (int k = 0; k < 900; ++k) {
        const int cx = x(alea), cy = y(alea), t = taille(alea);
        essai::Rectangle(*piste.zones, cx, cy, cx + t, cy + t, k % 2 ? Falaise : Rocher);
    }
    TBoiteMessageTemporaire boite;
    int arretes = 0, surLeDepart = 0;
    for (int k = 0; k < 4000; ++k) {
        const TPoint a{x(alea), y(alea)};
        const TPoint b{a.X + ecart(alea), a.Y + ecart(alea)};
        JoueurLibre(piste, a);
        TEffetsListe liste;
        TracerTrajet(piste.partie, a, b, liste);
        const std::optional<TCoupJoue> coup = JouerClic(piste.partie, b);
        ASSERT_TRUE(coup);
        const TPoint fin = piste.partie.Joueur(0).DernierePosition();
        EXPECT_EQ(coup->Arrivee, fin);
        EXPECT_EQ(coup->Clic, b);
        const TEffet* dernier = nullptr;
        for (const TEffet& e : liste)
            if (e.Genre == geObstacle) dernier = &e;
        ASSERT_EQ(coup->Arrete, dernier != nullptr);
        if (!dernier) {
            EXPECT_EQ(fin, b);
            continue;
        }
        ++arretes;
        const TAttendu attendu =
            ParLesEchantillons(*piste.zones, a, b, static_cast<TCouleur>(dernier->Couleur));
        EXPECT_EQ(coup->Obstacle, attendu.obstacle)
            << a.X << "," << a.Y << " -> " << b.X << "," << b.Y;
        EXPECT_EQ(coup->Arrivee, attendu.arret);
        if (coup->Obstacle == a) ++surLeDepart;
    }
    EXPECT_GT(arretes, 500);
    EXPECT_GT(surLeDepart, 5);
}

TEST(JouerClic, UnCoupArreteDecrit) {
    TPisteTest piste({TEffet{static_cast<std::int32_t>(Falaise), geObstacle, 0, 0, 0},
                      TEffet{0x00CC00, geAdherence, 2, 50, 0}});
    piste.PeindreRectangle(105, 95, 106, 105, 0x00CC00);
    piste.PeindreRectangle(110, 95, 112, 105, Falaise);
    piste.Joueur({{100, 100}, {100, 100}});
    // From (100, 100) to (108, 100): at rest, the circle of radius 10 reaches past the wall.
    TBoiteMessageTemporaire boite;
    EXPECT_FALSE(JouerClic(piste.partie, {111, 100})); // outside: distance 11
    EXPECT_EQ(piste.partie.Joueur(0).Positions.size(), 2u);
    const std::optional<TCoupJoue> coup = JouerClic(piste.partie, {110, 100});
    ASSERT_TRUE(coup);
    EXPECT_EQ(coup->Joueur, 0);
    EXPECT_TRUE(coup->Arrete);
    EXPECT_EQ(coup->Arrivee, (TPoint{109, 100}));
    EXPECT_EQ(coup->Obstacle, (TPoint{110, 100}));
    ASSERT_EQ(coup->Effets.size(), 2u); // the grip, then the wall; the no-entry road left out
    EXPECT_EQ(coup->Effets[0].Genre, geAdherence);
    EXPECT_EQ(coup->Effets[1],
              (TEffet{static_cast<std::int32_t>(Falaise), geObstacle, 109, 100, 0}));
    EXPECT_EQ(piste.partie.Joueur(0).DernierePosition(), (TPoint{109, 100}));
    EXPECT_EQ(piste.partie.Joueur(0).ToursEffet, 2); // the grip before the wall applies
}

// A press on the board and JouerClic make the very same race.
TEST_F(Journal, CommeUnePressionSurLePlateau) {
    struct TFenetre : TFenetrePlateau {
        void CopierImage(const TBitmap&) override {}
        void DefinirCurseur(TCurseur) override {}
        void DefinirTitre(const std::string&) override {}
    } fenetre;
    essai::Ecrire();
    const TRenseignementCircuit circuit = ChargerCircuit(essai::Fichier);
    auto parJournal = NouvellePartie(circuit, 3);
    auto parPression = NouvellePartie(circuit, 3);
    std::mt19937 alea(3);
    std::uniform_int_distribution<int> ecart(-12, 12);
    for (int k = 0; k < 300; ++k) {
        // Clicks near the circle, some outside it: both sides must refuse the same ones.
        const TJoueurInfos& j = parPression->Joueur(parPression->JoueurCourant);
        const TPoint clic{j.Cible.X + ecart(alea), j.Cible.Y + ecart(alea)};
        CliquerPlateau(*parPression, clic.X, clic.Y, fenetre);
        JouerClic(*parJournal, clic);
        ASSERT_EQ(essai::Etat(*parJournal), essai::Etat(*parPression)) << "clic " << k;
    }
}

TEST_F(Journal, AnnulerRendLEtatExactJusquAuDepart) {
    essai::TCourseAuHasard c(2, 120, 11);
    const std::size_t tours = boite->messages.size();
    ASSERT_GT(tours, 0u) << "the race should have completed laps";
    EXPECT_EQ(c.journal.Jouer(*c.partie, {-500, -500}), nullptr);
    EXPECT_EQ(c.journal.Taille(), 120u);

    while (!c.journal.Vide()) {
        std::unique_ptr<TPartieCourse> avant = c.journal.Annuler(*c.partie);
        ASSERT_TRUE(avant);
        c.partie = std::move(avant);
        ASSERT_EQ(essai::Etat(*c.partie), c.etats[c.journal.Taille()]) << c.journal.Taille();
    }
    EXPECT_EQ(c.journal.Annuler(*c.partie), nullptr);
    EXPECT_EQ(boite->messages.size(), tours); // no lap box shown again
}

TEST_F(Journal, ReconstruireGardeLesPremiersCoups) {
    essai::TCourseAuHasard c(3, 30, 5);
    const std::vector<TCoupJoue> coups = c.journal.Coups();
    auto neuve = c.journal.Reconstruire(*c.partie, 17);
    EXPECT_EQ(essai::Etat(*neuve), c.etats[17]);
    EXPECT_EQ(c.journal.Coups(), std::vector<TCoupJoue>(coups.begin(), coups.begin() + 17));
    EXPECT_EQ(neuve->Rendu->Width(), 0); // a fresh buffer: the window redraws it
}
