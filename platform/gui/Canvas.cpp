// TCanvas: lines, ellipses and bitmap copies on a TBitmap, with the classic raster rules.
#include "Canvas.h"

#include "ConversionsQt.h"
#include "Nombres.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// A QImage over the bitmap's own pixels: QPainter draws straight into the buffer.
QImage VueImage(TBitmap& b) {
    return QImage(reinterpret_cast<uchar*>(b.Ligne(0)), b.Width(), b.Height(), b.Width() * 4,
                  QImage::Format_RGBX8888);
}

// Floor of a / b for b > 0, whatever the sign of a.
std::int64_t DivisionPlancher(__int128 a, __int128 b) {
    __int128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return static_cast<std::int64_t>(q);
}

// Offset of step i along the minor axis: round(d * i / n), exact ties going to the
// smaller coordinate (top or left), as the classic line rule does.
std::int64_t DecalageMineur(std::int64_t d, std::int64_t i, std::int64_t n) {
    return DivisionPlancher(static_cast<__int128>(2) * d * i + n - 1, static_cast<__int128>(2) * n);
}

// The pixels of the 1-pixel line from (x0, y0) to (x1, y1) on a largeur x hauteur bitmap,
// in order: the start pixel, not the end one. Only the steps that land on the bitmap are
// visited, so a line reaching far outside costs no more than its visible part.
template <class FPixel>
void ParcourirLigneFine(int largeur, int hauteur, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                        std::int64_t y1, FPixel pixel) {
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    const std::int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (n == 0 || largeur <= 0 || hauteur <= 0) return;
    const bool horizontale = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t majeur0 = horizontale ? x0 : y0, mineur0 = horizontale ? y0 : x0;
    const std::int64_t sens = (horizontale ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t d = horizontale ? dy : dx;
    const std::int64_t limiteMajeur = horizontale ? largeur : hauteur;
    const std::int64_t limiteMineur = horizontale ? hauteur : largeur;

    // Steps whose major coordinate lies in [0, limiteMajeur).
    std::int64_t debut, fin; // [debut, fin)
    if (sens > 0) {
        debut = std::max<std::int64_t>(0, -majeur0);
        fin = std::min<std::int64_t>(n, limiteMajeur - majeur0);
    } else {
        debut = std::max<std::int64_t>(0, majeur0 - (limiteMajeur - 1));
        fin = std::min<std::int64_t>(n, majeur0 + 1);
    }
    if (debut >= fin) return;

    // The minor coordinate is monotonic in i: narrow [debut, fin) to where it is inside.
    auto mineur = [&](std::int64_t i) { return mineur0 + DecalageMineur(d, i, n); };
    auto arrive = [&](std::int64_t i) {
        return d >= 0 ? mineur(i) >= 0 : mineur(i) < limiteMineur;
    };
    auto sorti = [&](std::int64_t i) { return d >= 0 ? mineur(i) >= limiteMineur : mineur(i) < 0; };
    debut = PremierVrai(debut, fin, arrive);
    fin = PremierVrai(debut, fin, sorti);

    for (std::int64_t i = debut; i < fin; ++i) {
        const std::int64_t a = majeur0 + sens * i, m = mineur(i);
        if (horizontale)
            pixel(static_cast<int>(a), static_cast<int>(m));
        else
            pixel(static_cast<int>(m), static_cast<int>(a));
    }
}

void LigneFine(TBitmap& b, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               TCouleur couleur) {
    ParcourirLigneFine(b.Width(), b.Height(), x0, y0, x1, y1,
                       [&](int x, int y) { b.SetPixel(x, y, couleur); });
}

void LigneEpaisse(TBitmap& b, const TEtatCanvas& etat, int x0, int y0, int x1, int y1) {
    if (b.Vide()) return;
    QImage image = VueImage(b);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(CouleurQt(etat.CouleurCrayon), etat.EpaisseurCrayon, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawLine(QLineF(x0, y0, x1, y1));
}

// Whether a pixel belongs to the ellipse inscribed in a W x H box, its centre offset from
// the box centre given doubled (X2, Y2) so that it stays whole. The pixel centre must lie
// inside the ellipse; the middle row and column always belong, so that even a thin box is
// touched on all four sides, as the bounding box promises.
bool DansEllipse(std::int64_t X2, std::int64_t Y2, std::int64_t W, std::int64_t H) {
    if (X2 >= -1 && X2 <= 1) return true;
    if (Y2 >= -1 && Y2 <= 1) return true;
    constexpr std::int64_t limiteExacte = std::int64_t{1} << 31;
    if (W < limiteExacte && H < limiteExacte) { // exact: every product fits in 125 bits
        using U = unsigned __int128;
        const U x2 = static_cast<U>(X2 < 0 ? -X2 : X2), y2 = static_cast<U>(Y2 < 0 ? -Y2 : Y2);
        const U w = static_cast<U>(W), h = static_cast<U>(H);
        return x2 * x2 * h * h + y2 * y2 * w * w <= w * w * h * h;
    }
    const long double fx = static_cast<long double>(X2) / W, fy = static_cast<long double>(Y2) / H;
    return fx * fx + fy * fy <= 1.0L;
}

// The classic diagonal cross-hatch, an 8 x 8 tile anchored at the bitmap's (0, 0): the
// columns of row y that it covers, x = y and x = 7 - y modulo 8.
std::array<int, 2> ColonnesDeHachure(int y) {
    return {y & 7, (7 - y) & 7};
}

} // namespace

void PixelsLigneFine(int largeur, int hauteur, int x0, int y0, int x1, int y1,
                     const std::function<void(int x, int y)>& pixel) {
    ParcourirLigneFine(largeur, hauteur, x0, y0, x1, y1, pixel);
}

void TCanvas::MoveTo(int x, int y) {
    Etat().CrayonX = x;
    Etat().CrayonY = y;
}

void TCanvas::LineTo(int x, int y) {
    TEtatCanvas& e = Etat();
    if (e.EpaisseurCrayon <= 1)
        LigneFine(b_, e.CrayonX, e.CrayonY, x, y, e.CouleurCrayon);
    else
        LigneEpaisse(b_, e, e.CrayonX, e.CrayonY, x, y);
    MoveTo(x, y);
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
    if (r <= l || b <= t || b_.Vide()) return; // an empty box draws nothing
    const TEtatCanvas& e = Etat();
    const std::int64_t W = static_cast<std::int64_t>(r) - l, H = static_cast<std::int64_t>(b) - t;
    const std::int64_t sommeX = static_cast<std::int64_t>(l) + r;
    const std::int64_t sommeY = static_cast<std::int64_t>(t) + b;
    // Each row of the box holds one run of inside pixels around the middle column (which
    // always belongs), the shape being convex: found by halving, so that a circle far larger
    // than the bitmap costs a few steps a row.
    const std::int64_t milieu = DivisionPlancher(sommeX - 1, 2);
    struct TRangee { // inside pixels [debut, fin]; none on a row outside the box
        std::int64_t debut = std::numeric_limits<std::int64_t>::max();
        std::int64_t fin = std::numeric_limits<std::int64_t>::min();
    };
    auto rangee = [&](std::int64_t y) {
        TRangee p;
        if (y < t || y >= b) return p;
        const std::int64_t Y2 = 2 * y + 1 - sommeY;
        auto dedans = [&](std::int64_t x) { return DansEllipse(2 * x + 1 - sommeX, Y2, W, H); };
        p.debut = PremierVrai(l, milieu, dedans);
        p.fin = sommeX - 1 - p.debut; // the run is symmetric about the box's middle
        return p;
    };
    const std::int64_t x0 = std::max(l, 0), x1 = std::min<std::int64_t>(r, b_.Width());
    const int y0 = std::max(t, 0), y1 = static_cast<int>(std::min<std::int64_t>(b, b_.Height()));
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t crayon = TBitmap::Stocke(e.CouleurCrayon);
    const std::uint32_t pinceau = TBitmap::Stocke(e.CouleurPinceau);
    TRangee dessus = rangee(y0 - 1), ici = rangee(y0);
    for (int y = y0; y < y1; ++y) {
        const TRangee dessous = rangee(static_cast<std::int64_t>(y) + 1);
        // The inside pixels whose four neighbours are inside too take the brush; the others
        // of the run are the outline.
        const std::int64_t a = std::max({ici.debut + 1, dessus.debut, dessous.debut});
        const std::int64_t z = std::min({ici.fin - 1, dessus.fin, dessous.fin});
        std::uint32_t* ligne = b_.Ligne(y);
        auto peindre = [&](std::int64_t de, std::int64_t jusque, std::uint32_t c) {
            de = std::max(de, x0), jusque = std::min(jusque, x1 - 1);
            if (de <= jusque) std::fill(ligne + de, ligne + jusque + 1, c);
        };
        if (a > z) {
            peindre(ici.debut, ici.fin, crayon);
        } else {
            peindre(ici.debut, a - 1, crayon);
            peindre(z + 1, ici.fin, crayon);
            if (e.StylePinceau == TBrushStyle::bsSolid) {
                peindre(a, z, pinceau);
            } else if (e.StylePinceau == TBrushStyle::bsDiagCross) {
                // The gaps keep what was there.
                const std::int64_t de = std::max(a, x0), jusque = std::min(z, x1 - 1);
                for (const int reste : ColonnesDeHachure(y))
                    for (std::int64_t x = de + ((reste - de) & 7); x <= jusque; x += 8)
                        ligne[x] = pinceau;
            }
        }
        dessus = ici;
        ici = dessous;
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& source) {
    const std::int64_t x0 = std::max<std::int64_t>(0, x), y0 = std::max<std::int64_t>(0, y);
    const std::int64_t x1 =
        std::min<std::int64_t>(b_.Width(), static_cast<std::int64_t>(x) + source.Width());
    const std::int64_t y1 =
        std::min<std::int64_t>(b_.Height(), static_cast<std::int64_t>(y) + source.Height());
    if (x0 >= x1 || y0 >= y1) return;
    for (std::int64_t ly = y0; ly < y1; ++ly) {
        const std::uint32_t* depuis = source.Ligne(static_cast<int>(ly - y)) + (x0 - x);
        std::copy_n(depuis, x1 - x0, b_.Ligne(static_cast<int>(ly)) + x0);
    }
}
