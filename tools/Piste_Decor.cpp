// What stands on the ground outside a generated track's barriers: stands, buildings,
// trees and rocks. They are drawn only over the ground outside, never over the track.
#include "Piste_Decor.h"

#include "Piste_Couleurs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The bounds are tested before the terrain is read, so callers may pass pixels off the board.
// Barriers, lake and shore are refused as well as the track, since their terrain is not Exterieur.
bool SurSol(const TPlan& plan, int x, int y) {
    return x >= 0 && y >= 0 && x < LargeurPiste && y < HauteurPiste &&
           plan.terrain[Indice(x, y)] == TTerrain::Exterieur;
}

// Works on the colour already in the image, so shadows must be drawn after the ground and before
// the thing that casts them. A pixel shaded by two shadows is darkened twice.
void Ombrer(const TPlan& plan, TBitmap& image, int x, int y, double facteur) {
    if (SurSol(plan, x, y))
        image.SetPixel(x, y, VersCouleur(Assombrir(DepuisCouleur(image.Pixel(x, y)), facteur)));
}

bool PresDUneConstruction(const TDescriptionPiste& piste, double x, double y, double marge) {
    const auto pres = [&](int bx, int by, int largeur, int hauteur) {
        return x > bx - marge && x < bx + largeur + marge && y > by - marge &&
               y < by + hauteur + marge;
    };
    for (const TTribune& t : piste.tribunes)
        if (pres(t.x, t.y, t.largeur, t.hauteur)) return true;
    // The 4 extra pixels match the distance by which DessinerBatiment drops a shadow below the
    // box.
    for (const TBatiment& b : piste.batiments)
        if (pres(b.x, b.y, b.largeur, b.hauteur + 4)) return true;
    return false;
}

// Open ground is part of the track: trees keep off it as they keep off the verges.
bool PresDUnTerrainLibre(const TDescriptionPiste& piste, double x, double y, double marge) {
    return std::any_of(piste.terrainsLibres.begin(), piste.terrainsLibres.end(), [&](auto& z) {
        return DistanceAuSegment({x, y}, z.a, z.b) < z.rayon + marge;
    });
}

TRgb Toit(const TBatiment& b, int dx, int dy) {
    // The ridge and the ribs are laid out from the longer side, so one set of rules serves both
    // orientations. A square building counts as lying along x.
    const bool long_ = b.largeur >= b.hauteur;
    const int le_long = long_ ? dx : dy, en_travers = long_ ? dy : dx;
    const int travers = long_ ? b.hauteur : b.largeur;
    switch (b.genre) {
    case TGenreBatiment::Hangar:
        // Corrugated sheets, their ribs across the roof.
        return le_long % 4 < 2 ? TRgb{176, 182, 190} : TRgb{150, 156, 166};
    case TGenreBatiment::Grange:
        // Doubling avoids halves: a roof 20 pixels across gets a ridge of one pixel (10), one of
        // 21 gets two (10 and 11), so both stay centred.
        if (std::abs(2 * en_travers - travers) <= 1) return {90, 34, 26}; // the ridge
        return 2 * en_travers < travers ? TRgb{164, 64, 46} : TRgb{128, 46, 34};
    case TGenreBatiment::Chalet: {
        if (std::abs(2 * en_travers - travers) <= 1) return {96, 66, 44};
        // The outermost of these three pixels is hidden by the outline that DessinerBatiment
        // draws, which leaves two visible on each side.
        const bool bord = en_travers < 3 || en_travers >= travers - 3;
        if (bord) return {118, 82, 54}; // the eaves, swept clear of snow
        return 2 * en_travers < travers ? TRgb{246, 248, 252} : TRgb{214, 222, 236};
    }
    case TGenreBatiment::Tour: {
        const int m = std::min(b.largeur, b.hauteur);
        // The border is a quarter of the shorter side, rounded down: on a 20 x 20 tower the cab
        // covers offsets 6 to 14 each way.
        if (dx > m / 4 && dx < b.largeur - m / 4 && dy > m / 4 && dy < b.hauteur - m / 4)
            return {44, 96, 110}; // the glazed cab
        return {200, 200, 196};
    }
    // DessinerBatiment draws tanks as discs and returns before it asks for a roof, so this case
    // only completes the switch.
    case TGenreBatiment::Citerne:
        break;
    }
    return {200, 200, 200};
}

