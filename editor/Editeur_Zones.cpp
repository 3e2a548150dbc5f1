// The workshop's zone map: outlines replaced by the terrains they separate; checkpoint lines
// carried to the walls of their road.
#include "Editeur_Zones.h"

#include "Canvas.h"
#include "Editeur_Piste.h"
#include "ImageEcriture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr TCouleur Falaise = 25500;

bool EstCouleurCheckpoint(TCouleur c) {
    return std::any_of(CouleursCheckpoints.begin(), CouleursCheckpoints.end(),
                       [c](const TCouleurCheckpoint& k) { return k.Couleur == c; });
}

// For every black pixel, the distance (in 8-connected steps through black pixels) to the
// nearest pixel of a colour that `source` takes, and that colour. INT_MAX where none is
// reached.
struct TChamp {
    std::vector<int> Distance;
    std::vector<TCouleur> Couleur;
};

template <class Source> TChamp Propager(const TBitmap& d, Source source) {
    const int l = d.Width(), h = d.Height();
    const std::size_t n = static_cast<std::size_t>(l) * static_cast<std::size_t>(h);
    TChamp champ{std::vector<int>(n, INT_MAX), std::vector<TCouleur>(n, clNoir)};
    std::vector<int> file;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x) {
            if (d.Pixel(x, y) != clNoir) continue;
            // The first neighbour that the source takes, in a fixed order: the result does
            // not depend on anything but the drawing.
            for (int dy = -1; dy <= 1 && champ.Distance[static_cast<std::size_t>(y) * l + x] > 1;
                 ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const TCouleur c = d.Pixel(x + dx, y + dy);
                    if (c == clInvalide || c == clNoir || !source(c)) continue;
                    const std::size_t i = static_cast<std::size_t>(y) * l + x;
                    champ.Distance[i] = 1;
                    champ.Couleur[i] = c;
                    file.push_back(y * l + x);
                    break;
                }
        }
    for (std::size_t tete = 0; tete < file.size(); ++tete) {
        const int i = file[tete];
        const int x = i % l, y = i / l;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int vx = x + dx, vy = y + dy;
                if (vx < 0 || vy < 0 || vx >= l || vy >= h || d.Pixel(vx, vy) != clNoir) continue;
                const std::size_t v = static_cast<std::size_t>(vy) * l + vx;
                if (champ.Distance[v] != INT_MAX) continue;
                champ.Distance[v] = champ.Distance[static_cast<std::size_t>(i)] + 1;
                champ.Couleur[v] = champ.Couleur[static_cast<std::size_t>(i)];
                file.push_back(vy * l + vx);
            }
    }
    return champ;
}

// How much farther than the nearest region a region may lie and still count as one that
// an outline pixel separates: the far side of a 2-pixel outline is 1 or 2 steps farther
// than the near one, and strokes drawn over one another make thicker outlines.
constexpr int MargeContour = 2;

bool Dedans(const TBitmap& b, TPoint p) {
    return p.X >= 0 && p.Y >= 0 && p.X < b.Width() && p.Y < b.Height();
}

// The mask of a 4-pixel round-capped line from a to b.
TBitmap Trait(int l, int h, TSegment s) {
    TBitmap masque(l, h, clBlanc);
    TCanvas canvas(masque);
    canvas.Etat().CouleurCrayon = clNoir;
    canvas.Etat().EpaisseurCrayon = LargeurCheckpoint;
    canvas.MoveTo(s.A.X, s.A.Y);
    canvas.LineTo(s.B.X, s.B.Y);
    return masque;
}

TPoint Prolonger(const TBitmap& zones, TPoint depuis, TPoint bout) {
    if (!Dedans(zones, bout) || EstObstacle(zones.Pixel(bout.X, bout.Y))) return bout;
    const double dx = bout.X - depuis.X, dy = bout.Y - depuis.Y;
    const double longueur = std::hypot(dx, dy);
    if (longueur == 0) return bout;
    const auto a = [&](double t) {
        return Point(bout.X + static_cast<int>(std::lround(t * dx / longueur)),
                     bout.Y + static_cast<int>(std::lround(t * dy / longueur)));
    };
    for (int t = 1; t <= ProlongementCheckpoint; ++t) {
        const TPoint p = a(t);
        if (!Dedans(zones, p)) return a(t - 1); // the board's edge: the last pixel on it
        if (EstObstacle(zones.Pixel(p.X, p.Y))) return a(t + LargeurCheckpoint);
    }
    return bout;
}

} // namespace

bool EstObstacle(TCouleur c) {
    return c == Falaise || c == CouleurCube(Falaise);
}

TBitmap CarteDesZones(const TBitmap& dessin) {
    const TChamp proche = Propager(dessin, [](TCouleur) { return true; });
    const TChamp obstacle = Propager(dessin, EstObstacle);
    const TChamp ligne = Propager(dessin, EstCouleurCheckpoint);
    TBitmap zones = dessin;
    const int l = dessin.Width();
    for (int y = 0; y < dessin.Height(); ++y)
        for (int x = 0; x < l; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * l + x;
            if (dessin.Pixel(x, y) != clNoir || proche.Distance[i] == INT_MAX) continue;
            const int limite = proche.Distance[i] + MargeContour;
            const TChamp& gagnant = obstacle.Distance[i] <= limite ? obstacle
                                    : ligne.Distance[i] <= limite  ? ligne
                                                                   : proche;
            zones.SetPixel(x, y, gagnant.Couleur[i]);
        }
    return zones;
}

TSegment ProlongerCheckpoint(const TBitmap& zones, TPoint a, TPoint b) {
    return {Prolonger(zones, b, a), Prolonger(zones, a, b)};
}

void PeindreCheckpoint(TBitmap& dessin, const TBitmap& zones, TSegment ligne, TSegment trace,
                       TCouleur couleur) {
    const int l = dessin.Width(), h = dessin.Height();
    const TBitmap bande = Trait(l, h, ligne);
    const TBitmap graines = Trait(l, h, trace);
    const auto libre = [&](int x, int y) {
        return bande.Pixel(x, y) == clNoir && !EstObstacle(zones.Pixel(x, y));
    };
    // Breadth first, 4-connected, over the band's free pixels from those of the line drawn:
    // a step never passes between two obstacle pixels that touch by a corner.
    std::vector<bool> vu(static_cast<std::size_t>(l) * h, false);
    std::vector<TPoint> file;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            if (graines.Pixel(x, y) == clNoir && libre(x, y)) {
                vu[static_cast<std::size_t>(y) * l + x] = true;
                file.push_back(Point(x, y));
            }
    for (std::size_t tete = 0; tete < file.size(); ++tete) {
        const TPoint p = file[tete];
        for (const TPoint v :
             {Point(p.X + 1, p.Y), Point(p.X - 1, p.Y), Point(p.X, p.Y + 1), Point(p.X, p.Y - 1)}) {
            if (!Dedans(dessin, v) || !libre(v.X, v.Y)) continue;
            const std::size_t i = static_cast<std::size_t>(v.Y) * l + v.X;
            if (vu[i]) continue;
            vu[i] = true;
            file.push_back(v);
        }
    }
    for (const TPoint p : file)
        if (dessin.Pixel(p.X, p.Y) != clNoir) dessin.SetPixel(p.X, p.Y, couleur);
}
