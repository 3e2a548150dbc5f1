// The picture of a generated track: ground, road and its markings, then what stands on the
// ground (stands, buildings, trees and rocks), then bridges over the road.
#include "Piste_Couleurs.h"
#include "Piste_Decor.h"
#include "Piste_Plan.h"

#include <algorithm>
#include <cmath>

namespace {

// The colours a setting gives the ground outside and the grass of the verges.
struct TPalette {
    TRgb herbe1, herbe2; // the mowing stripes of the verges
};

TPalette PaletteDe(TDecor decor) {
    switch (decor) {
    case TDecor::Desert:
        return {{158, 156, 84}, {146, 142, 74}};
    case TDecor::Neige:
        return {{96, 156, 92}, {86, 144, 82}};
    case TDecor::Carriere:
        return {{112, 154, 66}, {100, 140, 58}};
    default:
        return {{80, 162, 64}, {70, 148, 56}};
    }
}

// Fields of a farm: a patchwork of plots, each its crop and the direction of its rows.
TRgb Champ(int x, int y, unsigned graine) {
    const int cx = static_cast<int>(std::floor((x + BruitLisse(x, y, 60, graine) * 30) / 92));
    const int cy = static_cast<int>(std::floor((y + BruitLisse(y, x, 60, graine + 1) * 30) / 70));
    const std::uint32_t h = Hacher(cx, cy, graine + 2);
    const TRgb cultures[5] = {
        {206, 182, 96}, {124, 160, 70}, {150, 112, 76}, {176, 170, 90}, {96, 138, 62}};
    TRgb c = cultures[h % 5];
    const bool rangs = (h >> 4) % 2 == 0 ? (x / 3) % 2 == 0 : (y / 3) % 2 == 0;
    c = Eclaircir(c, (rangs ? 8 : -8) + (Bruit(x, y, graine + 3) - 0.5) * 10);
    return c;
}

// Vineyards: plots of vine rows on bare soil, each plot its own direction of rows.
TRgb Vigne(int x, int y, unsigned graine) {
    const int cx = static_cast<int>(std::floor((x + BruitLisse(x, y, 50, graine) * 24) / 110));
    const int cy = static_cast<int>(std::floor((y + BruitLisse(y, x, 50, graine + 1) * 24) / 80));
    const std::uint32_t h = Hacher(cx, cy, graine + 2);
    const int rang = (h % 3 == 0 ? x + y : h % 3 == 1 ? x : y) % 7;
    if (rang >= 2 && rang <= 4 && Bruit(x / 2, y / 2, graine + 3) > 0.12)
        return Eclaircir(Melanger({96, 136, 52}, {54, 96, 40}, Bruit(x, y, graine + 4)),
                         rang == 2 ? 10 : 0);
    return Eclaircir({156, 118, 84}, (Bruit(x, y, graine + 5) - 0.5) * 16);
}

TRgb Sol(const TPlan& plan, int x, int y) {
    const unsigned g = plan.piste.graine;
    switch (plan.piste.decor) {
    case TDecor::Prairie:
        break;
    case TDecor::Foret:
        return Eclaircir({40, 86, 40},
                         (BruitLisse(x, y, 10, 51) - 0.5) * 26 + (Bruit(x, y, 52) - 0.5) * 12);
    case TDecor::Desert: {
        // Dunes: broad swells crossed by the ripples that the wind draws.
        const double dune = BruitLisse(x, y, 70, g + 50);
        const double ride = std::sin((x * 0.8 + y * 0.6) / 5.0 + BruitLisse(x, y, 30, g + 51) * 9);
        return Eclaircir(Melanger({226, 196, 136}, {194, 156, 100}, dune),
                         ride * 5 + (Bruit(x, y, 52) - 0.5) * 10);
    }
    case TDecor::Neige: {
        const double ombre = BruitLisse(x, y, 36, g + 50);
        return Eclaircir(Melanger({246, 248, 252}, {206, 216, 234}, ombre),
                         (Bruit(x, y, 52) - 0.5) * 6);
    }
    case TDecor::Aerodrome:
        return Eclaircir(((x + 2 * y) / 40) % 2 == 0 ? TRgb{104, 150, 74} : TRgb{96, 140, 68},
                         (BruitLisse(x, y, 20, 51) - 0.5) * 12 + (Bruit(x, y, 52) - 0.5) * 8);
    case TDecor::Industrie: {
        TRgb c = Eclaircir({132, 128, 120}, (BruitLisse(x, y, 16, g + 50) - 0.5) * 20 +
                                                (Bruit(x, y, 52) - 0.5) * 18);
        if (BruitLisse(x, y, 26, g + 53) > 0.78) c = Assombrir(c, 0.8); // stains
        return c;
    }
    case TDecor::Carriere: {
        // Rock in strata, cut by the quarry's terraces.
        const double strate = std::sin((y + BruitLisse(x, y, 50, g + 50) * 40) / 7.0);
        return Eclaircir(Melanger({184, 160, 120}, {150, 132, 108}, BruitLisse(x, y, 44, g + 51)),
                         strate * 7 + (Bruit(x, y, 52) - 0.5) * 14);
    }
    case TDecor::Campagne:
        return Champ(x, y, g + 60);
    case TDecor::Vignes:
        return Vigne(x, y, g + 70);
    }
    return Eclaircir({50, 108, 44},
                     (BruitLisse(x, y, 14, 51) - 0.5) * 22 + (Bruit(x, y, 52) - 0.5) * 10);
}

// The road surface with its markings: kerbs on bends, edge lines, the chequered finish
// line, the start grid, the sector lines and a runway's centre line.
TRgb CouleurRoute(const TPlan& plan, int x, int y, const TProjection& p) {
    const double W = plan.piste.demiLargeur;
    const TLigneCentrale& l = plan.ligne;
    TRgb c = Eclaircir({80, 82, 86},
                       (Bruit(x, y, 11) - 0.5) * 10 + (BruitLisse(x, y, 24, 12) - 0.5) * 8);
    // Kerbs where the road bends, red and white stripes; a white edge line elsewhere.
    const bool virage = std::abs(l.CourbureA(p.abscisse)) > 1.0 / 150.0;
    if (virage && p.distance > W - 7) {
        const bool rouge = static_cast<long>(std::floor(p.abscisse / 9.0)) % 2 == 0;
        c = rouge ? TRgb{206, 38, 36} : TRgb{238, 238, 234};
        if (p.distance > W - 1) c = Assombrir(c, 0.8);
        return c;
    }
    if (p.distance > W - 4 && p.distance <= W - 1.5) return {232, 232, 228};

    const double eArrivee = l.Ecart(plan.sCheckpoints.back(), p.abscisse);
    if (std::abs(eArrivee) < 6) {
        const long i = static_cast<long>(std::floor((eArrivee + 6) / 6));
        const long j = static_cast<long>(std::floor((p.lateral + W) / 6));
        return (i + j) % 2 == 0 ? TRgb{20, 20, 20} : TRgb{240, 240, 240};
    }
    // Each slot a box closed behind the car and open the way it drives off.
    for (const TVecteur& case_ : plan.grille) {
        const double e = -plan.sens * l.Ecart(case_.x, p.abscisse),
                     t = std::abs(p.lateral - case_.y);
        if ((e >= 6 && e <= 8 && t <= 9.5) || (t >= 8 && t <= 9.5 && e >= -2 && e <= 8))
            return {236, 236, 232};
    }
    // Arrows on the middle of the road: a shaft and a head pointing the way.
    for (const double s : plan.fleches) {
        const double u = plan.sens * l.Ecart(s, p.abscisse), v = std::abs(p.lateral);
        const bool fut = v <= 1.5 && u >= -16 && u <= 2;
        const bool tete = v <= 9 && std::abs(u - (6 - 0.9 * v)) <= 1.6;
        if (fut || tete) return {236, 236, 232};
    }
    for (std::size_t k = 0; k + 1 < plan.sCheckpoints.size(); ++k) {
        const double e = l.Ecart(plan.sCheckpoints[k], p.abscisse);
        const bool tiret = static_cast<long>(std::floor((p.lateral + W) / 5)) % 2 == 0;
        if (std::abs(e) <= 1.0 && p.distance <= W - 7 && tiret)
            return Melanger(c, {240, 240, 240}, 0.6);
    }
    for (const auto& axe : plan.piste.axes) {
        const double debut = l.Projeter(axe[0]).abscisse, fin = l.Projeter(axe[1]).abscisse;
        const double e = l.Ecart(debut, p.abscisse);
        if (e < 0 || e > l.Ecart(debut, fin)) continue;
        // The threshold's bars, then the dashed centre line.
        if (e >= 6 && e <= 26 && p.distance <= W - 8 &&
            static_cast<long>(std::floor((p.lateral + W) / 4)) % 2 == 0)
            return {238, 238, 234};
        if (e > 40 && std::abs(p.lateral) <= 1.5 && static_cast<long>(std::floor(e / 14)) % 2 == 0)
            return {238, 238, 234};
    }
    return c;
}

// The ground beside the road: grass, sand or gravel, and the sector boards on it.
TRgb CouleurBordure(const TPlan& plan, int x, int y, const TProjection& p, TTerrain t) {
    const double W = plan.piste.demiLargeur;
    TRgb c;
    if (t == TTerrain::Sable)
        c = Eclaircir({226, 204, 150}, (Bruit(x, y, 31) - 0.5) * 26);
    else if (t == TTerrain::Gravier) {
        c = Eclaircir({186, 180, 162}, (Bruit(x, y, 33) - 0.5) * 20);
        const double galet = Bruit(x / 2, y / 2, 34);
        if (galet > 0.86) c = Eclaircir(c, 30);
        if (galet < 0.1) c = Assombrir(c, 0.72);
    } else {
        const TPalette palette = PaletteDe(plan.piste.decor);
        const bool bande = ((x + y) / 18) % 2 == 0; // mowing stripes
        c = Eclaircir(bande ? palette.herbe1 : palette.herbe2, (Bruit(x, y, 32) - 0.5) * 10);
    }
    // Sector boards beside the road, in the colour of the checkpoint's zone.
    for (std::size_t k = 0; k + 1 < plan.sCheckpoints.size(); ++k) {
        const double e = std::abs(plan.ligne.Ecart(plan.sCheckpoints[k], p.abscisse));
        if (e <= 2.5 && p.distance >= W + 3.5 && p.distance <= W + 9)
            return DepuisCouleur(CouleursCheckpoints[k]);
        if (e <= 4 && p.distance >= W + 2 && p.distance <= W + 10.5) return {245, 245, 245};
    }
    return c;
}

// The walls of a narrow passage: concrete blocks, their faces at the passage striped red
// and white so that the gap shows from afar.
TRgb CouleurMur(const TPlan& plan, int x, int y, const TProjection& p) {
    for (const TGouletPlace& g : plan.goulets) {
        if (std::abs(plan.ligne.Ecart(g.s, p.abscisse)) > g.goulet->demiLongueur) continue;
        const double face = std::abs(p.lateral - g.goulet->decalage) - g.goulet->demiPassage;
        if (face <= 3)
            return static_cast<long>(std::floor(p.abscisse / 6.0)) % 2 == 0 ? TRgb{200, 40, 38}
                                                                            : TRgb{240, 240, 236};
    }
    TRgb c = Eclaircir({190, 190, 186}, (Bruit(x, y, 81) - 0.5) * 12);
    if (static_cast<long>(std::floor(p.abscisse)) % 12 == 0) c = Assombrir(c, 0.7); // joints
    return c;
}

TRgb CouleurPixel(const TPlan& plan, int x, int y) {
    const std::size_t i = Indice(x, y);
    const TProjection& p = plan.champ[i];
    switch (plan.terrain[i]) {
    case TTerrain::Route:
        return CouleurRoute(plan, x, y, p);
    case TTerrain::Huile: {
        const double n = BruitLisse(x, y, 5, 21);
        TRgb c = Melanger({24, 22, 22}, {44, 40, 46}, n);
        if (n > 0.78) // the rainbow sheen of oil on asphalt
            c = Melanger(c, {70, 52, 96}, (n - 0.78) * 3);
        return c;
    }
    case TTerrain::Herbe:
    case TTerrain::Sable:
    case TTerrain::Gravier:
        return CouleurBordure(plan, x, y, p, plan.terrain[i]);
    case TTerrain::Barriere: {
        const double u = plan.bordure[i];
        if (u < 0.9 || u > 2.3) return {70, 70, 76};
        return {222, 222, 228};
    }
    case TTerrain::Rive:
        return Eclaircir({206, 190, 146}, (Bruit(x, y, 41) - 0.5) * 20);
    case TTerrain::Eau: {
        const double profondeur = std::min(plan.profondeurEau[i] / 30.0, 1.0);
        TRgb c = Melanger({96, 168, 212}, {34, 84, 158}, profondeur);
        const double vague = BruitLisse(x * 1.0, y * 3.0, 9, 42);
        if (vague > 0.7) c = Eclaircir(c, (vague - 0.7) * 60);
        return c;
    }
    case TTerrain::Mur:
        return CouleurMur(plan, x, y, p);
    case TTerrain::Muret: {
        // Dry stones: blocks of their own shade between dark joints.
        const int bx = (x + (y / 4) % 2 * 3) / 6, by = y / 4;
        if ((x + (y / 4) % 2 * 3) % 6 == 0 || y % 4 == 0) return {84, 70, 56};
        return Eclaircir({166, 140, 104}, (Bruit(bx, by, 91) - 0.5) * 36);
    }
    case TTerrain::Borne:
        return {236, 236, 232};
    case TTerrain::Exterieur:
        break;
    }
    return Sol(plan, x, y);
}

// A bridge: the stretch on it drawn over the road below, with its parapets and a shadow
// on the lower right, as trees cast theirs.
void DessinerPonts(const TPlan& plan, TBitmap& image) {
    const double W = plan.piste.demiLargeur;
    constexpr double Parapet = 5.0;
    constexpr int Ombre = 9;
    for (const TPontPlace& pont : plan.ponts) {
        const auto surLePont = [&](double x, double y, TProjection* q) {
            *q = plan.ligne.ProjeterSur({x, y}, pont.debut, pont.fin);
            const double e = plan.ligne.Ecart(pont.debut, q->abscisse);
            // Points past either end project onto it: a margin wider than the centre line's
            // step keeps the deck square at its ends.
            return q->distance <= W + Parapet && e > 3 &&
                   e < plan.ligne.Ecart(pont.debut, pont.fin) - 3;
        };
        std::vector<TRgb> pont_(static_cast<std::size_t>(LargeurPiste) * HauteurPiste);
        std::vector<char> tablier(pont_.size(), 0);
        for (int y = 0; y < HauteurPiste; ++y)
            for (int x = 0; x < LargeurPiste; ++x) {
                TProjection q;
                if (!surLePont(x, y, &q)) continue;
                const std::size_t i = Indice(x, y);
                tablier[i] = 1;
                if (q.distance <= W) // a concrete deck, lighter than the road below
                    pont_[i] = Eclaircir(CouleurRoute(plan, x, y, q), 14);
                else
                    pont_[i] = q.distance - W < 1.2 || q.distance > W + Parapet - 1.2
                                   ? TRgb{92, 92, 96}
                                   : Eclaircir({210, 208, 200}, (Bruit(x, y, 85) - 0.5) * 10);
            }
        for (int y = 0; y < HauteurPiste; ++y)
            for (int x = 0; x < LargeurPiste; ++x) {
                const std::size_t i = Indice(x, y);
                if (tablier[i])
                    image.SetPixel(x, y, VersCouleur(pont_[i]));
                else if (x >= Ombre && y >= Ombre && tablier[Indice(x - Ombre, y - Ombre)])
                    image.SetPixel(x, y,
                                   VersCouleur(Assombrir(DepuisCouleur(image.Pixel(x, y)), 0.55)));
            }
    }
}

// Bollards: white posts with a dark rim, on the ground around their zone.
void DessinerBornes(const TPlan& plan, TBitmap& image) {
    for (const TVecteur& b : plan.piste.bornes)
        for (int y = static_cast<int>(b.y) - 3; y <= static_cast<int>(b.y) + 3; ++y)
            for (int x = static_cast<int>(b.x) - 3; x <= static_cast<int>(b.x) + 3; ++x) {
                const double d = std::hypot(x - b.x, y - b.y);
                if (d <= 1.2)
                    image.SetPixel(x, y, VersCouleur({200, 36, 34}));
                else if (d <= 2.2)
                    image.SetPixel(x, y, VersCouleur({240, 240, 236}));
                else if (d <= 3.0)
                    image.SetPixel(x, y, VersCouleur({50, 50, 54}));
            }
}

} // namespace

TBitmap PeindrePiste(const TPlan& plan) {
    TBitmap image(LargeurPiste, HauteurPiste);
    for (int y = 0; y < HauteurPiste; ++y)
        for (int x = 0; x < LargeurPiste; ++x)
            image.SetPixel(x, y, VersCouleur(CouleurPixel(plan, x, y)));
    DessinerTribunes(plan, image);
    DessinerBatiments(plan, image);
    DessinerArbres(plan, image);
    DessinerBornes(plan, image);
    DessinerPonts(plan, image);
    return image;
}