void DessinerBatiment(const TPlan& plan, TBitmap& image, const TBatiment& b) {
    if (b.genre == TGenreBatiment::Citerne) {
        const double r = std::min(b.largeur, b.hauteur) / 2.0;
        const double cx = b.x + b.largeur / 2.0, cy = b.y + b.hauteur / 2.0;
        // The shadow is the tank's own disc moved 5 pixels right and down, hence loops that run 6
        // pixels past the box. It comes first so that the tank then covers the part beneath it.
        for (int y = b.y - 1; y <= b.y + b.hauteur + 6; ++y)
            for (int x = b.x - 1; x <= b.x + b.largeur + 6; ++x)
                if (std::hypot(x - cx - 5, y - cy - 5) <= r) Ombrer(plan, image, x, y, 0.6);
        // The bounds are inclusive because the disc can reach the far edge: a box 20 wide has its
        // centre at 10 and a radius of 10, so offset 20 is still inside.
        for (int y = b.y; y <= b.y + b.hauteur; ++y)
            for (int x = b.x; x <= b.x + b.largeur; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d > r || !SurSol(plan, x, y)) continue;
                // Light falls from a point a third of the radius up and left of the centre. The
                // value is about 0.34 at the centre and about 1 at the lower right rim.
                const double lumiere = std::hypot(x - cx + r / 3, y - cy + r / 3) / (1.4 * r);
                TRgb c = Melanger({244, 244, 240}, {160, 162, 166}, lumiere);
                // Dark rim, inner ring and central cap. For a radius of 20 these are the distances
                // above 18.8, around 12.4 and below 2.5.
                if (d > r - 1.2 || std::abs(d - 0.62 * r) < 0.6 || d < 2.5) c = {90, 92, 98};
                image.SetPixel(x, y, VersCouleur(c));
            }
        return;
    }
    // The whole box is shaded 4 pixels down and right, then the roof is painted over the overlap;
    // in the other order the shadow would darken the roof.
    for (int y = b.y + 4; y < b.y + b.hauteur + 4; ++y)
        for (int x = b.x + 4; x < b.x + b.largeur + 4; ++x)
            Ombrer(plan, image, x, y, 0.6);
    for (int y = b.y; y < b.y + b.hauteur; ++y)
        for (int x = b.x; x < b.x + b.largeur; ++x) {
            if (!SurSol(plan, x, y)) continue;
            const int dx = x - b.x, dy = y - b.y;
            const bool contour = dx == 0 || dy == 0 || dx == b.largeur - 1 || dy == b.hauteur - 1;
            image.SetPixel(x, y, VersCouleur(contour ? TRgb{60, 60, 66} : Toit(b, dx, dy)));
        }
}

enum class TGenreArbre { Rond, Sapin, SapinEnneige, Rocher };

TGenreArbre GenreArbre(TDecor decor, double x, double y) {
    // The kind depends on the position alone, not on the random draw, so the shadow pass and the
    // crown pass of DessinerArbres get the same kind for a tree.
    const std::uint32_t h = Hacher(static_cast<int>(x), static_cast<int>(y), 77);
    switch (decor) {
    case TDecor::Foret:
        return h % 3 == 0 ? TGenreArbre::Rond : TGenreArbre::Sapin;
    case TDecor::Neige:
        return TGenreArbre::SapinEnneige;
    case TDecor::Desert:
        return TGenreArbre::Rocher;
    case TDecor::Carriere:
        return h % 4 == 0 ? TGenreArbre::Rond : TGenreArbre::Rocher;
    default:
        return TGenreArbre::Rond;
    }
}

