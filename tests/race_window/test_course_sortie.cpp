// Board rendering: the colour tables, the pixels of the board and the pointer rule.
#include "Course_Sortie.h"

#include "Canvas.h"
#include "Plateau.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Red goes in the low byte and blue in the third: RVB(255, 128, 0) is 0x0080FF. Each channel must
// stay within 0 to 255, or it would spill into the next.
constexpr TCouleur RVB(int r, int g, int b) {
    return static_cast<TCouleur>(r | (g << 8) | (b << 16));
}

// The rows fit a base colour scaled by 0.8, 1, 0.5, 1.2 and 1.5 for roles 0 to 4, each channel
// capped at 255. Player 5, with green 128, shows all five: 102, 128, 64, 154 and 192; a channel at
// 255 is already full, so its roles 1, 3 and 4 look the same.
TEST(CouleurJoueur, TableDesCinqRolesPourChaqueJoueur) {
    struct Ligne {
        int joueur;
        std::array<TCouleur, 5> roles;
    };
    // Numbers 8 and 255 stand for those past the eighth player: they share white as their base.
    const std::vector<Ligne> table = {
        {0, {RVB(204, 0, 0), RVB(255, 0, 0), RVB(128, 0, 0), RVB(255, 0, 0), RVB(255, 0, 0)}},
        {1, {RVB(0, 0, 204), RVB(0, 0, 255), RVB(0, 0, 128), RVB(0, 0, 255), RVB(0, 0, 255)}},
        {2, {RVB(0, 204, 0), RVB(0, 255, 0), RVB(0, 128, 0), RVB(0, 255, 0), RVB(0, 255, 0)}},
        {3,
         {RVB(204, 204, 0), RVB(255, 255, 0), RVB(128, 128, 0), RVB(255, 255, 0),
          RVB(255, 255, 0)}},
        {4,
         {RVB(204, 0, 204), RVB(255, 0, 255), RVB(128, 0, 128), RVB(255, 0, 255),
          RVB(255, 0, 255)}},
        {5, {RVB(0, 102, 0), RVB(0, 128, 0), RVB(0, 64, 0), RVB(0, 154, 0), RVB(0, 192, 0)}},
        {6,
         {RVB(0, 204, 204), RVB(0, 255, 255), RVB(0, 128, 128), RVB(0, 255, 255),
          RVB(0, 255, 255)}},
        {7,
         {RVB(204, 102, 0), RVB(255, 128, 0), RVB(128, 64, 0), RVB(255, 154, 0), RVB(255, 192, 0)}},
        {8,
         {RVB(204, 204, 204), RVB(255, 255, 255), RVB(128, 128, 128), RVB(255, 255, 255),
          RVB(255, 255, 255)}},
        {255,
         {RVB(204, 204, 204), RVB(255, 255, 255), RVB(128, 128, 128), RVB(255, 255, 255),
          RVB(255, 255, 255)}},
    };
    for (const Ligne& l : table)
        for (int role = 0; role < 5; ++role)
            EXPECT_EQ(
                CouleurJoueur(static_cast<std::uint8_t>(l.joueur), static_cast<std::uint8_t>(role)),
                l.roles[static_cast<std::size_t>(role)])
                << "player " << l.joueur << " role " << role;
}

// A role above 4 is not an error; it gives the unscaled colour, the same as role 1.
TEST(CouleurJoueur, LesAutresRolesDonnentLaCouleurDeBase) {
    // The index is the player's number, and the ninth entry is the white used past the eighth
    // player.
    const std::array<TCouleur, 9> bases = {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF,
                                           0x008000, 0xFFFF00, 0x0080FF, 0xFFFFFF};
    for (int j = 0; j < 9; ++j)
        for (int role : {5, 6, 200, 255})
            EXPECT_EQ(CouleurJoueur(static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(role)),
                      bases[static_cast<std::size_t>(j)]);
}

