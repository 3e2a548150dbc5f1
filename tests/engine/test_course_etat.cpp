// Race state: a new player, positions, the predicted displacement and its exact rounding.
#include "Course_Etat.h"

#include "Nombres.h"

#include <gtest/gtest.h>

TEST(JoueurInfos, ANewPlayerHasItsStartPointAndNeutralModifiers) {
    TJoueurInfos j({100, 240});
    ASSERT_EQ(j.Positions.size(), 1u);
    EXPECT_EQ(j.DernierePosition(), (TPoint{100, 240}));
    EXPECT_EQ(j.Cible, (TPoint{0, 0}));
    EXPECT_EQ(j.RayonCible, 0);
    EXPECT_EQ(j.ToursEffet, 0);
    EXPECT_EQ(j.FacteurVitesse, 1.0);
    EXPECT_EQ(j.FacteurZone, 0.0);
    EXPECT_EQ(j.CheckpointsPasses, 0);
    EXPECT_EQ(j.Tours, 0);
    EXPECT_EQ(j.Vitesse(), (TPoint{0, 0}));
}

TEST(JoueurInfos, AjouterPositionCountsDownAGripAndResetsSpeedAndDrift) {
    TJoueurInfos j({0, 0});
    j.ToursEffet = 2;
    j.FacteurVitesse = 1.5;
    j.DeriveX = 3;
    j.DeriveY = -4;
    j.FacteurZone = 0.5;
    j.CheckpointsPasses = 1;
    j.AjouterPosition({5, 5});
    EXPECT_EQ(j.ToursEffet, 1);
    EXPECT_EQ(j.FacteurVitesse, 1.0);
    EXPECT_EQ(j.DeriveX, 0);
    EXPECT_EQ(j.DeriveY, 0);
    EXPECT_EQ(j.FacteurZone, 0.5);
    EXPECT_EQ(j.CheckpointsPasses, 1);
    j.AjouterPosition({5, 5});
    j.AjouterPosition({5, 5});
    EXPECT_EQ(j.ToursEffet, 0); // stays at 0
    EXPECT_EQ(j.Positions.size(), 4u);
    EXPECT_EQ(j.Vitesse(), (TPoint{0, 0})); // a move that ended where it started
}

struct CasVitesse {
    int deplacement;
    int centiemes; // factor as a track file gives it
    int attendu;
};

class VitesseArrondie : public ::testing::TestWithParam<CasVitesse> {};

TEST_P(VitesseArrondie, RoundsTheExactProductHalvesToEven) {
    const CasVitesse c = GetParam();
    TJoueurInfos j({100, 100});
    j.AjouterPosition({100 + c.deplacement, 100 - c.deplacement});
    j.FacteurVitesse = c.centiemes / 100.0;
    EXPECT_EQ(j.Vitesse(), (TPoint{c.attendu, -c.attendu}));
}

INSTANTIATE_TEST_SUITE_P(
    Exemples, VitesseArrondie,
    ::testing::Values(CasVitesse{3, 50, 2}, CasVitesse{5, 50, 2}, CasVitesse{-3, 50, -2},
                      CasVitesse{1, 150, 2}, CasVitesse{3, 150, 4},
                      // 0.15 as a double lies just below 0.15: 10 x it is below 1.5
                      CasVitesse{10, 15, 1}, CasVitesse{-5, 50, -2}, CasVitesse{7, 50, 4},
                      CasVitesse{10, 100, 10}, CasVitesse{10, 0, 0}, CasVitesse{4, -50, -2}));

TEST(JoueurInfos, DriftIsAddedAfterRounding) {
    TJoueurInfos j({10, 10});
    j.AjouterPosition({13, 20});
    j.FacteurVitesse = 0.5;
    j.DeriveX = 2;
    j.DeriveY = -1;
    EXPECT_EQ(j.Vitesse(), (TPoint{4, 4})); // round(1.5)+2 = 4, round(5)-1 = 4
}

TEST(ArrondiProduit, ExactProductNotTheRoundedDouble) {
    // 10 x 0.15 rounds to 1.5 as a double, but the exact product is just below it.
    EXPECT_EQ(ArrondiProduit(10, 0.15), 1);
    EXPECT_EQ(ArrondiProduit(10, 0.45), 5); // 0.45 as a double lies just above 0.45
    EXPECT_EQ(ArrondiProduit(-5, 0.5), -2);
    EXPECT_EQ(ArrondiProduit(-7, 0.5), -4);
    EXPECT_EQ(ArrondiProduit(2147483647, 21474836.47), 46116860141324204LL);
    EXPECT_EQ(ArrondiProduit(-2147483648LL, -21474836.48), 46116860184273880LL);
    EXPECT_EQ(ArrondiProduit(3, 1e-30), 0);
    EXPECT_EQ(ArrondiProduit(0, 12.5), 0);
}

TEST(JoueurInfos, ExtremePositionsWrapLike32BitArithmetic) {
    TJoueurInfos j({-2147483647 - 1, 2147483647});
    j.AjouterPosition({2147483647, -2147483647 - 1});
    // The raw displacement wraps: 2147483647 - (-2147483648) is -1 in 32 bits.
    EXPECT_EQ(j.Vitesse(), (TPoint{-1, 1}));
}

TEST(PartieCourse, ANewRaceIsEmpty) {
    TPartieCourse p;
    EXPECT_EQ(p.NombreJoueurs(), 0);
    EXPECT_EQ(p.JoueurCourant, 0);
    ASSERT_NE(p.Rendu, nullptr);
    EXPECT_TRUE(p.Rendu->Vide());
    EXPECT_TRUE(p.Circuit.Nom.empty());
    EXPECT_EQ(p.Circuit.Image, nullptr);
    EXPECT_EQ(p.Circuit.Zones, nullptr);
    EXPECT_TRUE(p.Circuit.Effets.empty());
    EXPECT_EQ(p.Circuit.NbCheckpoints, 0);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(p.Circuit.Departs[k], (TPoint{0, 0}));
}

TEST(PartieCourse, CopyOfTheTrackRecordIsIndependentButSharesTheBitmaps) {
    TRenseignementCircuit charge;
    charge.Nom = "Boucle";
    charge.Zones = std::make_shared<TBitmap>(640, 480);
    charge.Effets = {TEffet{255, 4, 1, 0, 0}};
    TPartieCourse p;
    p.Circuit = charge;
    // A later load works on the loader's own record.
    charge.Nom = "Autre";
    charge.Effets.resize(3);
    charge.Zones = std::make_shared<TBitmap>(10, 10);
    EXPECT_EQ(p.Circuit.Nom, "Boucle");
    ASSERT_EQ(p.Circuit.Effets.size(), 1u);
    EXPECT_EQ(p.Circuit.Effets[0].Couleur, 255);
    EXPECT_EQ(p.Circuit.Zones->Width(), 640); // the first bitmap lives on
}
