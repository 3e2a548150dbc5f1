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

// The black pixels of a drawing, numbered: the fields below are kept for them alone.
struct TNoirs {
    std::vector<int> Numero; // a pixel's number among the black ones, -1 for others
    std::vector<int> Pixels; // the black pixels' indices, row by row
};

TNoirs Noirs(const TBitmap& d) {
    TNoirs noirs{std::vector<int>(static_cast<std::size_t>(d.Width()) * d.Height(), -1), {}};
    for (int y = 0; y < d.Height(); ++y) {
        const std::uint32_t* ligne = d.Ligne(y);
        for (int x = 0; x < d.Width(); ++x)
            if (ligne[x] == TBitmap::Stocke(clNoir)) {
                noirs.Numero[static_cast<std::size_t>(y) * d.Width() + x] =
                    static_cast<int>(noirs.Pixels.size());
                noirs.Pixels.push_back(y * d.Width() + x);
            }
    }
    return noirs;
}

// For every black pixel (by its number), the distance in 8-connected steps through black
// pixels to the nearest pixel of a colour that `source` takes, and that colour; INT_MAX
// where none is reached.
struct TChamp {
    std::vector<int> Distance;
    std::vector<TCouleur> Couleur;
};

template <class Source> TChamp Propager(const TBitmap& d, const TNoirs& noirs, Source source) {
    const int l = d.Width(), h = d.Height();
    const std::size_t n = noirs.Pixels.size();
    TChamp champ{std::vector<int>(n, INT_MAX), std::vector<TCouleur>(n, clNoir)};
    std::vector<int> file; // black pixels' numbers
    for (std::size_t k = 0; k < n; ++k) {
        const int x = noirs.Pixels[k] % l, y = noirs.Pixels[k] / l;
        // The first neighbour that the source takes, in a fixed order: the result depends
        // on nothing but the drawing.
        for (int dy = -1; dy <= 1 && champ.Distance[k] > 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const TCouleur c = d.Pixel(x + dx, y + dy);
                if (c == clInvalide || c == clNoir || !source(c)) continue;
                champ.Distance[k] = 1;
                champ.Couleur[k] = c;
                file.push_back(static_cast<int>(k));
                break;
            }
    }
    for (std::size_t tete = 0; tete < file.size(); ++tete) {
        const auto k = static_cast<std::size_t>(file[tete]);
        const int x = noirs.Pixels[k] % l, y = noirs.Pixels[k] / l;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int vx = x + dx, vy = y + dy;
                if (vx < 0 || vy < 0 || vx >= l || vy >= h) continue;
                const int v = noirs.Numero[static_cast<std::size_t>(vy) * l + vx];
                if (v < 0 || champ.Distance[static_cast<std::size_t>(v)] != INT_MAX) continue;
                champ.Distance[static_cast<std::size_t>(v)] = champ.Distance[k] + 1;
                champ.Couleur[static_cast<std::size_t>(v)] = champ.Couleur[k];
                file.push_back(v);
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
    const TNoirs noirs = Noirs(dessin);
    const TChamp proche = Propager(dessin, noirs, [](TCouleur) { return true; });
    const TChamp obstacle = Propager(dessin, noirs, EstObstacle);
    const TChamp ligne = Propager(dessin, noirs, EstCouleurCheckpoint);
    TBitmap zones = dessin;
    const int l = dessin.Width();
    for (std::size_t k = 0; k < noirs.Pixels.size(); ++k) {
        if (proche.Distance[k] == INT_MAX) continue;
        const int limite = proche.Distance[k] + MargeContour;
        const TChamp& gagnant = obstacle.Distance[k] <= limite ? obstacle
                                : ligne.Distance[k] <= limite  ? ligne
                                                               : proche;
        zones.SetPixel(noirs.Pixels[k] % l, noirs.Pixels[k] / l, gagnant.Couleur[k]);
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