// A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Rounding halves upwards would
// turn the first into 3 and shift some of the shades.
TEST(AjusterCouleur, ArrondiAuPairEtPlafond) {
    struct Cas {
        TCouleur couleur;
        double facteur;
        TCouleur attendu;
    };
    // The capped row has a channel on each side of the limit: 170 x 1.5 is exactly 255, while 171
    // x 1.5 is 256.5 and must not carry into the next byte.
    const std::vector<Cas> cas = {
        {RVB(255, 0, 0), 0.5, RVB(128, 0, 0)},         // 127.5 -> 128
        {RVB(0, 128, 0), 1.2, RVB(0, 154, 0)},         // 153.6 -> 154
        {RVB(5, 7, 3), 0.5, RVB(2, 4, 2)},             // 2.5 -> 2, 3.5 -> 4, 1.5 -> 2
        {RVB(3, 1, 9), 1.5, RVB(4, 2, 14)},            // 4.5 -> 4, 1.5 -> 2, 13.5 -> 14
        {RVB(200, 171, 170), 1.5, RVB(255, 255, 255)}, // capped
        {RVB(10, 20, 30), 0.0, RVB(0, 0, 0)},
        {0xFF123456, 1.0, 0x00123456}, // the top byte is not a channel
    };
    for (const Cas& c : cas)
        EXPECT_EQ(AjusterCouleur(c.couleur, c.facteur), c.attendu)
            << std::hex << c.couleur << " x " << c.facteur;
}

// Which pixels of the board differ from the picture.
std::vector<TPoint> Differences(const TBitmap& rendu, const TBitmap& image) {
    // Both bitmaps must be 640 x 480. A pixel painted in the very colour of the picture goes
    // unnoticed, so the tests look for what is drawn where it should not be.
    std::vector<TPoint> d;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (rendu.Pixel(x, y) != image.Pixel(x, y)) d.push_back({x, y});
    return d;
}

// Left and top are included, right and bottom are not: {97, 97, 103, 103} covers six pixels each
// way, 97 to 102.
struct Boite {
    int l, t, r, b;
    bool Contient(TPoint p) const { return p.X >= l && p.X < r && p.Y >= t && p.Y < b; }
};

// A player placed with a given last position, target and radius.
void Placer(TPartieCourse& p, int k, TPoint position, TPoint cible, int rayon) {
    // Replaces the whole path with one point and sets the target directly, so a test can combine
    // positions, targets and radii that no sequence of moves would give.
    TJoueurInfos& j = p.Joueur(k);
    j.Positions = {position};
    j.Cible = cible;
    j.RayonCible = rayon;
}

// The marker reaches from 3 pixels before the position to 2 after it: for x = 100, columns 97 to
// 102.
TEST(DessinerPlateau, MarqueurDeSixPixelsAuxCouleursDuJoueur) {
    const auto image = plateau::ImageMotif();
    auto p = plateau::Course({{100, 100}, {300, 200}}, image);
    p->JoueurCourant = 1; // player 0 shows its marker alone
    Placer(*p, 1, {300, 200}, {300, 200}, 10);
    DessinerPlateau(*p);
    const TBitmap& r = *p->Rendu;
    EXPECT_EQ(r.Width(), 640);
    EXPECT_EQ(r.Height(), 480);
    const Boite marqueur{97, 97, 103, 103};
    // C is the border, role 0, B the fill, role 1, and a dot a corner where the picture must show
    // through.
    const std::array<const char*, 6> forme = {".CCCC.", "CBBBBC", "CBBBBC",
                                              "CBBBBC", "CBBBBC", ".CCCC."};
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 110; ++x) {
            // The area is wider than the marker, and the picture is the default expectation, so a
            // stray pixel around the marker fails too.
            TCouleur attendu = image->Pixel(x, y);
            if (marqueur.Contient({x, y})) {
                const char c = forme[static_cast<std::size_t>(y - 97)][x - 97];
                if (c == 'C') attendu = CouleurJoueur(0, 0);
                if (c == 'B') attendu = CouleurJoueur(0, 1);
            }
            EXPECT_EQ(r.Pixel(x, y), attendu) << x << "," << y;
        }
}

