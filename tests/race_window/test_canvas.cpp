// Pixel rules of TCanvas: 1-pixel lines, thick lines, ellipses in a box, bitmap copies.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TCouleur Fond = 0x00FFFFFF;
constexpr TCouleur Crayon = 0x00123456;
constexpr TCouleur Pinceau = 0x00ABCDEF;

using Pixels = std::set<std::pair<int, int>>;

// Every pixel that no longer has the background colour.
Pixels Touches(const TBitmap& b, TCouleur fond = Fond) {
    Pixels p;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != fond) p.insert({x, y});
    return p;
}

Pixels Ligne(TBitmap& b, int x0, int y0, int x1, int y1) {
    TCanvas c(b);
    c.Etat().CouleurCrayon = Crayon;
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
    return Touches(b);
}

bool OctetHautIntact(const TBitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if ((b.Ligne(y)[x] >> 24) != 0xFF) return false;
    return true;
}

struct CasLigne {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> attendus;
};

TEST(CanvasLigneFine, PixelsExacts) {
    const std::vector<CasLigne> cas = {
        {20,
         20,
         30,
         23,
         {{20, 20},
          {21, 20},
          {22, 21},
          {23, 21},
          {24, 21},
          {25, 21},
          {26, 22},
          {27, 22},
          {28, 22},
          {29, 23}}},
        {30,
         23,
         20,
         20,
         {{30, 23},
          {29, 23},
          {28, 22},
          {27, 22},
          {26, 22},
          {25, 21},
          {24, 21},
          {23, 21},
          {22, 21},
          {21, 20}}},
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {2, 5, 2, 1, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
        // Exact ties go to the top (or left) pixel, whichever way the line runs.
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}}},
        // A line to its own start draws nothing.
        {7, 7, 7, 7, {}},
        // Clipped at the edges: only the pixels on the bitmap.
        {-2, 1, 2, 1, {{0, 1}, {1, 1}}},
        {38, 5, 45, 5, {{38, 5}, {39, 5}}},
    };
    for (const CasLigne& c : cas) {
        TBitmap b(40, 40);
        const Pixels attendus(c.attendus.begin(), c.attendus.end());
        EXPECT_EQ(Ligne(b, c.x0, c.y0, c.x1, c.y1), attendus)
            << "(" << c.x0 << "," << c.y0 << ")->(" << c.x1 << "," << c.y1 << ")";
        for (auto [x, y] : c.attendus)
            EXPECT_EQ(b.Pixel(x, y), Crayon);
    }
}

TEST(CanvasLigneFine, LePinceauVaAuBoutEtLesLignesSEnchainent) {
    TBitmap b(20, 20);
    TCanvas c(b);
    c.Etat().CouleurCrayon = Crayon;
    c.MoveTo(1, 1);
    c.LineTo(5, 1);
    EXPECT_EQ(c.Etat().CrayonX, 5);
    EXPECT_EQ(c.Etat().CrayonY, 1);
    c.LineTo(5, 4); // starts on the pixel the first line left out
    EXPECT_EQ(Touches(b), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}));
    EXPECT_TRUE(OctetHautIntact(b));
}

