// Where the banner goes (never over the car to move nor its circle) and the ring around a
// small target circle.
#include "Course_Annonces.h"

#include "Course_Sortie.h"
#include "Plateau.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// A race of one car at `voiture` whose target circle is given by hand.
std::unique_ptr<TPartieCourse> Voiture(TPoint voiture, TPoint cible, std::int32_t rayon) {
    auto p = plateau::Course({voiture}, nullptr);
    p->Joueur(0).Cible = cible;
    p->Joueur(0).RayonCible = rayon;
    return p;
}

} // namespace

struct CasBloc {
    const char* nom;
    TPoint voiture, cible;
    std::int32_t rayon;
    QRect attendu;
};

class PlacementDuBandeau : public ::testing::TestWithParam<CasBloc> {};

TEST_P(PlacementDuBandeau, NiLaVoitureNiSonCercle) {
    const CasBloc& c = GetParam();
    auto p = Voiture(c.voiture, c.cible, c.rayon);
    EXPECT_EQ(PlacerBloc(QSize(300, 20), *p), c.attendu) << c.nom;
}

namespace {
const QRect Haut(170, 6, 300, 20), Bas(170, 454, 300, 20), HautGauche(6, 6, 300, 20);
constexpr std::int32_t Immense = std::numeric_limits<std::int32_t>::max();
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Exemples, PlacementDuBandeau,
    ::testing::Values(CasBloc{"loin du haut", {100, 240}, {100, 240}, 10, Haut},
                      CasBloc{"voiture en haut", {320, 15}, {320, 15}, 10, Bas},
                      CasBloc{"cercle en haut", {320, 240}, {330, 20}, 10, Bas},
                      // The car at the top, its circle at the bottom: a corner.
                      CasBloc{"haut et bas", {320, 15}, {320, 470}, 10, HautGauche},
                      // A small circle is found by its ring of radius 10: the ring counts.
                      CasBloc{"anneau", {320, 35}, {320, 35}, 3, Bas},
                      CasBloc{"sans anneau", {320, 35}, {320, 35}, 6, Haut},
                      // A circle over the whole board: the car is what must show.
                      CasBloc{"cercle immense", {320, 15}, {320, 240}, Immense, Bas},
                      CasBloc{"cercle immense ailleurs", {100, 240}, {-5000, 240}, Immense, Haut}));

TEST(PlacementDuBandeau, SansJoueurEnHaut) {
    TPartieCourse p;
    EXPECT_EQ(PlacerBloc(QSize(300, 20), p), Haut);
}

TEST(Anneau, UnPixelDEpaisseurAuRayonDix) {
    struct Cas {
        int dx, dy;
        bool dessus;
    };
    for (const Cas& c :
         {Cas{10, 0, true}, Cas{0, -10, true}, Cas{-10, 0, true}, Cas{6, 8, true}, Cas{7, 7, true},
          Cas{9, 0, false}, Cas{11, 0, false}, Cas{0, 0, false}, Cas{8, 8, false}})
        EXPECT_EQ(SurAnneau(c.dx, c.dy), c.dessus) << c.dx << "," << c.dy;
}

// Under radius 6 the current target gets the ring, in the player's colour; the board copy
// is the only thing drawn on.
TEST(Anneau, AutourDesPetitesCiblesSeulement) {
    struct Cas {
        std::int32_t rayon;
        bool anneau;
    };
    for (const Cas& c : {Cas{0, true}, Cas{3, true}, Cas{5, true}, Cas{6, false}, Cas{10, false}}) {
        auto p = plateau::Course({{100, 240}, {300, 240}}, plateau::ImageMotif());
        p->JoueurCourant = 1;
        p->Joueur(1).Cible = TPoint{320, 250};
        p->Joueur(1).RayonCible = c.rayon;
        DessinerPlateau(*p);
        const TBitmap rendu = *p->Rendu;
        TBitmap copie = rendu;
        TSuiviCourse suivi;
        suivi.Anneau = true;
        DessinerSuivi(copie, *p, suivi);
        EXPECT_TRUE(p->Rendu->MemesPixels(rendu));
        const TCouleur bleu = CouleurJoueur(1, 5);
        for (const TPoint q : {TPoint{330, 250}, TPoint{310, 250}, TPoint{320, 240},
                               TPoint{320, 260}, TPoint{326, 258}})
            EXPECT_EQ(copie.Pixel(q.X, q.Y), c.anneau ? bleu : rendu.Pixel(q.X, q.Y))
                << c.rayon << " " << q.X << "," << q.Y;
        for (const TPoint q : {TPoint{331, 250}, TPoint{329, 250}, TPoint{320, 238}})
            EXPECT_EQ(copie.Pixel(q.X, q.Y), rendu.Pixel(q.X, q.Y)) << c.rayon;
        // Not asked for: nothing.
        TBitmap sans = rendu;
        DessinerSuivi(sans, *p, TSuiviCourse{});
        EXPECT_TRUE(sans.MemesPixels(rendu));
    }
    // At the board's corner the ring is clipped.
    auto p = plateau::Course({{1, 1}}, plateau::ImageMotif());
    p->Joueur(0).RayonCible = 3;
    TBitmap copie(640, 480);
    TSuiviCourse suivi;
    suivi.Anneau = true;
    DessinerSuivi(copie, *p, suivi);
    EXPECT_EQ(copie.Pixel(11, 1), CouleurJoueur(0, 5));
}