// The target is set far from the marker so that the outline, the hatch and the aim line can be
// told apart by place and by colour.
TEST(DessinerPlateau, CercleCibleHachureLigneDeVisee) {
    const auto image = plateau::ImageMotif();
    auto p = plateau::Course({{200, 300}}, image);
    const TPoint C{260, 240};
    const int rayon = 25;
    Placer(*p, 0, {200, 300}, C, rayon);
    DessinerPlateau(*p);
    const TBitmap& r = *p->Rendu;
    const Boite cercle{C.X - rayon, C.Y - rayon, C.X + rayon, C.Y + rayon};
    const Boite marqueur{197, 297, 203, 303};
    // Each flag needs an outline pixel on one side of the box. Together they show that the circle
    // fills [235, 285) by [215, 265) exactly, while the loop rejects anything beyond it but the
    // line.
    bool haut = false, bas = false, gauche = false, droite = false;
    int hachures = 0, trous = 0, visee = 0;
    for (const TPoint& d : Differences(r, *image)) {
        const TCouleur c = r.Pixel(d.X, d.Y);
        // The marker has its own test; its pixels are skipped here, the start of the aim line
        // among them.
        if (marqueur.Contient(d)) continue;
        if (!cercle.Contient(d)) { // only the aim line leaves the circle
            EXPECT_EQ(c, CouleurJoueur(0, 2)) << d.X << "," << d.Y;
            ++visee;
            continue;
        }
        if (c == CouleurJoueur(0, 3)) {
            haut |= d.Y == cercle.t;
            bas |= d.Y == cercle.b - 1;
            gauche |= d.X == cercle.l;
            droite |= d.X == cercle.r - 1;
        }
    }
    EXPECT_TRUE(haut && bas && gauche && droite);
    // Inside the circle: hatch lines in role 4 colour; the gaps show the picture, or the
    // aim line where it passes.
    for (int y = C.Y - 10; y < C.Y + 10; ++y)
        for (int x = C.X - 10; x < C.X + 10; ++x) {
            // The hatch is two sets of diagonals repeating every 8 pixels from the board's origin,
            // not from the circle's centre. (240, 240) is on one, as both remainders are 0, and
            // (261, 242) is on the other, as 503 % 8 = 7. The square tested reaches about 14
            // pixels from the centre, well inside the radius of 25, so no outline pixel gets in.
            const bool ligneHachure = (x % 8 == y % 8) || ((x + y) % 8 == 7);
            if (ligneHachure) {
                EXPECT_EQ(r.Pixel(x, y), CouleurJoueur(0, 4));
                ++hachures;
            } else {
                const TCouleur c = r.Pixel(x, y);
                EXPECT_TRUE(c == image->Pixel(x, y) || c == CouleurJoueur(0, 2)) << x << "," << y;
                // The comparison adds 1 when true: these counts prove that gaps and line were
                // really met, since the loop alone would accept a square with no line in it.
                trous += c == image->Pixel(x, y);
                visee += c == CouleurJoueur(0, 2);
            }
        }
    EXPECT_GT(hachures, 0);
    EXPECT_GT(trous, 0);
    EXPECT_GT(visee, 0);
    // The aim line is drawn over the marker, from its centre; its end pixel (a gap of the
    // hatch here) is left out.
    EXPECT_EQ(r.Pixel(200, 300), CouleurJoueur(0, 2));
    // The centre has remainders 4 and 0 and a sum of 500, which leaves 4, so no hatch hides the
    // missing end pixel.
    EXPECT_EQ(r.Pixel(C.X, C.Y), image->Pixel(C.X, C.Y));
    // The line climbs at exactly 45 degrees, 60 across and 60 up, so the pixel before its end is
    // one to the left and one down.
    EXPECT_EQ(r.Pixel(C.X - 1, C.Y + 1), CouleurJoueur(0, 2));
}

// Players are drawn in index order, the current one with its circle, so a marker's place relative
// to that circle depends on whether its index is lower or higher.
TEST(DessinerPlateau, OrdreDeDessin) {
    const auto image = plateau::ImageMotif();
    // Player 1 is current: its circle covers player 0's marker, and player 2's marker
    // covers its circle.
    auto p = plateau::Course({{300, 240}, {310, 240}, {320, 240}}, image);
    p->JoueurCourant = 1;
    // A radius of 30 covers x from 280 to 339, which takes in both neighbouring markers.
    Placer(*p, 1, {310, 240}, {310, 240}, 30);
    DessinerPlateau(*p);
    const TBitmap& r = *p->Rendu;
    // Player 2's marker is whole, drawn last.
    EXPECT_EQ(r.Pixel(320, 240), CouleurJoueur(2, 1));
    // The marker covers columns 317 to 322; both border columns must have survived.
    EXPECT_EQ(r.Pixel(317, 240), CouleurJoueur(2, 0));
    EXPECT_EQ(r.Pixel(322, 240), CouleurJoueur(2, 0));
    // Player 0's marker fill shows only in the gaps of the hatch over it.
    for (int y = 238; y < 242; ++y)
        for (int x = 298; x < 302; ++x) {
            // Same hatch rule as in the previous test. The square keeps to the fill of the marker,
            // so its border colour does not come into play.
            const bool ligneHachure = (x % 8 == y % 8) || ((x + y) % 8 == 7);
            EXPECT_EQ(r.Pixel(x, y), ligneHachure ? CouleurJoueur(1, 4) : CouleurJoueur(0, 1))
                << x << "," << y;
        }
    // With the current player first, the later markers lie on its circle too.
    auto q = plateau::Course({{310, 240}, {320, 240}}, image);
    Placer(*q, 0, {310, 240}, {310, 240}, 30);
    DessinerPlateau(*q);
    // (320, 240) is on a hatch line, both remainders being 0, so the marker's colour there proves
    // that it was drawn after the circle.
    EXPECT_EQ(q->Rendu->Pixel(320, 240), CouleurJoueur(1, 1));
    EXPECT_EQ(q->Rendu->Pixel(318, 240), CouleurJoueur(1, 1));
}

