// The picture of a line: clicks and the positions they lead to, the next click ringed.
#include "Verifier_Trace.h"

#include <gtest/gtest.h>

namespace {

constexpr TCouleur Gris = 0x808080, Jaune = 0x00FFFF, Noir = 0x000000, Blanc = 0xFFFFFF,
                   Rouge = 0x0000FF, Vert = 0x00C000, Lien = 0xB0B0B0;

// From (100, 100): a click played to the end, then one that an obstacle stopped at
// (130, 100), short of its point (140, 100).
TTraceLigne LigneArretee() {
    TTraceLigne t;
    t.Positions = {{100, 100}, {120, 100}, {130, 100}};
    t.Clics = {{120, 100}, {140, 100}};
    return t;
}

} // namespace

TEST(DessinLigne, ChaqueClicUneCroixLePremierCercle) {
    TBitmap image(640, 480, Gris);
    DessinerLigne(image, LigneArretee(), Jaune);
    struct {
        int x, y;
        TCouleur couleur;
    } const cas[] = {
        {120, 100, Blanc}, {118, 100, Blanc}, {120, 102, Blanc}, {120, 103, Noir}, // 1st cross
        {140, 100, Blanc}, {142, 100, Blanc}, {140, 98, Blanc},  {143, 100, Noir}, // 2nd cross
        {128, 98, Rouge},  {132, 102, Rouge},                                      // position
        {135, 100, Lien},  // the stopped click's link
        {108, 100, Jaune}, // the line itself
        {120, 95, Blanc},  {120, 94, Blanc},  {120, 96, Noir},   {120, 93, Noir}, // the ring
        {100, 100, Vert},  {96, 96, Noir},    {300, 300, Gris},
    };
    for (const auto& c : cas)
        EXPECT_EQ(image.Pixel(c.x, c.y), c.couleur) << c.x << ", " << c.y;
}

// Where a car stands at the line's start (the race window), no start square is drawn.
TEST(DessinLigne, SansCarreDeDepart) {
    TBitmap image(640, 480, Gris);
    DessinerLigne(image, LigneArretee(), Jaune, false);
    EXPECT_NE(image.Pixel(100, 100), Vert);
    EXPECT_EQ(image.Pixel(96, 96), Gris);
    EXPECT_EQ(image.Pixel(140, 100), Blanc);
}