// One pixel of a tree or rock of radius r at distance d from its centre, lit from the
// upper left (`lumiere` 0 at the lit side, 1 at the far side).
bool CouleurArbre(TGenreArbre genre, int x, int y, double dx, double dy, double r, double lumiere,
                  TRgb* c) {
    // The position x, y feeds only the grain of the colour, while dx, dy and r give the shape. The
    // caller can therefore shift the shape to make a shadow. On false, the colour is left unset.
    const double d = std::hypot(dx, dy);
    switch (genre) {
    case TGenreArbre::Rond:
        if (d > r) return false;
        *c =
            Eclaircir(Melanger({78, 146, 62}, {30, 88, 36}, lumiere), (Bruit(x, y, 71) - 0.5) * 18);
        if (d > r - 1) *c = Assombrir(*c, 0.75);
        return true;
    case TGenreArbre::Sapin:
    case TGenreArbre::SapinEnneige: {
        // Seen from above, a fir is a star of branches around its top.
        const double angle = std::atan2(dy, dx);
        // Nine branches: the edge swings between 0.56 r and r, so a fir of radius 10 reaches from
        // 5.6 to 10 pixels.
        const double bord = r * (0.78 + 0.22 * std::cos(9 * angle));
        if (d > bord) return false;
        *c = Melanger({52, 104, 60}, {18, 56, 34}, 0.5 * lumiere + 0.5 * d / r);
        // Snow gathers on the lit side: the noise must exceed 0.4 where `lumiere` is 0, but 0.8
        // where it is 1.
        if (genre == TGenreArbre::SapinEnneige && Bruit(x, y, 73) + 0.4 * (1 - lumiere) > 0.8)
            *c = Melanger(*c, {244, 246, 250}, 0.85);
        *c = Eclaircir(*c, (Bruit(x, y, 72) - 0.5) * 12);
        return true;
    }
    case TGenreArbre::Rocher: {
        const double angle = std::atan2(dy, dx);
        // Adding 10 keeps the noise coordinate positive, since three times the angle goes down to
        // about -9.4. The radius is the other coordinate, so rocks of different sizes differ in
        // outline.
        const double bord = r * (0.8 + 0.2 * BruitLisse(angle * 3 + 10, r, 1.0, 74));
        if (d > bord) return false;
        *c = Eclaircir(Melanger({186, 172, 150}, {104, 94, 82}, lumiere),
                       (Bruit(x, y, 75) - 0.5) * 16);
        if (d > bord - 1) *c = Assombrir(*c, 0.7);
        return true;
    }
    }
    return false;
}

} // namespace

void DessinerTribunes(const TPlan& plan, TBitmap& image) {
    for (const TTribune& t : plan.piste.tribunes) {
        for (int y = t.y; y < t.y + t.hauteur; ++y)
            for (int x = t.x; x < t.x + t.largeur; ++x) {
                if (!SurSol(plan, x, y)) continue;
                const int dx = x - t.x, dy = y - t.y;
                TRgb c;
                // Bands from the top: outline, roof down to offset 4, then groups of four with
                // three pixels of seats and one of step. Seats fill offsets 5 to 7, a step is at
                // 8, and seats start again at 9.
                if (dx == 0 || dy == 0 || dx == t.largeur - 1 || dy == t.hauteur - 1)
                    c = {56, 56, 60};
                else if (dy < 5)
                    c = {168, 170, 180}; // roof
                else if ((dy - 5) % 4 == 3)
                    c = {120, 120, 126}; // steps between rows of seats
                else {
                    // The crowd: seats in the team colours, many of them taken.
                    const double n = Bruit(x, y, 61);
                    const TRgb gens[4] = {
                        {230, 200, 60}, {240, 240, 240}, {40, 40, 40}, {200, 120, 90}};
                    // Noise below 0.35 marks a taken seat, and a separate hash picks the
                    // spectator's colour. Empty seats alternate between two colours from one row
                    // to the next.
                    c = n < 0.35 ? gens[Hacher(x, y, 62) % 4]
                                 : ((dy - 5) / 4 % 2 ? TRgb{190, 40, 40} : TRgb{40, 70, 170});
                }
                image.SetPixel(x, y, VersCouleur(c));
            }
    }
}