// Shapes that cross the board's edge must lose only the part outside: the marker at (0, 0) keeps
// columns and rows 0 to 2, and the circle keeps its upper left quarter.
TEST(DessinerPlateau, DecoupageAuCoin) {
    const auto image = plateau::ImageMotif();
    auto p = plateau::Course({{320, 240}, {0, 0}}, image);
    Placer(*p, 0, {320, 240}, {639, 479}, 10); // a target that reaches past the corner
    DessinerPlateau(*p);
    const TBitmap& r = *p->Rendu;
    for (const TPoint& d : Differences(r, *image)) {
        const bool coin = d.X < 3 && d.Y < 3;
        const bool cercle = d.X >= 629 && d.Y >= 469;
        // A loose box, since only the corners matter here: it leaves room for the marker at (320,
        // 240) and the line down to the target.
        const bool ailleurs = d.X >= 200 && d.X < 640 && d.Y >= 200; // marker and aim line
        EXPECT_TRUE(coin || cercle || ailleurs) << d.X << "," << d.Y;
    }
    EXPECT_EQ(r.Pixel(0, 0), CouleurJoueur(1, 1));
    EXPECT_EQ(r.Pixel(2, 0), CouleurJoueur(1, 0));
    EXPECT_EQ(r.Pixel(2, 2), image->Pixel(2, 2));      // the marker's rounded corner
    // 639 and 479 both leave 7 when divided by 8. The aim line ends here without painting its last
    // pixel, so the hatch remains visible.
    EXPECT_EQ(r.Pixel(639, 479), CouleurJoueur(0, 4)); // on a hatch line of the tile
}

// Position and target coincide, so the aim line has no length and nothing may be painted outside
// the circle's box.
TEST(DessinerPlateau, ApresLaMiseEnPlaceLeCercleEntoureLeMarqueur) {
    const auto image = plateau::ImageMotif();
    auto p = plateau::Course({{100, 240}}, image);
    DessinerPlateau(*p);
    const TBitmap& r = *p->Rendu;
    // The target is centred on the start: circle [90, 110) around the marker [97, 103).
    const Boite cercle{90, 230, 110, 250};
    for (const TPoint& d : Differences(r, *image))
        EXPECT_TRUE(cercle.Contient(d));
    EXPECT_EQ(r.Pixel(90, 240), CouleurJoueur(0, 3));
    // The last column is 109, as the right side of the box is excluded; 110 still shows the
    // picture.
    EXPECT_EQ(r.Pixel(109, 240), CouleurJoueur(0, 3));
    EXPECT_EQ(r.Pixel(110, 240), image->Pixel(110, 240));
}

TEST(DessinerPlateau, DeuxRedessinsIdentiquesQuelQueSoitLEtatDuCanvas) {
    auto p = plateau::Course({{100, 100}, {200, 120}, {400, 300}}, plateau::ImageMotif());
    p->JoueurCourant = 2;
    p->Joueur(2).Positions = {{380, 290}, {400, 300}};
    // The positions were changed by hand, so the targets have to be worked out again before
    // drawing.
    CalculerCibles(*p);
    DessinerPlateau(*p);
    const TBitmap premier = *p->Rendu;
    // Leftovers in the canvas settings must not change the next drawing.
    p->Rendu->Canvas.StylePinceau = TBrushStyle::bsClear;
    p->Rendu->Canvas.CouleurCrayon = 0x00ABCDEF;
    p->Rendu->Canvas.CouleurPinceau = 0x00FEDCBA;
    DessinerPlateau(*p);
    EXPECT_TRUE(p->Rendu->MemesPixels(premier));
}

// The picture is what erases the previous board. Without it, each redraw adds to what is already
// there.
TEST(DessinerPlateau, SansImageLesDessinsPrecedentsRestent) {
    auto p = plateau::Course({{100, 100}}, nullptr);
    p->JoueurCourant = 1; // no player is current: markers only
    DessinerPlateau(*p);
    // The reference is kept across the second drawing, so this also relies on the same bitmap
    // being reused and not replaced.
    const TBitmap& r = *p->Rendu;
    EXPECT_EQ(r.Pixel(0, 0), clBlanc); // white when first sized
    EXPECT_EQ(r.Pixel(100, 100), CouleurJoueur(0, 1));
    // The marker follows the last position of the path, so adding a point is enough to move it.
    p->Joueur(0).Positions.push_back({200, 200});
    DessinerPlateau(*p);
    EXPECT_EQ(r.Pixel(100, 100), CouleurJoueur(0, 1)); // nothing cleared the old marker
    EXPECT_EQ(r.Pixel(200, 200), CouleurJoueur(0, 1));
}

