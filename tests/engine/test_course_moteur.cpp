// Move rules: sampling of a trace, effect lookup, turn resolution and target circles.
#include "Piste.h"

#include "BoiteMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A zone map where every pixel of a window has its own colour, each bound to a do-nothing
// effect carrying the pixel's coordinates: the list of effects met is then the list of the
// distinct samples of the trace, in order.
std::vector<TPoint> Echantillons(TPoint a, TPoint b) {
    // The table starts empty and the loop fills it, so a sample outside the painted window would
    // show up as a no-entry record, that is as the point (0, 0).
    TPisteTest piste;
    for (int y = 1; y < 40; ++y)
        for (int x = 1; x < 40; ++x) {
            // y * 640 + x is unique because x stays below 640. The largest value here is 39 * 640
            // + 39 = 24999, well below white, so a painted pixel can't be taken for the
            // background.
            const auto couleur = static_cast<std::int32_t>(y * 640 + x);
            piste.Peindre(x, y, static_cast<TCouleur>(couleur));
            piste.partie.Circuit.Effets.push_back(TEffet{couleur, 5, x, y, 0});
        }
    TEffetsListe liste;
    // The trace lists a known colour once, so a pixel sampled twice in a row gives one point. This
    // is why the expected lists hold distinct samples only.
    TracerTrajet(piste.partie, a, b, liste);
    std::vector<TPoint> points;
    for (const TEffet& e : liste)
        points.push_back({e.Valeur1, e.Valeur2});
    return points;
}

constexpr TCouleur Falaise = 0x00639C;
constexpr TCouleur Sable = 0x00CEFF;
constexpr TCouleur Huile = 0x633100;
constexpr TCouleur Rouge = 0x0000FF;
constexpr TCouleur Bleu = 0xFF0000;

// The parameters left out are 0, so a comparison with a shorter call also checks that the
// remaining values are 0.
TEffet Effet(TCouleur c, int genre, int v1 = 0, int v2 = 0, int v3 = 0) {
    return TEffet{static_cast<std::int32_t>(c), genre, v1, v2, v3};
}

} // namespace

// --- Tracing ---------------------------------------------------------------------------

struct CasTrace {
    TPoint a, b;
    std::vector<TPoint> distincts;
};

class TraceEchantillons : public ::testing::TestWithParam<CasTrace> {};

// A trace of length n has n + 1 samples, k = 0 to n, each at start + k * displacement / n. For
// (10,10) to (13,14), k = 2 gives (11.2, 11.6), hence (11,11). Both coordinates are cut to
// integers after the sum, not before it, which matters when moving left.
TEST_P(TraceEchantillons, SamplesAreTruncatedExactly) {
    const CasTrace& c = GetParam();
    EXPECT_EQ(Echantillons(c.a, c.b), c.distincts);
}

INSTANTIATE_TEST_SUITE_P(
    Exemples, TraceEchantillons,
    ::testing::Values(
        // Length 5: (10,10) twice, then (11,11), (11,12), (12,13), (13,14).
        CasTrace{{10, 10}, {13, 14}, {{10, 10}, {11, 11}, {11, 12}, {12, 13}, {13, 14}}},
        // Leftwards, truncation of the whole value: 20 - 0.8 gives 19.
        CasTrace{{20, 5}, {16, 8}, {{20, 5}, {19, 5}, {18, 6}, {17, 6}, {16, 7}, {16, 8}}},
        // Neighbours, straight and diagonal: n = 1, the two end points.
        CasTrace{{5, 5}, {6, 5}, {{5, 5}, {6, 5}}}, CasTrace{{5, 5}, {4, 6}, {{5, 5}, {4, 6}}},
        // The same point: nothing sampled at all.
        CasTrace{{7, 7}, {7, 7}, {}},
        // Row 0 and column 0 are never read.
        CasTrace{{3, 0}, {3, 2}, {{3, 1}, {3, 2}}}, CasTrace{{0, 4}, {2, 4}, {{1, 4}, {2, 4}}}));

