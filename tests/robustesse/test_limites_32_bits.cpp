// The engine at the 32-bit limits: start points, displacements, drifts and speed factors
// whose sums and products leave 32 bits wrap around, as the race's 32-bit arithmetic does,
// and a grip far longer than the 8-bit count.
#include "BoiteMessage.h"
#include "Course_Moteur.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t Min32 = -2147483647 - 1;
constexpr std::int32_t Max32 = 2147483647;
constexpr TCouleur Couleur = 0x663300;

// One player on a zone map painted all over with a speed effect.
struct TCasVitesse {
    TPoint depart, clic;
    std::int32_t deriveX, deriveY, centiemes;
    TPoint cible; // with 32-bit wrap-around; 64-bit sums would clamp to the other side
};

class LimitesVitesse : public ::testing::TestWithParam<TCasVitesse> {};

} // namespace

TEST_P(LimitesVitesse, LaCibleSuitLArithmetiqueSur32Bits) {
    const TCasVitesse& c = GetParam();
    TPartieCourse partie;
    partie.Circuit.Zones = std::make_shared<TBitmap>(640, 480, Couleur);
    partie.Circuit.Effets = {TEffet{Couleur, geVitesse, c.deriveX, c.deriveY, c.centiemes}};
    partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(c.depart));
    CalculerCibles(partie);
    // Callers check the move first; here the rules are driven directly from far away.
    JouerCoup(partie, 0, c.clic);
    const TJoueurInfos& j = partie.Joueur(0);
    EXPECT_EQ(j.DernierePosition(), c.clic);
    EXPECT_EQ(j.DeriveX, c.deriveX);
    EXPECT_EQ(j.DeriveY, c.deriveY);
    EXPECT_EQ(j.Cible, c.cible);
    EXPECT_EQ(j.RayonCible, 10);
}

INSTANTIATE_TEST_SUITE_P(Robustesse, LimitesVitesse,
                         ::testing::Values(
                             // drift at both limits on a short move
                             TCasVitesse{{100, 80}, {100, 30}, Max32, Min32, 100, {0, 480}},
                             TCasVitesse{{300, 200}, {310, 200}, Max32, 0, 100, {0, 200}},
                             TCasVitesse{{300, 200}, {310, 200}, Min32, 0, 100, {0, 200}},
                             // displacements from start points at the limits
                             TCasVitesse{{100, -2147483000}, {100, 100}, 0, 0, 200, {100, 0}},
                             TCasVitesse{{100, Min32}, {100, 100}, 0, 0, Max32, {100, 480}},
                             TCasVitesse{{100, Min32}, {100, 100}, 0, 0, Min32, {100, 0}},
                             TCasVitesse{{Min32, Min32}, {320, 240}, Min32, Min32, 100, {640, 480}},
                             TCasVitesse{{Max32, Max32}, {320, 240}, Max32, Max32, -100, {0, 0}},
                             TCasVitesse{{320, 240}, {330, 250}, 0, 0, Max32, {640, 480}}),
                         [](const auto& info) { return "cas" + std::to_string(info.index); });

TEST(Limites32Bits, DepartsAuxLimitesPuisPremierCoup) {
    struct TCas {
        TPoint depart, premiereCible, secondeCible;
    };
    // From -2^31 to 0 the displacement is 2^31, which wraps to -2^31: the next centre is
    // pulled onto the bound at 0, not 640 or 480.
    for (const TCas& c :
         {TCas{{Min32, Max32}, {0, 480}, {0, 0}}, TCas{{Max32, Min32}, {640, 0}, {0, 0}},
          TCas{{Min32, Min32}, {0, 0}, {0, 0}}, TCas{{Max32, Max32}, {640, 480}, {0, 0}}}) {
        TPartieCourse partie;
        partie.Circuit.Zones = std::make_shared<TBitmap>(640, 480, clBlanc);
        partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(c.depart));
        CalculerCibles(partie);
        const TJoueurInfos& j = partie.Joueur(0);
        EXPECT_EQ(j.Cible, c.premiereCible);
        ASSERT_TRUE(CoupValide(partie, 0, c.premiereCible));
        JouerCoup(partie, 0, c.premiereCible);
        EXPECT_EQ(j.Cible, c.secondeCible) << c.depart.X << "," << c.depart.Y;
    }
}

TEST(Limites32Bits, UneAdherenceDeCentMilleCoupsTientDeuxCentCinquanteCinqCoups) {
    TPartieCourse partie;
    auto zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    for (int y = 95; y <= 105; ++y)
        for (int x = 100; x <= 105; ++x)
            zones->SetPixel(x, y, Couleur);
    partie.Circuit.Zones = zones;
    partie.Circuit.Effets = {TEffet{Couleur, geAdherence, 100000, 50, 0}};
    partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(TPoint{90, 100}));
    CalculerCibles(partie);
    JouerCoup(partie, 0, TPoint{110, 100}); // crosses the grip zone
    const TJoueurInfos& j = partie.Joueur(0);
    EXPECT_EQ(j.ToursEffet, 255);
    EXPECT_EQ(j.RayonCible, 5);
    // Then 100000 moves where the car stands (a move of length 0 meets nothing); from the
    // second on, the displacement is zero and the point is the circle's centre.
    for (int coup = 1; coup <= 100000; ++coup) {
        if (coup > 1) {
            ASSERT_TRUE(CoupValide(partie, 0, j.DernierePosition())) << coup;
        }
        JouerCoup(partie, 0, j.DernierePosition());
        ASSERT_EQ(j.RayonCible, coup < 255 ? 5 : 10) << coup;
    }
    EXPECT_EQ(j.Positions.size(), 100002u);
}

TEST(Limites32Bits, DansZoneCompareLesCarresExacts) {
    struct TCas {
        TPoint point;
        TZone zone;
        bool dedans;
    };
    for (const TCas& c :
         {TCas{{Max32, Max32}, {{Max32, Max32}, Max32}, true},
          TCas{{Min32, Min32}, {{Max32, Max32}, Max32}, false},
          TCas{{0, 0}, {{Min32, 0}, Min32}, true}, // 2^62 against (-2^31)^2
          TCas{{0, 0}, {{Min32, 0}, Max32}, false}, TCas{{Min32, 0}, {{Max32, 0}, Max32}, false}})
        EXPECT_EQ(DansZone(c.point, c.zone), c.dedans)
            << c.point.X << "," << c.point.Y << " r " << c.zone.Rayon;
}