// Each pixel lies within half a pixel of the true line on the minor axis, ties on the
// smaller side; one pixel per step of the major axis, the end left out.
TEST(CanvasLigneFine, RegleDArrondiSurDesLignesAuHasard) {
    std::mt19937 alea(12345);
    std::uniform_int_distribution<int> coord(0, 59);
    for (int essai = 0; essai < 400; ++essai) {
        const int x0 = coord(alea), y0 = coord(alea), x1 = coord(alea), y1 = coord(alea);
        TBitmap b(60, 60);
        const Pixels p = Ligne(b, x0, y0, x1, y1);
        const int dx = x1 - x0, dy = y1 - y0;
        const int n = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(static_cast<int>(p.size()), n);
        const bool horiz = std::abs(dx) >= std::abs(dy);
        for (int i = 0; i < n; ++i) {
            const int a = (horiz ? x0 : y0) + (horiz ? (dx > 0 ? i : -i) : (dy > 0 ? i : -i));
            const int d = horiz ? dy : dx, m0 = horiz ? y0 : x0;
            int trouve = -1;
            for (auto [x, y] : p)
                if ((horiz ? x : y) == a) trouve = horiz ? y : x;
            ASSERT_NE(trouve, -1);
            // 2n(m - m0) - 2di lies in [-n, n): nearest, ties toward the smaller value.
            const int ecart = 2 * n * (trouve - m0) - 2 * d * i;
            EXPECT_GE(ecart, -n);
            EXPECT_LT(ecart, n);
        }
    }
}

// A line far outside costs nothing and its visible part matches the same line drawn
// unclipped on a larger bitmap.
TEST(CanvasLigneFine, DecoupageIdentiqueAuDessinComplet) {
    const std::vector<std::array<int, 4>> cas = {{-1000, -37, 1200, 150}, {55, -300, -20, 400},
                                                 {-50, 10, 150, 90},      {99, 99, -1, -1},
                                                 {-7, 120, 130, -9},      {10, -1000, 90, 1100}};
    for (const auto& l : cas) {
        TBitmap petit(100, 100);
        const Pixels vus = Ligne(petit, l[0], l[1], l[2], l[3]);
        const int dec = 1000;
        TBitmap grand(2300, 2300);
        const Pixels tous = Ligne(grand, l[0] + dec, l[1] + dec, l[2] + dec, l[3] + dec);
        Pixels attendus;
        for (auto [x, y] : tous)
            if (x >= dec && y >= dec && x < dec + 100 && y < dec + 100)
                attendus.insert({x - dec, y - dec});
        EXPECT_EQ(vus, attendus) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    }
}

