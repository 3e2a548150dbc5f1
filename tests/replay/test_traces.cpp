// Trails: the exact pixels of a small race with a move stopped by a wall, drawn over a copy;
// and the layer that a film extends move by move, against the whole drawing.
#include "Course_Traces.h"

#include "../engine/Piste.h"
#include "BoiteMessage.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr TCouleur Mur = 0x202020, Rouge = 0x0000FF, Bleu = 0xFF0000;

TCouleur Couleur(std::uint8_t k) {
    return k == 0 ? Rouge : Bleu;
}

// Three players, the third in a colour of its own.
TCouleur Couleur3(std::uint8_t k) {
    return k == 2 ? 0x0000C000 : Couleur(k);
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

namespace {

// The layer over a copy of the board, against the whole drawing over another copy.
void ComparerAuDessinComplet(const TCalqueTraces& calque, const TPartieCourse& partie,
                             const std::vector<TCoupJoue>& coups, const TBitmap& plateau,
                             const std::string& quand) {
    TBitmap suivi = plateau, complet = plateau;
    calque.Poser(suivi);
    DessinerTraces(complet, partie, coups, Couleur3);
    ASSERT_TRUE(suivi.MemesPixels(complet)) << quand;
}

} // namespace

// Three players whose trails cross, moves far off the board, stops whose dashes and crosses
// lie under and over the other players' lines, and a journal that runs a move ahead of the
// race (a stop drawn only once the race has played it): after every step the layer, built
// move by move, is exactly what the whole drawing gives; a race taken back is drawn anew.
TEST(CalqueTraces, ChaqueCoupAjouteSonTraitCommeLeDessinComplet) {
    std::mt19937 alea(5);
    std::uniform_int_distribution<int> x(-60, 700), y(-60, 540), de(0, 9);
    const auto point = [&] {
        if (de(alea) == 0) return TPoint{de(alea) < 5 ? -2000000000 : 2000000000, y(alea)};
        return TPoint{x(alea), y(alea)};
    };
    TBitmap plateau(640, 480, 0x00B0B0B0);
    for (int i = 0; i < 640; i += 3)
        plateau.SetPixel(i, i % 480, 0x00102030);

    TPisteTest piste;
    for (const TPoint depart : {TPoint{100, 100}, TPoint{300, 200}, TPoint{500, 400}})
        piste.Joueur({depart});
    TPartieCourse& partie = piste.partie;
    std::vector<TCoupJoue> coups;
    TCalqueTraces calque(640, 480, Couleur3);
    int arrets = 0;
    for (int n = 0; n < 240; ++n) {
        const auto k = static_cast<std::uint8_t>(n % 3);
        TCoupJoue coup;
        coup.Joueur = k;
        coup.Clic = point();
        coup.Arrete = de(alea) < 4;
        coup.Arrivee = coup.Arrete ? point() : coup.Clic;
        coup.Obstacle = TPoint{coup.Arrivee.X + 1, coup.Arrivee.Y};
        arrets += coup.Arrete;
        coups.push_back(coup);
        if (n % 7 == 0) { // the journal ahead of the race
            calque.Suivre(partie, coups);
            ComparerAuDessinComplet(calque, partie, coups, plateau, "avance " + std::to_string(n));
        }
        partie.Joueur(k).AjouterPosition(coup.Arrivee);
        calque.Suivre(partie, coups);
        ComparerAuDessinComplet(calque, partie, coups, plateau, "coup " + std::to_string(n));
    }
    EXPECT_GT(arrets, 50);

    // Back to the first 30 moves: fewer positions, a shorter journal.
    TPisteTest reprise;
    for (int k = 0; k < 3; ++k) {
        const std::vector<TPoint>& p = partie.Joueur(k).Positions;
        TJoueurInfos& j = reprise.Joueur({p[0]});
        for (std::size_t i = 1; i <= 10; ++i)
            j.AjouterPosition(p[i]);
    }
    coups.resize(30);
    calque.Suivre(reprise.partie, coups);
    ComparerAuDessinComplet(calque, reprise.partie, coups, plateau, "reprise");
}