// In the record added to the list, Valeur1 and Valeur2 are replaced by the previous sample, the
// point where the car would stop. Valeur3 keeps the 99 of the table.
TEST(TracerTrajet, ObstacleCarriesTheSampleBeforeIt) {
    TPisteTest piste({Effet(Falaise, 1, 99, 99, 99)});
    piste.Peindre(11, 12, Falaise);
    piste.Peindre(12, 13, Falaise);
    TEffetsListe liste;
    TracerTrajet(piste.partie, {10, 10}, {13, 14}, liste);
    // Three white samples before, which have no entry: each adds a no-entry record.
    ASSERT_EQ(liste.size(), 5u);
    // Records 0 to 2 come from (10,10), (10,10) and (11,11). The cliff is first read at (11,12),
    // so its stop point is (11,11).
    EXPECT_EQ(liste[0], EffetAucun);
    EXPECT_EQ(liste[3], Effet(Falaise, 1, 11, 11, 99));
    // The second cliff pixel, (12,13), adds nothing since its colour is already listed. The fifth
    // record is the white end point (13,14).
    EXPECT_EQ(liste[4], EffetAucun);
    EXPECT_EQ(piste.partie.Circuit.Effets[0], Effet(Falaise, 1, 99, 99, 99)); // table untouched
}

// No sample comes before the first one, so the start itself serves as the stop point.
TEST(TracerTrajet, ObstacleAtTheFirstSampleStopsAtTheStart) {
    TPisteTest piste({Effet(Falaise, 1)});
    piste.PeindreRectangle(10, 10, 30, 30, Falaise);
    TEffetsListe liste;
    TracerTrajet(piste.partie, {20, 20}, {25, 20}, liste);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0], Effet(Falaise, 1, 20, 20));
}

// The start (5,0) is skipped for reading but still remembered as the previous sample. The cliff at
// (5,1) therefore sends the car back to row 0 and not to some earlier readable point.
TEST(TracerTrajet, AnUnreadSampleOnRowZeroIsStillTheStopPoint) {
    TPisteTest piste({Effet(Falaise, 1)});
    piste.Peindre(5, 1, Falaise);
    TEffetsListe liste;
    TracerTrajet(piste.partie, {5, 0}, {5, 6}, liste);
    ASSERT_FALSE(liste.empty());
    EXPECT_EQ(liste[0], Effet(Falaise, 1, 5, 0));
}

TEST(TracerTrajet, AMoveToItselfOnAnObstacleMeetsNothing) {
    TPisteTest piste({Effet(Falaise, 1)});
    piste.Peindre(50, 50, Falaise);
    // The list is filled beforehand to show that a trace empties it even when there is nothing to
    // sample. A caller can thus reuse one list between moves.
    TEffetsListe liste{EffetAucun};
    TracerTrajet(piste.partie, {50, 50}, {50, 50}, liste);
    EXPECT_TRUE(liste.empty());
}

// The second sand band, x 16 to 18, leaves no third record. The order of the list is the order of
// first contact, and turn resolution depends on it.
TEST(TracerTrajet, AColourMetTwiceIsListedOnceAtItsFirstSample) {
    TPisteTest piste({Effet(Sable, 2, 1, 50), Effet(Huile, 3, 1, 1, 100)});
    piste.PeindreRectangle(10, 0, 12, 479, Sable);
    piste.PeindreRectangle(13, 0, 15, 479, Huile);
    piste.PeindreRectangle(16, 0, 18, 479, Sable);
    TEffetsListe liste;
    TracerTrajet(piste.partie, {10, 100}, {18, 100}, liste);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].Couleur, static_cast<std::int32_t>(Sable));
    EXPECT_EQ(liste[1].Couleur, static_cast<std::int32_t>(Huile));
}

TEST(ChercherEffet, TheLastEntryForAColourWins) {
    TPisteTest piste({Effet(Sable, 2, 1, 50), Effet(Rouge, 4, 1), Effet(Sable, 3, 7, 8, 90)});
    EXPECT_EQ(ChercherEffet(piste.partie, Sable), Effet(Sable, 3, 7, 8, 90));
    EXPECT_EQ(ChercherEffet(piste.partie, 0x123456), EffetAucun);
    // The colour of the no-entry record lies above 0xFFFFFF, so it matches no 24-bit colour.
    // Unknown samples are therefore never taken as already seen, and each one adds its own record.
    EXPECT_EQ(EffetAucun, (TEffet{536870911, 0, 0, 0, 0}));
    EXPECT_FALSE(CouleurDejaVue(0, {}));
    // Only the colour is compared: the sand entry counts as seen although its kind is 0.
    EXPECT_TRUE(CouleurDejaVue(Sable, {Effet(Rouge, 4), Effet(Sable, 0)}));
}

TEST(TracerTrajet, WithAnEmptyTableEveryReadSampleAddsANoEntryRecord) {
    TPisteTest piste;
    TEffetsListe liste;
    TracerTrajet(piste.partie, {10, 10}, {13, 14}, liste);
    EXPECT_EQ(liste, TEffetsListe(6, EffetAucun)); // (10,10) read twice
}