TEST(CanvasLigneFine, CoordonneesExtremesSansDebordement) {
    TBitmap b(50, 50);
    const int mn = std::numeric_limits<int>::min(), mx = std::numeric_limits<int>::max();
    const Pixels p = Ligne(b, mn, mn, mx, mx); // the diagonal through the bitmap
    EXPECT_EQ(p.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(p.count({i, i + 1}) || p.count({i, i}));
    TBitmap c(50, 50);
    EXPECT_TRUE(Ligne(c, mx, 10, mn, 10).size() == 50u);
}

TEST(CanvasLigneEpaisse, DeuxPixelsAutourDuSegment) {
    TBitmap b(40, 40);
    TCanvas c(b);
    c.Etat().CouleurCrayon = Crayon;
    c.Etat().EpaisseurCrayon = 2;
    c.MoveTo(10, 20);
    c.LineTo(30, 20);
    const Pixels p = Touches(b);
    for (int x = 10; x <= 30; ++x)
        EXPECT_TRUE(p.count({x, 20}) || p.count({x, 19})) << x;
    for (auto [x, y] : p) {
        EXPECT_EQ(b.Pixel(x, y), Crayon); // no antialiasing: the pen colour or nothing
        EXPECT_GE(x, 8);
        EXPECT_LE(x, 32);
        EXPECT_GE(y, 18);
        EXPECT_LE(y, 21);
    }
    EXPECT_EQ(c.Etat().CrayonX, 30);
    EXPECT_TRUE(OctetHautIntact(b));

    c.MoveTo(5, 5); // a press with no movement leaves no dot
    c.LineTo(5, 5);
    EXPECT_EQ(Touches(b), p);
}

struct CasEllipse {
    int l, t, r, b;
};

// The box [l, r) x [t, b) clipped to the bitmap.
bool DansBoite(const CasEllipse& e, int x, int y) {
    return x >= e.l && x < e.r && y >= e.t && y < e.b;
}

TBitmap DessinerEllipse(const CasEllipse& e, TBrushStyle style, int w = 64, int h = 64) {
    TBitmap b(w, h);
    TCanvas c(b);
    c.Etat().CouleurCrayon = Crayon;
    c.Etat().CouleurPinceau = Pinceau;
    c.Etat().StylePinceau = style;
    c.Etat().EpaisseurCrayon = 3; // ignored: an ellipse outline is one pixel
    c.Ellipse(e.l, e.t, e.r, e.b);
    return b;
}

TEST(CanvasEllipse, BoiteExacteEtContourSurLesQuatreCotes) {
    const std::vector<CasEllipse> cas = {{10, 10, 16, 16}, {3, 7, 23, 27},  {0, 0, 64, 64},
                                         {5, 5, 6, 10},    {5, 5, 7, 7},    {20, 30, 51, 37},
                                         {9, 4, 11, 40},   {1, 50, 63, 52}, {40, 2, 47, 60}};
    for (TBrushStyle style :
         {TBrushStyle::bsSolid, TBrushStyle::bsDiagCross, TBrushStyle::bsClear}) {
        for (const CasEllipse& e : cas) {
            const TBitmap b = DessinerEllipse(e, style);
            bool haut = false, bas = false, gauche = false, droite = false;
            for (auto [x, y] : Touches(b)) {
                ASSERT_TRUE(DansBoite(e, x, y))
                    << x << "," << y << " box " << e.l << "," << e.t << "," << e.r << "," << e.b;
                if (b.Pixel(x, y) != Crayon) continue;
                haut |= y == e.t;
                bas |= y == e.b - 1;
                gauche |= x == e.l;
                droite |= x == e.r - 1;
            }
            EXPECT_TRUE(haut && bas && gauche && droite)
                << "box " << e.l << "," << e.t << "," << e.r << "," << e.b;
            EXPECT_TRUE(OctetHautIntact(b));
        }
    }
}

// The 6 x 6 position marker, pixel for pixel: outline (C) in the pen colour, fill (B).
TEST(CanvasEllipse, MarqueurDeSixPixels) {
    const std::vector<std::string> attendu = {"........", ".CCCC...", "CBBBBC..", "CBBBBC..",
                                              "CBBBBC..", "CBBBBC..", ".CCCC...", "........"};
    TBitmap b(8, 8);
    TCanvas c(b);
    c.Etat().CouleurCrayon = Crayon;
    c.Etat().CouleurPinceau = Pinceau;
    c.Ellipse(0, 1, 6, 7);
    for (int y = 0; y < 8; ++y) {
        std::string ligne;
        for (int x = 0; x < 8; ++x)
            ligne += b.Pixel(x, y) == Crayon ? 'C' : b.Pixel(x, y) == Pinceau ? 'B' : '.';
        EXPECT_EQ(ligne, attendu[static_cast<std::size_t>(y)]) << "row " << y;
    }
}

// Every box size: the shape is symmetric, and its outline closes (no fill pixel touches
// the outside).
TEST(CanvasEllipse, SymetrieEtContourFermeSurToutesLesTailles) {
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 40; ++h) {
            const TBitmap b = DessinerEllipse({2, 2, 2 + w, 2 + h}, TBrushStyle::bsSolid, 44, 44);
            for (int y = 2; y < 2 + h; ++y)
                for (int x = 2; x < 2 + w; ++x) {
                    const TCouleur p = b.Pixel(x, y);
                    ASSERT_EQ(p, b.Pixel(2 + w - 1 - (x - 2), y)) << w << "x" << h;
                    ASSERT_EQ(p, b.Pixel(x, 2 + h - 1 - (y - 2))) << w << "x" << h;
                    if (p != Pinceau) continue;
                    for (auto [vx, vy] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                        ASSERT_NE(b.Pixel(vx, vy), Fond) << w << "x" << h;
                }
        }
}

// Colours inside the outline: solid fills everything, the hatch only its diagonal lines
// (the classic 8x8 cross tile anchored at (0, 0)), clear nothing.
TEST(CanvasEllipse, RemplissageSelonLeStyle) {
    const CasEllipse e{4, 6, 44, 40};
    const int cx = 24, cy = 23;
    for (TBrushStyle style :
         {TBrushStyle::bsSolid, TBrushStyle::bsDiagCross, TBrushStyle::bsClear}) {
        const TBitmap b = DessinerEllipse(e, style);
        int hachures = 0;
        for (int y = cy - 8; y <= cy + 8; ++y)
            for (int x = cx - 8; x <= cx + 8; ++x) { // well inside the outline
                const bool ligneHachure = (x % 8 == y % 8) || ((x + y) % 8 == 7);
                TCouleur attendu = Fond;
                if (style == TBrushStyle::bsSolid) attendu = Pinceau;
                if (style == TBrushStyle::bsDiagCross && ligneHachure) attendu = Pinceau;
                EXPECT_EQ(b.Pixel(x, y), attendu) << x << "," << y;
                hachures += ligneHachure;
            }
        EXPECT_GT(hachures, 0);
    }
}

TEST(CanvasEllipse, LesTrousDeLaHachureLaissentVoirLeDessous) {
    TBitmap b(32, 32, 0x00000080);
    TCanvas c(b);
    c.Etat().CouleurCrayon = Crayon;
    c.Etat().CouleurPinceau = Pinceau;
    c.Etat().StylePinceau = TBrushStyle::bsDiagCross;
    c.Ellipse(0, 0, 32, 32);
    EXPECT_EQ(b.Pixel(16, 17), 0x00000080u);
    EXPECT_EQ(b.Pixel(16, 16), Pinceau);
}

TEST(CanvasEllipse, BoitesDegenereesEtDecoupage) {
    for (const CasEllipse& e : std::vector<CasEllipse>{{10, 10, 10, 20},
                                                       {10, 10, 20, 10},
                                                       {20, 10, 10, 20},
                                                       {10, 20, 20, 10},
                                                       {100, 100, 120, 120}}) {
        EXPECT_TRUE(Touches(DessinerEllipse(e, TBrushStyle::bsSolid)).empty());
    }
    // A marker at (0, 0) keeps its bottom-right 3 by 3 pixels.
    const CasEllipse coin{-3, -3, 3, 3};
    const Pixels p = Touches(DessinerEllipse(coin, TBrushStyle::bsSolid));
    EXPECT_FALSE(p.empty());
    for (auto [x, y] : p)
        EXPECT_TRUE(x < 3 && y < 3);
    EXPECT_TRUE(p.count({0, 0}) && p.count({2, 1}) && p.count({1, 2}));
    EXPECT_FALSE(p.count({2, 2})); // the rounded corner of the marker

    // A huge box covers the whole bitmap with the brush; no outline is in sight.
    const int mn = std::numeric_limits<int>::min(), mx = std::numeric_limits<int>::max();
    const TBitmap g = DessinerEllipse({mn, mn, mx, mx}, TBrushStyle::bsSolid, 40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(g.Pixel(x, y), Pinceau);

    TBitmap vide; // nothing to draw on
    TCanvas c(vide);
    c.Ellipse(0, 0, 5, 5);
    c.LineTo(3, 3);
    c.Draw(0, 0, TBitmap(3, 3));
}

// The ellipse by its definition, pixel by pixel: a pixel of the box belongs when its centre
// lies inside the inscribed ellipse, or on the middle row or column; it is outline when one
// of its four neighbours does not belong.
TBitmap EllipseParDefinition(const CasEllipse& e, TBrushStyle style, int w, int h) {
    const std::int64_t W = std::int64_t{e.r} - e.l, H = std::int64_t{e.b} - e.t;
    auto dedans = [&](std::int64_t x, std::int64_t y) {
        if (x < e.l || x >= e.r || y < e.t || y >= e.b) return false;
        const std::int64_t X2 = 2 * x + 1 - e.l - std::int64_t{e.r};
        const std::int64_t Y2 = 2 * y + 1 - e.t - std::int64_t{e.b};
        if ((X2 >= -1 && X2 <= 1) || (Y2 >= -1 && Y2 <= 1)) return true;
        if (W < (std::int64_t{1} << 31) && H < (std::int64_t{1} << 31)) {
            using U = __int128;
            return U{X2} * X2 * H * H + U{Y2} * Y2 * W * W <= U{W} * W * H * H;
        }
        const long double fx = static_cast<long double>(X2) / W;
        const long double fy = static_cast<long double>(Y2) / H;
        return fx * fx + fy * fy <= 1.0L;
    };
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!dedans(x, y)) continue;
            if (!dedans(x - 1, y) || !dedans(x + 1, y) || !dedans(x, y - 1) || !dedans(x, y + 1))
                b.SetPixel(x, y, Crayon);
            else if (style == TBrushStyle::bsSolid || (style == TBrushStyle::bsDiagCross &&
                                                       ((x & 7) == (y & 7) || ((x + y) & 7) == 7)))
                b.SetPixel(x, y, Pinceau);
        }
    return b;
}

