// Mouse input on the board: which presses play, what a move redraws, the caption text.
#include "Course_Entree.h"

#include "BoiteMessage.h"
#include "Plateau.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that records what the routines do to it, in order.
class FenetreEnregistreuse : public TFenetrePlateau {
  public:
    // The bitmap is stored beside the event, so a test can compare what was handed over with the
    // render buffer as it stands afterwards.
    void CopierImage(const TBitmap& image) override {
        evenements.push_back("copie");
        copies.push_back(image);
    }
    // Any shape other than crHandPoint is recorded as "fleche", so the tests tell apart the hand
    // and everything else.
    void DefinirCurseur(TCurseur c) override {
        evenements.push_back(c == TCurseur::crHandPoint ? "main" : "fleche");
    }
    // The text is joined to the event name, so one vector comparison checks the caption and its
    // place in the order.
    void DefinirTitre(const std::string& t) override { evenements.push_back("titre " + t); }
    std::vector<std::string> evenements;
    std::vector<TBitmap> copies;
};

// Player 0's circle has its centre at (100, 240) and a radius of 10. (111, 240) is 11 away, (100,
// 260) is the other player's own start, and the last two points lie off the board.
TEST(CliquerPlateau, UnePressionHorsDuCercleNeChangeRien) {
    auto p = plateau::Course({{100, 240}, {100, 260}}, plateau::ImageMotif());
    DessinerPlateau(*p);
    const TBitmap avant = *p->Rendu;
    FenetreEnregistreuse f;
    TBoiteMessageTemporaire boite;
    for (TPoint pt : {TPoint{111, 240}, TPoint{100, 260}, TPoint{-1, -1}, TPoint{5000, 240}})
        CliquerPlateau(*p, pt.X, pt.Y, f);
    EXPECT_TRUE(f.evenements.empty());
    EXPECT_TRUE(boite->messages.empty());
    EXPECT_EQ(p->JoueurCourant, 0);
    EXPECT_EQ(p->Joueur(0).Positions.size(), 1u);
    EXPECT_TRUE(p->Rendu->MemesPixels(avant));
}

// The event list must hold the copy alone: a press sets neither pointer nor caption, which are
// left to the next movement.
TEST(CliquerPlateau, UnCoupValideJoueRedessineEtCopieAussitot) {
    auto p = plateau::Course({{100, 240}, {100, 260}}, plateau::ImageMotif());
    DessinerPlateau(*p);
    FenetreEnregistreuse f;
    CliquerPlateau(*p, 110, 240, f); // on the circle: distance exactly 10
    EXPECT_EQ(p->Joueur(0).DernierePosition(), (TPoint{110, 240}));
    EXPECT_EQ(p->JoueurCourant, 1);
    ASSERT_EQ(f.evenements, std::vector<std::string>{"copie"});
    // Equality with the final buffer shows that the copy came after the redraw; a copy made before
    // it would still hold the old marker.
    EXPECT_TRUE(f.copies[0].MemesPixels(*p->Rendu));
    EXPECT_EQ(p->Rendu->Pixel(110, 240), CouleurJoueur(0, 1)); // the marker moved
    // The same point again is judged for player 1, whose circle is elsewhere.
    CliquerPlateau(*p, 110, 240, f);
    // Player 1's circle is centred on (100, 260). From there (110, 240) is 10 across and 20 up,
    // about 22.4 away, so the press is refused and the turn stays.
    EXPECT_EQ(p->JoueurCourant, 1);
    EXPECT_EQ(f.copies.size(), 1u);
}

TEST(CliquerPlateau, LeTourMessageAvantLeRedessin) {
    // A zone map with a checkpoint column at x = 105: one checkpoint makes a lap.
    auto zones = std::make_shared<TBitmap>(640, 480, clNoir);
    // The column runs the full height, so a move from x = 100 to x = 110 has to cross it.
    for (int y = 0; y < 480; ++y)
        zones->SetPixel(105, y, 0x0000FF);
    auto p = plateau::Course({{100, 240}}, plateau::ImageMotif(), zones);
    // The effect is found by its colour, so this value must equal the one painted in the column.
    p->Circuit.Effets = {TEffet{0x0000FF, geCheckpoint, 1, 0, 0}};
    p->Circuit.NbCheckpoints = 1;
    DessinerPlateau(*p);
    const TBitmap avant = *p->Rendu;
    FenetreEnregistreuse f;
    TBoiteMessageTemporaire boite;
    bool renduInchange = false;
    // Both starting values would fail the checks below, so the test cannot pass if the callback is
    // never run.
    std::size_t copiesPendant = 99;
    // Runs while the message is being shown, the one moment when the order of message, redraw and
    // copy can be observed.
    boite->SurAffichage = [&](const TBoiteMessageEnregistreuse::TMessage&) {
        renduInchange = p->Rendu->MemesPixels(avant);
        copiesPendant = f.copies.size();
    };
    CliquerPlateau(*p, 110, 240, f);
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].genre, TGenreMessage::Information);
    EXPECT_EQ(boite->messages[0].texte, "Vous avez fait 1 tour(s).");
    EXPECT_TRUE(renduInchange);
    EXPECT_EQ(copiesPendant, 0u);
    EXPECT_EQ(f.copies.size(), 1u);
    EXPECT_FALSE(p->Rendu->MemesPixels(avant));
}