// The segment is 4294967295 long, so the samples fall on each integer x and the one-pixel cliff
// can't be stepped over. Going through them one at a time would take far too long; the trace has
// to jump to the part on the board.
TEST(TracerTrajet, ASegmentFarOutsideTheBoardReadsOnlyItsSamplesOnTheBoard) {
    TPisteTest piste({Effet(Falaise, 1)});
    piste.PeindreRectangle(300, 1, 300, 479, Falaise);
    TEffetsListe liste;
    // About 4.3e9 samples, of which fewer than 700 lie on the board.
    TracerTrajet(piste.partie, {-2147483647 - 1, 240}, {2147483647, 240}, liste);
    ASSERT_FALSE(liste.empty());
    // The obstacle is not the first record, because each white sample read before x = 300 has
    // added a no-entry record.
    const auto it =
        std::find_if(liste.begin(), liste.end(), [](const TEffet& e) { return e.Genre == 1; });
    ASSERT_NE(it, liste.end());
    EXPECT_EQ(it->Valeur1, 299);
    EXPECT_EQ(it->Valeur2, 240);
}

// --- Target zones ----------------------------------------------------------------------

TEST(DansZone, PointsOnTheCircleAreInside) {
    // The test compares squared distances, with the limit included. For the extreme point the sum
    // is 2147483748² + 2147483547², which overflows 32 bits and only just fits in a signed 64-bit
    // integer.
    const TZone z{{100, 100}, 10};
    EXPECT_TRUE(DansZone({110, 100}, z));
    EXPECT_FALSE(DansZone({111, 100}, z));
    EXPECT_TRUE(DansZone({106, 108}, z)); // 36 + 64 = 100
    EXPECT_FALSE(DansZone({107, 108}, z));
    EXPECT_FALSE(DansZone({-2147483647 - 1, 2147483647}, z));
}

struct CasRayon {
    int centiemes;
    int rayon;
};

class RayonAdherence : public ::testing::TestWithParam<CasRayon> {};

TEST_P(RayonAdherence, RadiusWhileAGripHolds) {
    TPisteTest piste;
    TJoueurInfos& j = piste.Joueur({{320, 240}});
    // The factor counts only while the grip count is above 0; with 0 the radius would stay at 10.
    // The circles must be computed again below because Joueur has already done so without the
    // grip.
    j.ToursEffet = 1;
    j.FacteurZone = GetParam().centiemes / 100.0;
    CalculerCibles(piste.partie);
    EXPECT_EQ(j.RayonCible, GetParam().rayon);
}

INSTANTIATE_TEST_SUITE_P(Table, RayonAdherence,
                         ::testing::Values(CasRayon{0, 1}, CasRayon{-50, 1}, CasRayon{5, 1},
                                           CasRayon{10, 1}, CasRayon{15, 1}, CasRayon{25, 2},
                                           CasRayon{30, 3}, CasRayon{35, 3}, CasRayon{45, 5},
                                           CasRayon{50, 5}, CasRayon{75, 8}, CasRayon{100, 10},
                                           CasRayon{125, 12}, CasRayon{150, 15}, CasRayon{200, 20},
                                           CasRayon{250, 25}));

struct CasCentre {
    TPoint avant, dernier, centre;
};

class CentreBorne : public ::testing::TestWithParam<CasCentre> {};