// Boxes of every size and place, from a marker to far beyond the bitmap (a grip's circle):
// the drawing, row by row, is the definition's, pixel for pixel.
TEST(CanvasEllipse, IdentiqueALaDefinitionPourToutesLesBoites) {
    std::mt19937 alea(11);
    std::vector<CasEllipse> cas;
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; h += 3)
            cas.push_back({-5 + w % 7, 3 - h % 5, -5 + w % 7 + w, 3 - h % 5 + h});
    for (const std::int64_t demi : {std::int64_t{30}, std::int64_t{1000}, std::int64_t{1} << 20,
                                    std::int64_t{214748365}, std::int64_t{1} << 30}) {
        std::uniform_int_distribution<std::int64_t> centre(-demi / 2, 64 + demi / 2);
        for (int i = 0; i < 30; ++i) {
            const std::int64_t cx = centre(alea), cy = centre(alea);
            const std::int64_t hx = demi + i % 3, hy = demi - (i % 5) * (demi / 8);
            auto borne = [](std::int64_t v) {
                return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
            };
            cas.push_back({borne(cx - hx), borne(cy - hy), borne(cx + hx), borne(cy + hy)});
        }
    }
    cas.push_back({std::numeric_limits<int>::min(), -7, std::numeric_limits<int>::max(), 40});
    for (TBrushStyle style : {TBrushStyle::bsSolid, TBrushStyle::bsDiagCross, TBrushStyle::bsClear})
        for (const CasEllipse& e : cas)
            ASSERT_TRUE(DessinerEllipse(e, style, 64, 48)
                            .MemesPixels(EllipseParDefinition(e, style, 64, 48)))
                << "box " << e.l << "," << e.t << "," << e.r << "," << e.b << " style "
                << static_cast<int>(style);
}

TEST(CanvasDraw, CopieDecoupee) {
    TBitmap source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(x, y, static_cast<TCouleur>(0x010000 * x + y));
    struct Cas {
        int x, y;
    };
    for (Cas c : std::vector<Cas>{{0, 0}, {2, 1}, {-2, -1}, {7, 8}, {-4, 0}, {10, 10}, {-100, 3}}) {
        TBitmap cible(9, 10, Fond);
        TCanvas(cible).Draw(c.x, c.y, source);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 9; ++x) {
                const TCouleur attendu = source.Pixel(x - c.x, y - c.y) == clInvalide
                                             ? Fond
                                             : source.Pixel(x - c.x, y - c.y);
                ASSERT_EQ(cible.Pixel(x, y), attendu)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
        EXPECT_TRUE(OctetHautIntact(cible));
    }
}

} // namespace
