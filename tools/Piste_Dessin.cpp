// Drawing a generated track: terrain of each pixel, then its picture and its zone map.
#include "Piste_Dessin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

// Turns a track description into a picture, a zone map, eight start positions and the text of the
// track file. DessinerPiste projects the pixels onto the centre line, converts checkpoints, finish
// line and traps to arc lengths, and gathers them in one TPlan. Classer then gives each pixel a
// terrain and perhaps a checkpoint number, and BarrerLaRoute completes checkpoint lines that miss
// a barrier. Colouring must wait for both passes, since CouleurPixel and CouleurZone read the
// finished plan. Stands and trees are painted last, on the picture alone, so the zone map ignores
// them.
enum class TTerrain { Route, Huile, Herbe, Sable, Barriere, Exterieur, Rive, Eau };

struct TRgb {
    double r = 0, g = 0, b = 0;
};

TRgb Melanger(TRgb a, TRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Channels may leave 0..255 here; VersCouleur clamps them once, at the end, so that chained
// adjustments lose nothing in between.
TRgb Eclaircir(TRgb c, double delta) {
    return {c.r + delta, c.g + delta, c.b + delta};
}
TRgb Assombrir(TRgb c, double facteur) {
    return {c.r * facteur, c.g * facteur, c.b * facteur};
}

// Red goes in the low byte and blue in the third: the kerb red {206, 38, 36} becomes 0x2426CE.
// Rounding comes before the clamp.
TCouleur VersCouleur(TRgb c) {
    const auto canal = [](double v) {
        return static_cast<TCouleur>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    return canal(c.r) | canal(c.g) << 8 | canal(c.b) << 16;
}
// Inverse of VersCouleur for whole channel values; the tree shadows use it to darken what the
// picture already holds.
TRgb DepuisCouleur(TCouleur c) {
    return {static_cast<double>(c & 0xFF), static_cast<double>((c >> 8) & 0xFF),
            static_cast<double>((c >> 16) & 0xFF)};
}

// Deterministic noise, so that the generator always writes the same files.
std::uint32_t Hacher(int x, int y, unsigned graine) {
    // Unsigned arithmetic wraps on overflow, so the hash is well defined for large or negative
    // coordinates and the same on every platform.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + graine * 2246822519u;
    // The shifts fold high bits into the low ones, which matters because Bruit keeps only the low
    // 16.
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// The result runs from 0 to 1, both included, so callers subtract 0.5 to get a variation centred
// on zero.
double Bruit(int x, int y, unsigned graine) {
    return (Hacher(x, y, graine) & 0xFFFF) / 65535.0;
}
// Value noise, smooth over cells of `echelle` pixels.
double BruitLisse(double x, double y, double echelle, unsigned graine) {
    const double fx = x / echelle, fy = y / echelle;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double u = fx - ix, v = fy - iy;
    // These weights have zero slope at both ends of a cell, so no crease shows where two cells
    // meet. A quarter of the way across, the weight is 0.156 rather than 0.25.
    const double su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const double a = Bruit(ix, iy, graine), b = Bruit(ix + 1, iy, graine),
                 c = Bruit(ix, iy + 1, graine), d = Bruit(ix + 1, iy + 1, graine);
    return (a + (b - a) * su) * (1 - sv) + (c + (d - c) * su) * sv;
}

// A simple generator of its own: std::mt19937's distributions differ between libraries.
class TTirage {
  public:
    // A zero state would stay zero for ever under the shifts below; the + 1 makes seed 0 start
    // from 1.
    explicit TTirage(unsigned graine) : etat_(graine * 2654435761u + 1u) {}
    double Uniforme(double a, double b) {
        etat_ ^= etat_ << 13;
        etat_ ^= etat_ >> 17;
        etat_ ^= etat_ << 5;
        // 24 bits over 2^24 stay below 1, so b itself is never drawn. DessinerArbres relies on
        // this to keep its indices inside the picture.
        return a + (b - a) * ((etat_ & 0xFFFFFF) / 16777216.0);
    }

  private:
    std::uint32_t etat_;
};

// A trap in road coordinates: arc length of its middle, half length along the road, depth past the
// usual verge, and side as the sign of a lateral offset (1 right, -1 left).
struct TBacPlace {
    double s, demi, profondeur;
    int cote;
};

// Shared state of all the passes. It keeps a reference to the description, which must outlive it.
// The fields champ, terrain, checkpoint and profondeurEau are parallel, one entry per pixel,
// addressed through Indice.
struct TPlan {
    const TDescriptionPiste& piste;
    TLigneCentrale ligne;
    std::vector<TProjection> champ;
    std::vector<double> sCheckpoints; // lap order, the finish line last
    std::vector<TBacPlace> bacs;
    std::vector<TTerrain> terrain;
    std::vector<int> checkpoint; // 1..N, 0 for none
    std::vector<double> profondeurEau;
    std::array<TVecteur, 8> grille{}; // start slots as (arc length, lateral)
};

// Row by row, the order in which ProjeterPlateau fills champ. There is no bounds check, so callers
// test x and y first: x = -1 would give the last pixel of the previous row.
std::size_t Indice(int x, int y) {
    return static_cast<std::size_t>(y) * LargeurPiste + static_cast<std::size_t>(x);
}

// Outer edge of the verge at (s, lateral): the usual width, pushed out by a sand trap.
double BordVerge(const TPlan& plan, double s, double lateral, bool* dansBac) {
    double bord = plan.piste.demiLargeur + plan.piste.verge;
    *dansBac = false;
    // Where traps overlap on one side, the deepest sets the edge, because each can only push it
    // outwards.
    for (const TBacPlace& bac : plan.bacs) {
        if ((lateral >= 0 ? 1 : -1) != bac.cote) continue;
        // Ecart takes the shorter way round the loop, so a trap that straddles arc length 0 still
        // works.
        const double e = std::abs(plan.ligne.Ecart(bac.s, s));
        if (e >= bac.demi) continue;
        *dansBac = true;
        const double u = e / bac.demi;
        // The outline is half an ellipse, full depth in the middle and none at the ends. A trap 20
        // pixels deep still adds about 17.3 halfway along, at u = 0.5.
        bord = std::max(bord, plan.piste.demiLargeur + plan.piste.verge +
                                  bac.profondeur * std::sqrt(1 - u * u));
    }
    return bord;
}

// How far outside the lake a point lies (negative inside), about in pixels.
double DistanceLac(const TDescriptionPiste& piste, double x, double y) {
    // Without a lake this large value is returned, so every point counts as far from water.
    double plusPres = 1e9;
    for (const TEllipse& lac : piste.lacs) {
        const double dx = (x - lac.centre.x) / lac.rx, dy = (y - lac.centre.y) / lac.ry;
        // Exact for a circle, only an estimate for an ellipse: with rx 60 and ry 30, a point 90
        // pixels to the right of the centre gives (1.5 - 1) * 30 = 15, though the shore is 30
        // away. Both radii must be non-zero, as they divide above.
        plusPres =
            std::min(plusPres, (std::sqrt(dx * dx + dy * dy) - 1) * std::min(lac.rx, lac.ry));
    }
    return plusPres;
}

bool DansFlaque(const TDescriptionPiste& piste, double x, double y) {
    for (const TFlaqueHuile& f : piste.flaques) {
        // Three overlapping discs: an irregular patch rather than a perfect circle.
        const double r = f.rayon;
        const TVecteur centres[3] = {f.centre,
                                     {f.centre.x + 0.7 * r, f.centre.y + 0.3 * r},
                                     {f.centre.x - 0.5 * r, f.centre.y + 0.5 * r}};
        const double rayons[3] = {r, 0.65 * r, 0.55 * r};
        for (int i = 0; i < 3; ++i)
            if (std::hypot(x - centres[i].x, y - centres[i].y) <= rayons[i]) return true;
    }
    return false;
}

// Needs champ, sCheckpoints and bacs filled in; it resets and fills the three other per-pixel
// arrays.
void Classer(TPlan& plan) {
    const TDescriptionPiste& piste = plan.piste;
    const double W = piste.demiLargeur;
    plan.terrain.assign(static_cast<std::size_t>(LargeurPiste) * HauteurPiste, TTerrain::Exterieur);
    plan.checkpoint.assign(plan.terrain.size(), 0);
    plan.profondeurEau.assign(plan.terrain.size(), 0.0);
    for (int y = 0; y < HauteurPiste; ++y)
        for (int x = 0; x < LargeurPiste; ++x) {
            const std::size_t i = Indice(x, y);
            const TProjection& p = plan.champ[i];
            bool dansBac = false;
            const double bord = BordVerge(plan, p.abscisse, p.lateral, &dansBac);
            TTerrain t;
            // The bands are tested from the centre line outwards and the first match wins, so oil
            // never spills past the road. With half width 40, verge 22 and no trap: road to 40,
            // grass to 62, barrier to 65, then outside. In a trap, sand starts 4 pixels off the
            // road, leaving a strip of grass.
            if (p.distance <= W)
                t = DansFlaque(piste, x, y) ? TTerrain::Huile : TTerrain::Route;
            else if (p.distance <= bord)
                t = dansBac && p.distance > W + 4 ? TTerrain::Sable : TTerrain::Herbe;
            else if (p.distance <= bord + 3)
                t = TTerrain::Barriere;
            else {
                t = TTerrain::Exterieur;
                // The lake keeps clear of the barrier, so that it never touches the verge.
                const double lac = DistanceLac(piste, x, y);
                if (p.distance > bord + 8) {
                    // Depth is stored as a positive number of pixels from the shore, for the
                    // water's shading. The shore itself is a ring about 5 pixels wide around the
                    // lake.
                    if (lac < 0) {
                        t = TTerrain::Eau;
                        plan.profondeurEau[i] = -lac;
                    } else if (lac < 5)
                        t = TTerrain::Rive;
                }
            }
            plan.terrain[i] = t;
            // A checkpoint spans the road and its verges up to the barrier, so that a car
            // that runs wide still crosses it.
            if (p.distance <= bord) {
                const std::size_t n = plan.sCheckpoints.size();
                for (std::size_t k = 0; k < n; ++k) {
                    // Half widths along the road: the finish line, last in the list, is about 10
                    // pixels thick and the others about 7.
                    const double demi = k + 1 == n ? 5.0 : 3.5;
                    // No early exit: where two lines overlap, the later one in lap order takes the
                    // pixel.
                    if (std::abs(plan.ligne.Ecart(plan.sCheckpoints[k], p.abscisse)) <= demi)
                        plan.checkpoint[i] = static_cast<int>(k) + 1;
                }
            }
        }
}

// Where a checkpoint thins out (inside a tight bend, where pixels' nearest centre-line
// points spread apart), it may stop short of the barrier, and a car could pass beside it:
// such a line also gets a straight band across the road at its place, as wide as the
// line, from the centre line out to the barriers on both sides (spread over the road and
// its verges only, so never past a barrier onto another stretch).
void BarrerLaRoute(TPlan& plan) {
    // Must run after Classer, whose terrain it reads and whose checkpoint numbers it extends.
    const std::size_t n = plan.sCheckpoints.size();
    const auto libre = [&](int x, int y) {
        // Outside the picture counts as closed, so a line that runs to the picture's edge counts
        // as meeting a barrier there.
        if (x < 0 || y < 0 || x >= LargeurPiste || y >= HauteurPiste) return false;
        const TTerrain t = plan.terrain[Indice(x, y)];
        return t == TTerrain::Route || t == TTerrain::Huile || t == TTerrain::Herbe ||
               t == TTerrain::Sable;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double demi = k + 1 == n ? 5.0 : 3.5;
        // A line that meets the barrier on both sides of the road already bars it.
        bool gauche = false, droite = false;
        for (int y = 0; y < HauteurPiste; ++y)
            for (int x = 0; x < LargeurPiste; ++x) {
                if (plan.checkpoint[Indice(x, y)] != static_cast<int>(k) + 1) continue;
                const bool auBord =
                    !libre(x + 1, y) || !libre(x - 1, y) || !libre(x, y + 1) || !libre(x, y - 1);
                // Only pixels of the line that touch closed ground matter; the sign of their
                // lateral offset tells which side of the road is barred.
                if (!auBord) continue;
                (plan.champ[Indice(x, y)].lateral < 0 ? gauche : droite) = true;
            }
        if (gauche && droite) continue;
        const TVecteur c = plan.ligne.PointA(plan.sCheckpoints[k]);
        const TVecteur t = plan.ligne.TangenteA(plan.sCheckpoints[k]);
        const auto dansBande = [&](int x, int y) {
            // The tangent has unit length, so this is the distance along the road in pixels. The
            // band has no limit across the road; the barriers stop the fill.
            return std::abs((x - c.x) * t.x + (y - c.y) * t.y) <= demi;
        };
        const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
        // The fill starts from the centre line, so a centre pixel that is not open ground leaves
        // this line as it is.
        if (!libre(x0, y0)) continue;
        std::vector<bool> vu(plan.terrain.size(), false);
        // The vector serves as a queue: tete advances while new pixels are added at the end, and
        // the fill stops when it catches up.
        std::vector<std::pair<int, int>> file{{x0, y0}};
        vu[Indice(x0, y0)] = true;
        for (std::size_t tete = 0; tete < file.size(); ++tete) {
            // A copy, not a reference: push_back below may move the vector's contents while x and
            // y are still in use.
            const auto [x, y] = file[tete];
            // A pixel of another checkpoint keeps its number, but the fill still passes through it
            // to reach the barrier beyond.
            if (plan.checkpoint[Indice(x, y)] == 0)
                plan.checkpoint[Indice(x, y)] = static_cast<int>(k) + 1;
            // Four neighbours only: diagonal steps could slip through a thin slanting barrier.
            for (const auto& [vx, vy] : {std::pair{x + 1, y}, std::pair{x - 1, y},
                                         std::pair{x, y + 1}, std::pair{x, y - 1}}) {
                if (!libre(vx, vy) || !dansBande(vx, vy) || vu[Indice(vx, vy)]) continue;
                // Marked when queued rather than when read, so that a pixel reached from several
                // neighbours enters the queue once.
                vu[Indice(vx, vy)] = true;
                file.push_back({vx, vy});
            }
        }
    }
}

TCouleur CouleurZone(const TPlan& plan, const TCouleursTerrain& c, std::size_t i) {
    // A checkpoint hides the terrain under it, oil and sand included. Numbers start at 1 and the
    // palette at 0, and its eight colours limit a track to eight lines with the finish.
    if (plan.checkpoint[i] > 0)
        return CouleursCheckpoints[static_cast<std::size_t>(plan.checkpoint[i] - 1)];
    switch (plan.terrain[i]) {
    case TTerrain::Route:
        return c.route;
    case TTerrain::Huile:
        return c.huile;
    case TTerrain::Herbe:
        return c.herbe;
    case TTerrain::Sable:
        return c.sable;
    case TTerrain::Eau:
        return CouleurEau;
    // Barrier, outside ground and shore share one colour, so the zone map does not tell them
    // apart.
    default:
        return c.falaise;
    }
}

// The road surface with its markings: kerbs on bends, edge lines, the chequered finish
// line, the start grid and the sector lines.
TRgb CouleurRoute(const TPlan& plan, int x, int y, const TProjection& p) {
    // The markings are tested in order of priority and the first match returns: kerb, edge line,
    // finish line, grid, sector lines. Moving a block changes what shows where they cross.
    const double W = plan.piste.demiLargeur;
    const TLigneCentrale& l = plan.ligne;
    TRgb c = Eclaircir({80, 82, 86},
                       (Bruit(x, y, 11) - 0.5) * 10 + (BruitLisse(x, y, 24, 12) - 0.5) * 8);
    // Kerbs where the road bends, red and white stripes; a white edge line elsewhere.
    const bool virage = std::abs(l.CourbureA(p.abscisse)) > 1.0 / 150.0;
    if (virage && p.distance > W - 7) {
        // Stripes are measured in arc length, so they follow the bend: 0 to 9 is red, 9 to 18
        // white.
        const bool rouge = static_cast<long>(std::floor(p.abscisse / 9.0)) % 2 == 0;
        c = rouge ? TRgb{206, 38, 36} : TRgb{238, 238, 234};
        if (p.distance > W - 1) c = Assombrir(c, 0.8);
        return c;
    }
    if (p.distance > W - 4 && p.distance <= W - 1.5) return {232, 232, 228};

    const double eArrivee = l.Ecart(plan.sCheckpoints.back(), p.abscisse);
    if (std::abs(eArrivee) < 6) {
        // Two rows of squares, 6 pixels each, before and after the line. With W = 40, a pixel at
        // eArrivee = -2 and lateral 10 has i = 0 and j = 8; the even sum makes it black.
        const long i = static_cast<long>(std::floor((eArrivee + 6) / 6));
        const long j = static_cast<long>(std::floor((p.lateral + W) / 6));
        return (i + j) % 2 == 0 ? TRgb{20, 20, 20} : TRgb{240, 240, 240};
    }
    for (const TVecteur& case_ : plan.grille) {
        // Positive e lies ahead of the slot. The test below draws a bar across 6 to 8 pixels ahead
        // and two side lines from -2 to 8, so the box is open at the back.
        const double e = l.Ecart(case_.x, p.abscisse), t = std::abs(p.lateral - case_.y);
        if ((e >= 6 && e <= 8 && t <= 9.5) || (t >= 8 && t <= 9.5 && e >= -2 && e <= 8))
            return {236, 236, 232};
    }
    // The last entry is left out because the finish line has its own pattern.
    for (std::size_t k = 0; k + 1 < plan.sCheckpoints.size(); ++k) {
        const double e = l.Ecart(plan.sCheckpoints[k], p.abscisse);
        const bool tiret = static_cast<long>(std::floor((p.lateral + W) / 5)) % 2 == 0;
        // Stopping 7 pixels short of the road's edge keeps the dashes off the strip where kerbs
        // and edge lines go.
        if (std::abs(e) <= 1.0 && p.distance <= W - 7 && tiret)
            return Melanger(c, {240, 240, 240}, 0.6);
    }
    return c;
}

TRgb CouleurPixel(const TPlan& plan, int x, int y) {
    const std::size_t i = Indice(x, y);
    const TProjection& p = plan.champ[i];
    const double W = plan.piste.demiLargeur;
    switch (plan.terrain[i]) {
    case TTerrain::Route:
        return CouleurRoute(plan, x, y, p);
    case TTerrain::Huile: {
        const double n = BruitLisse(x, y, 5, 21);
        // The same noise sets the base tint and the sheen, so the sheen falls on the lightest
        // spots; its weight goes up to 0.66.
        TRgb c = Melanger({24, 22, 22}, {44, 40, 46}, n);
        if (n > 0.78) // the rainbow sheen of oil on asphalt
            c = Melanger(c, {70, 52, 96}, (n - 0.78) * 3);
        return c;
    }
    case TTerrain::Herbe:
    case TTerrain::Sable: {
        TRgb c;
        if (plan.terrain[i] == TTerrain::Sable)
            c = Eclaircir({226, 204, 150}, (Bruit(x, y, 31) - 0.5) * 26);
        else {
            // Grouping x + y by 18 makes the stripes diagonal and independent of the road's
            // direction.
            const bool bande = ((x + y) / 18) % 2 == 0; // mowing stripes
            c = Eclaircir(bande ? TRgb{80, 162, 64} : TRgb{70, 148, 56},
                          (Bruit(x, y, 32) - 0.5) * 10);
        }
        // Sector boards beside the road, in the colour of the checkpoint's zone.
        for (std::size_t k = 0; k + 1 < plan.sCheckpoints.size(); ++k) {
            const double e = std::abs(plan.ligne.Ecart(plan.sCheckpoints[k], p.abscisse));
            // The coloured panel is tested before the larger white one, which leaves a white frame
            // around it. In the other order the white would cover it. Distance has no sign, so a
            // board stands on each side.
            if (e <= 2.5 && p.distance >= W + 3.5 && p.distance <= W + 9)
                return DepuisCouleur(CouleursCheckpoints[k]);
            if (e <= 4 && p.distance >= W + 2 && p.distance <= W + 10.5) return {245, 245, 245};
        }
        return c;
    }
    case TTerrain::Barriere: {
        bool dansBac = false;
        // Position across the barrier, from 0 at the verge to 3 outside. BordVerge gets the same
        // arguments as in Classer, so the dark edges and pale middle follow the trap's curve.
        const double u = p.distance - BordVerge(plan, p.abscisse, p.lateral, &dansBac);
        if (u < 0.9 || u > 2.3) return {70, 70, 76};
        return {222, 222, 228};
    }
    case TTerrain::Rive:
        return Eclaircir({206, 190, 146}, (Bruit(x, y, 41) - 0.5) * 20);
    case TTerrain::Eau: {
        // Water darkens with distance from the shore and is darkest from 30 pixels in; 15 pixels
        // gives an even mix.
        const double profondeur = std::min(plan.profondeurEau[i] / 30.0, 1.0);
        TRgb c = Melanger({96, 168, 212}, {34, 84, 158}, profondeur);
        // Tripling y flattens the noise cells to 9 pixels wide by 3 high, which reads as
        // horizontal ripples.
        const double vague = BruitLisse(x * 1.0, y * 3.0, 9, 42);
        if (vague > 0.7) c = Eclaircir(c, (vague - 0.7) * 60);
        return c;
    }
    case TTerrain::Exterieur:
        break;
    }
    return Eclaircir({50, 108, 44},
                     (BruitLisse(x, y, 14, 51) - 0.5) * 22 + (Bruit(x, y, 52) - 0.5) * 10);
}

void DessinerTribunes(const TPlan& plan, TBitmap& image) {
    for (const TTribune& t : plan.piste.tribunes) {
        for (int y = t.y; y < t.y + t.hauteur; ++y)
            for (int x = t.x; x < t.x + t.largeur; ++x) {
                // The bounds are tested first because Indice needs valid coordinates. The terrain
                // test clips a stand that overlaps a barrier, the shore or the lake instead of
                // painting over it.
                if (x < 0 || y < 0 || x >= LargeurPiste || y >= HauteurPiste ||
                    plan.terrain[Indice(x, y)] != TTerrain::Exterieur)
                    continue;
                const int dx = x - t.x, dy = y - t.y;
                TRgb c;
                // The first match wins: a one-pixel outline, then the roof on rows 1 to 4, then
                // groups of four rows, three of seats and one of steps (dy = 8, 12, ...).
                if (dx == 0 || dy == 0 || dx == t.largeur - 1 || dy == t.hauteur - 1)
                    c = {56, 56, 60};
                else if (dy < 5)
                    c = {168, 170, 180}; // roof
                else if ((dy - 5) % 4 == 3)
                    c = {120, 120, 126}; // steps between rows of seats
                else {
                    // The crowd: seats in the team colours, some taken by spectators.
                    const double n = Bruit(x, y, 61);
                    const TRgb gens[4] = {
                        {230, 200, 60}, {240, 240, 240}, {40, 40, 40}, {200, 120, 90}};
                    // About a third of the seats hold a spectator. A second seed picks the
                    // clothing, so that it does not depend on the draw that filled the seat. Empty
                    // rows alternate: dy 5 to 7 blue, 9 to 11 red.
                    c = n < 0.35 ? gens[Hacher(x, y, 62) % 4]
                                 : ((dy - 5) / 4 % 2 ? TRgb{190, 40, 40} : TRgb{40, 70, 170});
                }
                image.SetPixel(x, y, VersCouleur(c));
            }
    }
}

// Tests the stand's box grown by marge on all sides, so its corners stay square rather than
// rounded.
bool PresDUneTribune(const TDescriptionPiste& piste, double x, double y, double marge) {
    for (const TTribune& t : piste.tribunes)
        if (x > t.x - marge && x < t.x + t.largeur + marge && y > t.y - marge &&
            y < t.y + t.hauteur + marge)
            return true;
    return false;
}

// Trees stand on the ground outside the barriers; each casts a shadow to the lower right.
void DessinerArbres(const TPlan& plan, TBitmap& image) {
    struct TArbre {
        double x, y, r;
    };
    std::vector<TArbre> arbres;
    TTirage tirage(plan.piste.graine);
    // At most 60 attempts per wanted tree: on crowded ground the loop ends with fewer trees
    // instead of running on.
    for (int essai = 0;
         essai < plan.piste.arbres * 60 && static_cast<int>(arbres.size()) < plan.piste.arbres;
         ++essai) {
        // Braces evaluate their items from left to right, so x, y and r take successive draws in a
        // fixed order. Function arguments would not guarantee this, and the same seed could then
        // plant different trees.
        const TArbre a{tirage.Uniforme(6, LargeurPiste - 6), tirage.Uniforme(6, HauteurPiste - 6),
                       tirage.Uniforme(6, 10)};
        const std::size_t i = Indice(static_cast<int>(a.x), static_cast<int>(a.y));
        // The 6-pixel margin keeps this index valid. The margins below include the radius, so that
        // crowns stay clear of the usual barrier, the lake and the stands.
        if (plan.terrain[i] != TTerrain::Exterieur ||
            plan.champ[i].distance < plan.piste.demiLargeur + plan.piste.verge + 3 + a.r ||
            DistanceLac(plan.piste, a.x, a.y) < a.r + 4 ||
            PresDUneTribune(plan.piste, a.x, a.y, a.r + 2))
            continue;
        const bool libre = std::none_of(arbres.begin(), arbres.end(), [&](const TArbre& b) {
            // Crowns may overlap slightly: two trees of radius 10 need only 16 pixels between
            // their centres.
            return std::hypot(a.x - b.x, a.y - b.y) < (a.r + b.r) * 0.8;
        });
        if (libre) arbres.push_back(a);
    }
    // Applied to each painted pixel, since a crown or shadow can still reach a trap's barrier or
    // the picture's edge.
    const auto surSol = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < LargeurPiste && y < HauteurPiste &&
               plan.terrain[Indice(x, y)] == TTerrain::Exterieur;
    };
    // All shadows come before all crowns; in a single loop, a later tree's shadow would darken a
    // crown already drawn. The extra 4 pixels make room for the shadow's offset of 3.
    for (const TArbre& a : arbres)
        for (int y = static_cast<int>(a.y - a.r); y <= static_cast<int>(a.y + a.r + 4); ++y)
            for (int x = static_cast<int>(a.x - a.r); x <= static_cast<int>(a.x + a.r + 4); ++x)
                if (surSol(x, y) && std::hypot(x - a.x - 3, y - a.y - 3) <= a.r)
                    image.SetPixel(x, y,
                                   VersCouleur(Assombrir(DepuisCouleur(image.Pixel(x, y)), 0.62)));
    for (const TArbre& a : arbres)
        for (int y = static_cast<int>(a.y - a.r); y <= static_cast<int>(a.y + a.r); ++y)
            for (int x = static_cast<int>(a.x - a.r); x <= static_cast<int>(a.x + a.r); ++x) {
                const double d = std::hypot(x - a.x, y - a.y);
                if (!surSol(x, y) || d > a.r) continue;
                // The brightest point lies a third of the radius up and to the left, opposite the
                // shadow.
                const double lumiere = std::hypot(x - (a.x - a.r / 3), y - (a.y - a.r / 3)) / a.r;
                TRgb c = Melanger({78, 146, 62}, {30, 88, 36}, lumiere);
                c = Eclaircir(c, (Bruit(x, y, 71) - 0.5) * 18);
                if (d > a.r - 1) c = Assombrir(c, 0.75);
                image.SetPixel(x, y, VersCouleur(c));
            }
}

std::string Hex6(TCouleur c) {
    char texte[16];
    // The digits follow VersCouleur's packing, blue first: the kerb red would read $2426CE.
    std::snprintf(texte, sizeof texte, "$%06X", static_cast<unsigned>(c));
    return texte;
}

} // namespace

std::string NomImage(const TDescriptionPiste& piste) {
    return piste.fichier + ".bmp";
}
// The same flag picks the palette in DessinerPiste, so the extension and the zone colours agree.
std::string NomZones(const TDescriptionPiste& piste) {
    return piste.fichier + (piste.zonesGif ? "_zones.gif" : "_zones.bmp");
}

TPisteDessinee DessinerPiste(const TDescriptionPiste& piste) {
    // The empty braces follow the order of TPlan's fields; a field added there needs one here too.
    TPlan plan{piste, TLigneCentrale(piste.controles), {}, {}, {}, {}, {}, {}, {}};
    plan.champ = ProjeterPlateau(plan.ligne, LargeurPiste, HauteurPiste);
    // Points in the description need only lie near the road: each is replaced by the arc length of
    // its nearest centre-line point.
    for (const TVecteur& c : piste.checkpoints)
        plan.sCheckpoints.push_back(plan.ligne.Projeter(c).abscisse);
    const double sArrivee = plan.ligne.Projeter(piste.arrivee).abscisse;
    // The finish line must come last: Classer, CouleurRoute and the track file all take the last
    // entry for it.
    plan.sCheckpoints.push_back(sArrivee);
    for (const TBacSable& b : piste.bacs) {
        const TProjection p = plan.ligne.Projeter(b.ancre);
        plan.bacs.push_back({p.abscisse, b.demiLongueur, b.profondeur, p.lateral >= 0 ? 1 : -1});
    }
    // The grid: two staggered columns behind the finish line, the first slot in front.
    for (int k = 0; k < 8; ++k) {
        const int rang = k / 2, colonne = k % 2;
        // Slots are 11 pixels apart along the road, alternating left and right: k = 0 is 18 behind
        // the line, k = 1 is 29, k = 2 is 40 and k = 7 is 95. An arc length below 0 is fine, as
        // the centre line wraps it.
        const double recul = 18.0 + 22.0 * rang + 11.0 * colonne;
        const double cote = (colonne == 0 ? -1.0 : 1.0) * piste.demiLargeur * 0.42;
        plan.grille[static_cast<std::size_t>(k)] = {sArrivee - recul, cote};
    }
    Classer(plan);
    BarrerLaRoute(plan);

    TPisteDessinee dessin;
    dessin.terrains = piste.zonesGif ? TerrainsReduits : TerrainsDessines;
    dessin.avecLac = !piste.lacs.empty();
    dessin.image = TBitmap(LargeurPiste, HauteurPiste);
    dessin.zones = TBitmap(LargeurPiste, HauteurPiste);
    for (int y = 0; y < HauteurPiste; ++y)
        for (int x = 0; x < LargeurPiste; ++x) {
            dessin.image.SetPixel(x, y, VersCouleur(CouleurPixel(plan, x, y)));
            dessin.zones.SetPixel(x, y, CouleurZone(plan, dessin.terrains, Indice(x, y)));
        }
    DessinerTribunes(plan, dessin.image);
    // Trees follow the stands because shadows darken the pixels already in the picture.
    DessinerArbres(plan, dessin.image);
    for (std::size_t k = 0; k < 8; ++k) {
        // Road coordinates back to pixels, with the same side convention as the painted grid
        // boxes, so each start falls in its box.
        const TVecteur v = plan.ligne.Decale(plan.grille[k].x, plan.grille[k].y);
        dessin.departs[k] = Point(static_cast<std::int32_t>(std::lround(v.x)),
                                  static_cast<std::int32_t>(std::lround(v.y)));
    }
    return dessin;
}

std::string TexteFichierPiste(const TDescriptionPiste& piste, const TPisteDessinee& dessin) {
    const TCouleursTerrain& c = dessin.terrains;
    std::string t;
    const auto ligne = [&](const std::string& texte) { t += texte + "\r\n"; };
    const auto n = [](int v) { return std::to_string(v); };
    ligne("; " + piste.nom + " : " + piste.commentaire);
    ligne("; Produit par virolac-generateur-pistes : modifier le générateur, pas ce fichier.");
    ligne("nom " + piste.nom);
    ligne("image " + NomImage(piste));
    ligne("zones " + NomZones(piste) +
          (piste.zonesGif ? " ; couleurs réduites du GIF" : " ; couleurs de l'éditeur"));
    ligne("effet " + Hex6(c.falaise) + " 1 0 0 0 ; falaise : barrières et hors-piste");
    if (dessin.avecLac) ligne("effet " + Hex6(CouleurEau) + " 1 0 0 0 ; le lac");
    ligne("effet " + Hex6(c.herbe) + " 2 " + n(piste.herbe.coups) + " " + n(piste.herbe.facteur) +
          " 0 ; herbe : cible plus petite");
    ligne("effet " + Hex6(c.sable) + " 2 " + n(piste.sable.coups) + " " + n(piste.sable.facteur) +
          " 0 ; sable : cible bien plus petite");
    ligne("effet " + Hex6(c.huile) + " 3 " + n(piste.huile.deriveX) + " " + n(piste.huile.deriveY) +
          " " + n(piste.huile.facteur) + " ; huile : la voiture glisse");
    // The finish line counts as a checkpoint and takes the highest number: three checkpoints give
    // 4, with 4 the finish. These numbers and colours must match those that CouleurZone paints.
    const int nb = static_cast<int>(piste.checkpoints.size()) + 1;
    for (int k = 1; k <= nb; ++k)
        ligne("effet " + Hex6(CouleursCheckpoints[static_cast<std::size_t>(k - 1)]) + " 4 " + n(k) +
              " 0 0 ; " + (k == nb ? "ligne d'arrivée" : "checkpoint " + n(k)));
    ligne("nb_checkpoints " + n(nb));
    ligne("; la grille, derrière la ligne d'arrivée");
    // The file numbers the slots from 1, while departs starts at 0.
    for (int k = 1; k <= 8; ++k) {
        const TPoint& d = dessin.departs[static_cast<std::size_t>(k - 1)];
        ligne("depart " + n(k) + " " + n(d.X) + " " + n(d.Y));
    }
    return t;
}