// The predicted point is the last position plus the last displacement, then each coordinate is
// bounded separately to 0..640 and 0..480. The upper bounds are included, so a centre can lie one
// past the last pixel of the map.
TEST_P(CentreBorne, CentreIsMovedOntoTheBounds) {
    TPisteTest piste;
    const TJoueurInfos& j = piste.Joueur({GetParam().avant, GetParam().dernier});
    EXPECT_EQ(j.Cible, GetParam().centre);
    EXPECT_EQ(j.RayonCible, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CentreBorne,
    ::testing::Values(CasCentre{{600, 0}, {650, -10}, {640, 0}}, // predicted (700, -20)
                      CasCentre{{10, 470}, {0, 490}, {0, 480}},
                      CasCentre{{620, 460}, {630, 470}, {640, 480}},
                      CasCentre{{100, 100}, {100, 100}, {100, 100}}));

// With a single position there is no displacement, so the prediction is the start point, here
// bounded from (-40, 900) to (0, 480). Index 1 doesn't exist, and the zone passed in must come
// back as it was.
TEST(CalculerCible, FirstCircleIsOnTheStartPointAndBadIndexesChangeNothing) {
    TPisteTest piste;
    piste.Joueur({{-40, 900}});
    EXPECT_EQ(piste.partie.Joueur(0).Cible, (TPoint{0, 480}));
    TZone zone{{1, 2}, 3};
    CalculerCible(piste.partie, 1, zone);
    EXPECT_EQ(zone, (TZone{{1, 2}, 3}));
}

// --- Moves -----------------------------------------------------------------------------

TEST(CoupValide, OnlyTheCurrentPlayerInsideItsCircle) {
    // Both players stand still, so each circle is centred on its player with radius 10. Player 1
    // is refused at its own centre only because the turn belongs to player 0.
    TPisteTest piste;
    piste.Joueur({{100, 100}});
    piste.Joueur({{200, 200}});
    EXPECT_TRUE(CoupValide(piste.partie, 0, {110, 100}));
    EXPECT_FALSE(CoupValide(piste.partie, 0, {111, 100}));
    EXPECT_FALSE(CoupValide(piste.partie, 1, {200, 200})); // not its turn
    EXPECT_FALSE(CoupValide(piste.partie, 2, {100, 100})); // no such player
    TPartieCourse vide;
    EXPECT_FALSE(CoupValide(vide, 0, {0, 0}));
    JouerCoup(vide, 0, {0, 0}); // does nothing
}

TEST(JouerCoup, WorkedExampleGripCheckpointAndLap) {
    // The temporary box records the messages, which lets the test count them and look at the race
    // at the moment each one is shown.
    TBoiteMessageTemporaire boite;
    TPisteTest piste({Effet(Sable, 2, 2, 50), Effet(Rouge, 4, 1)}, 1);
    piste.PeindreRectangle(104, 90, 106, 110, Sable);
    piste.PeindreRectangle(110, 90, 112, 110, Rouge);
    TJoueurInfos& j = piste.Joueur({{90, 100}, {100, 100}});
    ASSERT_EQ(j.Cible, (TPoint{110, 100}));
    ASSERT_EQ(j.RayonCible, 10);
    ASSERT_TRUE(CoupValide(piste.partie, 0, {115, 105}));

    TPoint cibleAuMessage;
    // The lambda reads the circle through the reference j when the message appears, so it catches
    // the value in force at that instant.
    boite->SurAffichage = [&](const auto&) { cibleAuMessage = j.Cible; };
    JouerCoup(piste.partie, 0, {115, 105});
    EXPECT_EQ(j.DernierePosition(), (TPoint{115, 105}));
    // The new position counts the old grip down before the effects apply, so a grip of 2 met in
    // this move is still 2 afterwards and covers the next two moves.
    EXPECT_EQ(j.ToursEffet, 2);
    EXPECT_EQ(j.FacteurZone, 0.5);
    EXPECT_EQ(j.Tours, 1);
    EXPECT_EQ(j.CheckpointsPasses, 0);
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].texte, "Vous avez fait 1 tour(s).");
    EXPECT_EQ(boite->messages[0].genre, TGenreMessage::Information);
    EXPECT_EQ(cibleAuMessage, (TPoint{110, 100})); // shown before the circles are recomputed
    // The displacement is (15, 5), so the centre is (115 + 15, 105 + 5), and the radius is 10 x
    // 0.5.
    EXPECT_EQ(j.Cible, (TPoint{130, 110}));
    EXPECT_EQ(j.RayonCible, 5);

    JouerCoup(piste.partie, 0, {130, 110});
    EXPECT_EQ(j.ToursEffet, 1);
    EXPECT_EQ(j.RayonCible, 5);
    JouerCoup(piste.partie, 0, j.Cible);
    EXPECT_EQ(j.ToursEffet, 0);
    EXPECT_EQ(j.RayonCible, 10);
    EXPECT_EQ(boite->messages.size(), 1u);
}