void DessinerBatiments(const TPlan& plan, TBitmap& image) {
    for (const TBatiment& b : plan.piste.batiments)
        DessinerBatiment(plan, image, b);
}

void DessinerArbres(const TPlan& plan, TBitmap& image) {
    struct TArbre {
        double x, y, r;
    };
    const TDescriptionPiste& piste = plan.piste;
    std::vector<TArbre> arbres;
    // Seeding from the description gives the same trees at each run. Each try uses three draws,
    // kept or not, so adding or reordering a draw moves the trees that follow.
    TTirage tirage(piste.graine);
    // The limit of 60 tries per tree ends the loop on a crowded board: 40 trees get at most 2400
    // tries, and fewer may be planted.
    for (int essai = 0; essai < piste.arbres * 60 && static_cast<int>(arbres.size()) < piste.arbres;
         ++essai) {
        const TArbre a{tirage.Uniforme(6, LargeurPiste - 6), tirage.Uniforme(6, HauteurPiste - 6),
                       tirage.Uniforme(6, 10)};
        const std::size_t i = Indice(static_cast<int>(a.x), static_cast<int>(a.y));
        // The terrain test covers only the centre, so the distances keep the crown clear too. With
        // a half width of 40, a verge of 22 and a radius of 8, the centre must be 73 pixels from
        // the centre line.
        if (plan.terrain[i] != TTerrain::Exterieur ||
            plan.champ[i].distance < piste.demiLargeur + piste.verge + 3 + a.r ||
            DistanceLac(piste, a.x, a.y) < a.r + 4 ||
            PresDUneConstruction(piste, a.x, a.y, a.r + 2) ||
            PresDUnTerrainLibre(piste, a.x, a.y, a.r + 4))
            continue;
        // Crowns may overlap slightly: radii of 8 and 10 need centres 14.4 pixels apart, not 18.
        const bool libre = std::none_of(arbres.begin(), arbres.end(), [&](const TArbre& b) {
            return std::hypot(a.x - b.x, a.y - b.y) < (a.r + b.r) * 0.8;
        });
        if (libre) arbres.push_back(a);
    }
    // All shadows come before any crown, otherwise a tree's shadow would darken a neighbour
    // already drawn.
    for (const TArbre& a : arbres) {
        const TGenreArbre genre = GenreArbre(piste.decor, a.x, a.y);
        for (int y = static_cast<int>(a.y - a.r); y <= static_cast<int>(a.y + a.r + 4); ++y)
            for (int x = static_cast<int>(a.x - a.r); x <= static_cast<int>(a.x + a.r + 4); ++x) {
                TRgb inutile;
                // Only the shape counts here, moved 3 pixels right and down; the loops run 4
                // pixels further to hold it.
                if (CouleurArbre(genre, x, y, x - a.x - 3, y - a.y - 3, a.r, 0, &inutile))
                    Ombrer(plan, image, x, y, 0.62);
            }
    }
    for (const TArbre& a : arbres) {
        const TGenreArbre genre = GenreArbre(piste.decor, a.x, a.y);
        for (int y = static_cast<int>(a.y - a.r); y <= static_cast<int>(a.y + a.r); ++y)
            for (int x = static_cast<int>(a.x - a.r); x <= static_cast<int>(a.x + a.r); ++x) {
                if (!SurSol(plan, x, y)) continue;
                const double lumiere = std::hypot(x - (a.x - a.r / 3), y - (a.y - a.r / 3)) / a.r;
                TRgb c;
                if (CouleurArbre(genre, x, y, x - a.x, y - a.y, a.r, lumiere, &c))
                    image.SetPixel(x, y, VersCouleur(c));
            }
    }
}