// The current index is of no use when the list is empty: the drawing has to stop after the
// picture.
TEST(DessinerPlateau, SansJoueurLImageSeule) {
    const auto image = plateau::ImageMotif();
    auto p = plateau::Course({}, image);
    DessinerPlateau(*p);
    EXPECT_TRUE(p->Rendu->MemesPixels(*image));
}

// Coordinates at the limits of 32 bits must survive the sums made for drawing: 640 + INT32_MAX,
// the right side of the circle's box, no longer fits in that type.
TEST(DessinerPlateau, PositionsEtRayonsExtremesSansPlantage) {
    auto p = plateau::Course({{0, 0}, {0, 0}}, plateau::ImageMotif());
    const std::int32_t mn = INT32_MIN, mx = INT32_MAX;
    Placer(*p, 0, {mn, mx}, {640, 0}, mx);
    Placer(*p, 1, {mx, mn}, {0, 0}, 1);
    DessinerPlateau(*p);
    // The huge circle covers the whole board with its hatch.
    EXPECT_EQ(p->Rendu->Pixel(0, 0), CouleurJoueur(0, 4));
    // Remainders 0 and 0 again, so this is a hatch line. Neither marker is near: both stand at the
    // limits of the range.
    EXPECT_EQ(p->Rendu->Pixel(8, 0), CouleurJoueur(0, 4));
}

// One object takes both roles, so it can be given to AfficherPlateau as a surface and to
// MettreAJourCurseur as a pointer control.
class SurfaceEnregistreuse : public TSurfaceAffichage, public TControleCurseur {
  public:
    void CopierImage(const TBitmap& image) override { copies.push_back(image); }
    void DefinirCurseur(TCurseur c) override { curseurs.push_back(c); }
    std::vector<TBitmap> copies;
    std::vector<TCurseur> curseurs;
};

TEST(AfficherPlateau, CopieLeRenduUneFois) {
    auto p = plateau::Course({{100, 100}}, plateau::ImageMotif());
    SurfaceEnregistreuse s;
    AfficherPlateau(*p, s); // never drawn: nothing to copy
    EXPECT_TRUE(s.copies.empty());
    DessinerPlateau(*p);
    AfficherPlateau(*p, s);
    ASSERT_EQ(s.copies.size(), 1u);
    EXPECT_TRUE(s.copies[0].MemesPixels(*p->Rendu));
}

// The pointer follows the same limit as the presses: the distance to the current player's target,
// edge included. The target is set apart from the position here, so a rule based on the marker
// would fail.
TEST(MettreAJourCurseur, LaMainDansLeCercleLaFlecheAilleurs) {
    auto p = plateau::Course({{50, 50}, {300, 200}}, nullptr);
    p->JoueurCourant = 1;
    Placer(*p, 1, {300, 200}, {310, 220}, 10);
    struct Cas {
        TPoint point;
        TCurseur attendu;
    };
    // (316, 228) is 6 across and 8 down, 36 + 64 = 100, exactly the square of the radius; one
    // pixel further, 49 + 64 = 113 is outside. (50, 50) is the other player's position and gives
    // no hand.
    const std::vector<Cas> cas = {
        {{310, 220}, TCurseur::crHandPoint},  {{320, 220}, TCurseur::crHandPoint},
        {{321, 220}, TCurseur::crDefault},    {{310, 210}, TCurseur::crHandPoint},
        {{310, 209}, TCurseur::crDefault},    {{316, 228}, TCurseur::crHandPoint}, // 36+64
        {{317, 228}, TCurseur::crDefault},    {{50, 50}, TCurseur::crDefault},
        {{-5000, -5000}, TCurseur::crDefault}};
    for (const Cas& c : cas) {
        SurfaceEnregistreuse s;
        MettreAJourCurseur(*p, c.point, s);
        // The shape is set exactly once per call, the arrow included, so a hand left by an earlier
        // movement is always replaced.
        ASSERT_EQ(s.curseurs.size(), 1u);
        EXPECT_EQ(s.curseurs[0], c.attendu) << c.point.X << "," << c.point.Y;
    }
}

} // namespace