// Both presses aim at (100, 240), which for the second race is the centre of player 0's circle:
// the missing zone map alone prevents the move.
TEST(CliquerPlateau, RienSansJoueurNiCarteDesZones) {
    auto sansJoueur = plateau::Course({}, plateau::ImageMotif());
    auto sansZones = plateau::Course({{100, 240}}, plateau::ImageMotif());
    // The map has to be removed by hand: a race built with the same arguments in the tests above
    // accepts moves, so the helper supplies one.
    sansZones->Circuit.Zones = nullptr;
    FenetreEnregistreuse f;
    CliquerPlateau(*sansJoueur, 100, 240, f);
    CliquerPlateau(*sansZones, 100, 240, f);
    EXPECT_TRUE(f.evenements.empty());
    EXPECT_EQ(sansZones->Joueur(0).Positions.size(), 1u);
}

// On the map the caption carries six hexadecimal digits; off it, eight. White at (639, 479)
// therefore reads $FFFFFF, while (640, 10), one pixel further right, reads $FFFFFFFF.
TEST(SurvolerPlateau, CurseurPuisTitreAvecLaCouleurDeZone) {
    auto zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    zones->SetPixel(10, 10, 0x00CEFF);
    zones->SetPixel(11, 10, 0x000000);
    zones->SetPixel(12, 10, 0x0000FF);
    zones->SetPixel(13, 10, 0x633100);
    auto p = plateau::Course({{100, 240}}, nullptr, zones);
    struct Cas {
        int x, y;
        std::string curseur, titre;
    };
    // The cases pair each limit with its neighbour: 110 and 111 for the circle's edge, 639 and 640
    // for the map's width, 479 and 480 for its height.
    const std::vector<Cas> cas = {
        {10, 10, "fleche", "Virolac - $00CEFF"},     {11, 10, "fleche", "Virolac - $000000"},
        {12, 10, "fleche", "Virolac - $0000FF"},     {13, 10, "fleche", "Virolac - $633100"},
        {100, 240, "main", "Virolac - $FFFFFF"},     {110, 240, "main", "Virolac - $FFFFFF"},
        {111, 240, "fleche", "Virolac - $FFFFFF"},   {639, 479, "fleche", "Virolac - $FFFFFF"},
        {640, 10, "fleche", "Virolac - $FFFFFFFF"},  {-1, 10, "fleche", "Virolac - $FFFFFFFF"},
        {10, -300, "fleche", "Virolac - $FFFFFFFF"}, {10, 480, "fleche", "Virolac - $FFFFFFFF"},
    };
    for (const Cas& c : cas) {
        // A new recorder for each case keeps the expected list down to the two events of a single
        // call.
        FenetreEnregistreuse f;
        SurvolerPlateau(*p, c.x, c.y, f);
        EXPECT_EQ(f.evenements, (std::vector<std::string>{c.curseur, "titre " + c.titre}))
            << c.x << "," << c.y;
    }
}

// Without a map there is no colour to show, and the pointer stays an arrow even at (100, 240), the
// centre of the circle in the second race.
TEST(SurvolerPlateau, SansJoueurNiCarteLaFlecheEtLeTitreSimple) {
    auto sansJoueur = plateau::Course({}, nullptr);
    auto sansZones = plateau::Course({{100, 240}}, nullptr);
    sansZones->Circuit.Zones = nullptr;
    for (TPartieCourse* p : {sansJoueur.get(), sansZones.get()}) {
        FenetreEnregistreuse f;
        SurvolerPlateau(*p, 100, 240, f);
        EXPECT_EQ(f.evenements, (std::vector<std::string>{"fleche", "titre Virolac"}));
    }
}

} // namespace