TEST(JouerCoup, TheLastObstacleDecidesAndOnlyEffectsBeforeItApply) {
    TBoiteMessageTemporaire boite;
    TPisteTest piste({Effet(Falaise, 1), Effet(Huile, 1), Effet(Rouge, 4, 1), Effet(Bleu, 4, 2),
                      Effet(Sable, 2, 3, 150)},
                     5);
    // Along y = 100 from x = 100: sand, red, cliff, blue, oil (a second obstacle), sand.
    piste.PeindreRectangle(102, 0, 102, 479, Sable);
    piste.PeindreRectangle(104, 0, 104, 479, Rouge);
    piste.PeindreRectangle(106, 0, 106, 479, Falaise);
    piste.PeindreRectangle(108, 0, 108, 479, Bleu);
    piste.PeindreRectangle(110, 0, 110, 479, Huile);
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    // The click is 15 from the centre, beyond the default radius of 10.
    j.RayonCible = 20;
    j.ToursEffet = 4; // a grip in progress is cancelled by the obstacle...
    JouerCoup(piste.partie, 0, {115, 100});
    EXPECT_EQ(j.DernierePosition(), (TPoint{109, 100})); // before the oil, the last obstacle
    EXPECT_EQ(j.ToursEffet, 3);                          // ...but the sand met before it applies
    EXPECT_EQ(j.FacteurZone, 1.5);
    EXPECT_EQ(j.CheckpointsPasses, 2); // red (1) and blue (2), both before the oil
    EXPECT_EQ(j.RayonCible, 15);
}

// The cliff at x = 105 puts the car on 104, so it never reaches the red band at 107, although the
// trace itself runs on to 110.
TEST(JouerCoup, ACheckpointAfterTheLastObstacleIsIgnored) {
    TPisteTest piste({Effet(Falaise, 1), Effet(Rouge, 4, 1)}, 3);
    piste.PeindreRectangle(105, 0, 105, 479, Falaise);
    piste.PeindreRectangle(107, 0, 107, 479, Rouge);
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    JouerCoup(piste.partie, 0, {110, 100});
    EXPECT_EQ(j.DernierePosition(), (TPoint{104, 100}));
    EXPECT_EQ(j.CheckpointsPasses, 0);
}

struct CasOrdre {
    std::vector<TCouleur> bandes; // colours met in this order
    int attendus;
};

class OrdreCheckpoints : public ::testing::TestWithParam<CasOrdre> {};

// With blue first, checkpoint 2 is met while 1 is expected and is ignored; red then counts, and
// blue is not credited afterwards. NbCheckpoints is 3 so that no lap resets the count.
TEST_P(OrdreCheckpoints, OnlyTheNextExpectedCheckpointCounts) {
    TPisteTest piste({Effet(Rouge, 4, 1), Effet(Bleu, 4, 2)}, 3);
    // One-pixel bands on every second column stay within the trace from 100 to 110, which samples
    // each x once.
    int x = 103;
    for (TCouleur c : GetParam().bandes)
        piste.PeindreRectangle(x, 0, x, 479, c), x += 2;
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    JouerCoup(piste.partie, 0, {110, 100});
    EXPECT_EQ(j.CheckpointsPasses, GetParam().attendus);
}

INSTANTIATE_TEST_SUITE_P(Cas, OrdreCheckpoints,
                         ::testing::Values(CasOrdre{{Rouge, Bleu}, 2}, CasOrdre{{Bleu, Rouge}, 1},
                                           CasOrdre{{Bleu}, 0}));

// Two colours are needed because one colour counts once per trace. Red completes lap 1 and resets
// the count to 0, which makes checkpoint 1 expected again when blue is met.
TEST(JouerCoup, EachLapInOneMoveHasItsOwnMessageInPathOrder) {
    TBoiteMessageTemporaire boite;
    TPisteTest piste({Effet(Rouge, 4, 1), Effet(Bleu, 4, 1)}, 1);
    piste.PeindreRectangle(103, 0, 103, 479, Rouge);
    piste.PeindreRectangle(106, 0, 106, 479, Bleu);
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    JouerCoup(piste.partie, 0, {110, 100});
    ASSERT_EQ(boite->messages.size(), 2u);
    EXPECT_EQ(boite->messages[0].texte, "Vous avez fait 1 tour(s).");
    EXPECT_EQ(boite->messages[1].texte, "Vous avez fait 2 tour(s).");
    EXPECT_EQ(j.Tours, 2);
}

// Both counters are 8 bits wide, but the expected checkpoint is 255 + 1 = 256 before the wrap, so
// effect 256 matches. The stored count then becomes 0, equal to NbCheckpoints, and the lap counter
// goes from 255 to 0.
TEST(JouerCoup, CountersWrapAt256) {
    TBoiteMessageTemporaire boite;
    // NbCheckpoints 0: a lap is counted only when the count wraps after checkpoint 256.
    TPisteTest piste({Effet(Rouge, 4, 256)}, 0);
    piste.PeindreRectangle(105, 0, 105, 479, Rouge);
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    j.CheckpointsPasses = 255;
    j.Tours = 255;
    JouerCoup(piste.partie, 0, {110, 100});
    EXPECT_EQ(j.CheckpointsPasses, 0);
    EXPECT_EQ(j.Tours, 0);
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].texte, "Vous avez fait 0 tour(s).");
}

