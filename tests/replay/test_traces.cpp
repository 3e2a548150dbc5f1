// Trails: the exact pixels of a small race with a move stopped by a wall, drawn over a copy.
#include "Course_Traces.h"

#include "../engine/Piste.h"
#include "BoiteMessage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

constexpr TCouleur Mur = 0x202020, Rouge = 0x0000FF, Bleu = 0xFF0000;

TCouleur Couleur(std::uint8_t k) {
    return k == 0 ? Rouge : Bleu;
}

using TPixels = std::set<std::pair<int, int>>;

// Every pixel of the image that is not white, by colour.
TPixels Pixels(const TBitmap& image, TCouleur c) {
    TPixels p;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) == c) p.insert({x, y});
    return p;
}

} // namespace

TEST(Traces, UnCoupArreteMontreLeResteEnTiretsEtUneCroix) {
    TPisteTest piste({TEffet{static_cast<std::int32_t>(Mur), geObstacle, 0, 0, 0}});
    piste.PeindreRectangle(118, 90, 130, 110, Mur);
    piste.Joueur({{100, 100}});
    piste.Joueur({{200, 200}});
    TBoiteMessageTemporaire boite;
    TJournalCourse journal;
    ASSERT_TRUE(journal.Jouer(piste.partie, {110, 100}));
    ASSERT_TRUE(journal.Jouer(piste.partie, {205, 200}));
    const TCoupJoue* arrete = journal.Jouer(piste.partie, {125, 100});
    ASSERT_TRUE(arrete);
    ASSERT_TRUE(arrete->Arrete);
    EXPECT_EQ(arrete->Arrivee, (TPoint{117, 100}));
    EXPECT_EQ(arrete->Obstacle, (TPoint{118, 100}));

    TBitmap image(640, 480, clBlanc);
    image.Canvas.CouleurCrayon = 0x123456;
    DessinerTraces(image, piste.partie, journal.Coups(), Couleur);

    TPixels rouge;
    // Driven: (100,100) -> (110,100) -> (117,100), each line without its end pixel.
    for (int x = 100; x < 117; ++x)
        rouge.insert({x, 100});
    // Not driven, dashed from the stop to the click: three pixels on, three off.
    for (int x : {117, 118, 119, 123, 124})
        rouge.insert({x, 100});
    // The cross on the wall's first sample, two pixels each way along both diagonals.
    for (int d = -2; d <= 2; ++d) {
        rouge.insert({118 + d, 100 + d});
        rouge.insert({118 + d, 100 - d});
    }
    EXPECT_EQ(Pixels(image, Rouge), rouge);
    TPixels bleu;
    for (int x = 200; x < 205; ++x)
        bleu.insert({x, 200});
    EXPECT_EQ(Pixels(image, Bleu), bleu);
    EXPECT_EQ(Pixels(image, clBlanc).size(), 640u * 480u - rouge.size() - bleu.size());
    EXPECT_EQ(image.Canvas.CouleurCrayon, 0x123456u); // the copy's settings are left alone
}

// A click far beyond the board (a huge grip circle) is dashed only where it can be seen.
TEST(Traces, UnResteImmenseNeCoutePasPlusQueSaPartieVisible) {
    TPisteTest piste;
    piste.Joueur({{100, 100}});
    TCoupJoue coup;
    coup.Arrete = true;
    coup.Arrivee = {100, 100};
    coup.Clic = {2000000000, 100};
    coup.Obstacle = {101, 100};
    piste.partie.Joueur(0).AjouterPosition({100, 100});
    TBitmap image(640, 480, clBlanc);
    DessinerTraces(image, piste.partie, {coup}, Couleur);
    // Dashes run to the edge: step i is drawn when i mod 6 is below 3.
    for (int x = 104; x < 640; ++x) // past the cross
        EXPECT_EQ(image.Pixel(x, 100) == Rouge, (x - 100) % 6 < 3) << x;
    EXPECT_EQ(image.Pixel(100, 110), clBlanc);
}