TEST(JouerCoup, TheTurnPassesAndEffectsChangeOnlyTheMover) {
    TPisteTest piste({Effet(Huile, 3, 2, -1, 120)});
    piste.PeindreRectangle(105, 0, 105, 479, Huile);
    // Keeping both references is valid: the race holds its players by unique_ptr, so adding the
    // second moves the pointers and not the first player.
    TJoueurInfos& a = piste.Joueur({{90, 100}, {100, 100}});
    TJoueurInfos& b = piste.Joueur({{300, 300}});
    JouerCoup(piste.partie, 0, {110, 100});
    EXPECT_EQ(piste.partie.JoueurCourant, 1);
    // Displacement (10, 0) x 1.2 plus the drift (2, -1).
    EXPECT_EQ(a.Cible, (TPoint{124, 99}));
    EXPECT_EQ(b.FacteurVitesse, 1.0);
    EXPECT_EQ(b.Cible, (TPoint{300, 300}));
    JouerCoup(piste.partie, 1, {300, 300});
    EXPECT_EQ(piste.partie.JoueurCourant, 0);
    // The speed effect shaped one prediction only.
    JouerCoup(piste.partie, 0, {124, 99});
    // The last displacement is (14, -1), taken with factor 1 and no drift: 124 + 14 = 138 and 99 -
    // 1 = 98.
    EXPECT_EQ(a.Cible, (TPoint{138, 98}));
}

TEST(JouerCoup, OnePlayerMovesEveryTurnAndAClickOnItsOwnPositionIsAMove) {
    TPisteTest piste;
    TJoueurInfos& j = piste.Joueur({{0, 50}});
    j.ToursEffet = 2;
    ASSERT_TRUE(CoupValide(piste.partie, 0, {0, 50}));
    JouerCoup(piste.partie, 0, {0, 50});
    EXPECT_EQ(piste.partie.JoueurCourant, 0);
    EXPECT_EQ(j.Positions.size(), 2u);
    EXPECT_EQ(j.ToursEffet, 1);
    EXPECT_EQ(j.Vitesse(), (TPoint{0, 0}));
}

TEST(JouerCoup, GripCountsAndFactors) {
    TPisteTest piste({Effet(Sable, 2, 0, 200), Effet(Rouge, 2, 100000, 30)});
    piste.PeindreRectangle(105, 0, 105, 479, Sable);
    piste.PeindreRectangle(305, 0, 305, 479, Rouge);
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    j.ToursEffet = 3;
    j.FacteurZone = 0.5;
    // A grip of 0 moves does not raise the count but changes the factor in force.
    JouerCoup(piste.partie, 0, {108, 100});
    // The running count goes from 3 to 2 with the move, and the new grip of 0 leaves it there.
    EXPECT_EQ(j.ToursEffet, 2);
    EXPECT_EQ(j.FacteurZone, 2.0);
    EXPECT_EQ(j.RayonCible, 20);
    // A grip longer than the 8-bit count holds for the longest it can.
    j.Positions.push_back({300, 100});
    JouerCoup(piste.partie, 0, {310, 100});
    EXPECT_EQ(j.ToursEffet, 255);
    EXPECT_EQ(j.RayonCible, 3);
}

TEST(JouerCoup, ExtremeDriftAndPositionsStayDefined) {
    TPisteTest piste({Effet(Huile, 3, 2147483647, -2147483647 - 1, 2147483647)});
    piste.PeindreRectangle(105, 0, 105, 479, Huile);
    TJoueurInfos& j = piste.Joueur({{100, 100}});
    JouerCoup(piste.partie, 0, {110, 100});
    // round(10 x 21474836.47) + 2147483647 wraps in 32 bits; the centre is then bounded.
    EXPECT_GE(j.Cible.X, 0);
    // The sum is 214748365 + 2147483647 = 2362232012, which becomes -1932735284 in 32 bits. Only
    // the bounds are checked, since they must hold whatever the wrapped value is.
    EXPECT_LE(j.Cible.X, 640);
    EXPECT_GE(j.Cible.Y, 0);
    EXPECT_LE(j.Cible.Y, 480);
}
