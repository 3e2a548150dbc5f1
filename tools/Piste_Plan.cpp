// The plan of a generated track: its elements placed along the centre line, then the
// terrain of every pixel.
#include "Piste_Plan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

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

TTerrain TerrainDuSol(TSol sol) {
    switch (sol) {
    case TSol::Sable:
        return TTerrain::Sable;
    case TSol::Gravier:
        return TTerrain::Gravier;
    case TSol::Herbe:
        break;
    }
    return TTerrain::Herbe;
}

// Road, verge, traps, barrier and the ground beyond, from the centre line alone.
TTerrain TerrainLeLongDeLaRoute(TPlan& plan, int x, int y) {
    const TDescriptionPiste& piste = plan.piste;
    const std::size_t i = Indice(x, y);
    const TProjection& p = plan.champ[i];
    const double W = piste.demiLargeur;
    const TBacPlace* bac = nullptr;
    const double bord = BordVerge(plan, p.abscisse, p.lateral, &bac);
    if (p.distance <= W) return DansFlaque(piste, x, y) ? TTerrain::Huile : TTerrain::Route;
    if (p.distance <= bord)
        return bac && p.distance > W + 4 ? TerrainDuSol(bac->sol) : TTerrain::Herbe;
    if (p.distance <= bord + 3) {
        plan.bordure[i] = p.distance - bord;
        return TTerrain::Barriere;
    }
    // The lake keeps clear of the barrier, so that it never touches the verge.
    const double lac = DistanceLac(piste, x, y);
    if (p.distance > bord + 8) {
        if (lac < 0) {
            plan.profondeurEau[i] = -lac;
            return TTerrain::Eau;
        }
        if (lac < 5) return TTerrain::Rive;
    }
    return TTerrain::Exterieur;
}

// Open ground replaces the verges, the barriers and what lies beyond them (leaving a strip
// of grass along the road, as traps do), and gets a barrier of its own where it meets the
// ground outside.
TTerrain TerrainLibre(TPlan& plan, int x, int y, TTerrain t) {
    if (t == TTerrain::Route || t == TTerrain::Huile ||
        plan.champ[Indice(x, y)].distance <= plan.piste.demiLargeur + 4)
        return t;
    const TVecteur p{x + 0.0, y + 0.0};
    double plusPres = 1e9;
    const TTerrainLibre* zone = nullptr;
    for (const TTerrainLibre& z : plan.piste.terrainsLibres) {
        const double d = DistanceAuSegment(p, z.a, z.b) - z.rayon;
        if (d < plusPres) plusPres = d, zone = &z;
    }
    if (!zone) return t;
    if (plusPres <= 0) return TerrainDuSol(zone->sol);
    if (plusPres <= 3 && t == TTerrain::Exterieur) {
        plan.bordure[Indice(x, y)] = plusPres;
        return TTerrain::Barriere;
    }
    return t;
}

bool DansUnGoulet(const TPlan& plan, const TProjection& p, double bord) {
    if (p.distance > bord) return false;
    for (const TGouletPlace& g : plan.goulets)
        if (std::abs(plan.ligne.Ecart(g.s, p.abscisse)) <= g.goulet->demiLongueur &&
            std::abs(p.lateral - g.goulet->decalage) > g.goulet->demiPassage)
            return true;
    return false;
}

bool SurUnMuret(const TDescriptionPiste& piste, TVecteur p) {
    for (const TMuret& m : piste.murets)
        for (std::size_t k = 0; k + 1 < m.points.size(); ++k)
            if (DistanceAuSegment(p, m.points[k], m.points[k + 1]) <= m.demiEpaisseur) return true;
    return false;
}

bool SurUneBorne(const TDescriptionPiste& piste, TVecteur p) {
    return std::any_of(piste.bornes.begin(), piste.bornes.end(), [&](TVecteur b) {
        return std::abs(p.x - b.x) <= 1.5 && std::abs(p.y - b.y) <= 1.5;
    });
}

// Where the stretch through arc length s crosses another part of the loop: the point of
// it, within a bridge's reach, nearest to the rest of the line.
double PointDeCroisement(const TLigneCentrale& ligne, double s) {
    constexpr double Portee = 80.0, Voisinage = 120.0;
    double meilleur = s, plusPres = 1e9;
    for (double t = s - Portee; t <= s + Portee; t += 1.0) {
        const double d =
            ligne.ProjeterSur(ligne.PointA(t), t + Voisinage, t + ligne.Longueur() - Voisinage)
                .distance;
        if (d < plusPres) plusPres = d, meilleur = t;
    }
    return meilleur;
}

void Classer(TPlan& plan) {
    const TDescriptionPiste& piste = plan.piste;
    const std::size_t taille = static_cast<std::size_t>(LargeurPiste) * HauteurPiste;
    plan.terrain.assign(taille, TTerrain::Exterieur);
    plan.checkpoint.assign(taille, 0);
    plan.profondeurEau.assign(taille, 0.0);
    plan.bordure.assign(taille, 0.0);
    for (int y = 0; y < HauteurPiste; ++y)
        for (int x = 0; x < LargeurPiste; ++x) {
            const std::size_t i = Indice(x, y);
            const TProjection& p = plan.champ[i];
            const TVecteur point{x + 0.0, y + 0.0};
            TTerrain t = TerrainLibre(plan, x, y, TerrainLeLongDeLaRoute(plan, x, y));
            const TBacPlace* bac = nullptr;
            if (DansUnGoulet(plan, p, BordVerge(plan, p.abscisse, p.lateral, &bac)))
                t = TTerrain::Mur;
            // A low wall stands on the ground beside the road and ends at its edge.
            const bool bordure = Roulable(t) && t != TTerrain::Route && t != TTerrain::Huile;
            if (bordure && SurUnMuret(piste, point)) t = TTerrain::Muret;
            if (Roulable(t) && SurUneBorne(piste, point)) t = TTerrain::Borne;
            plan.terrain[i] = t;
            // A checkpoint spans all the ground a car can stand on across the road, verges
            // included, so that a car that runs wide still crosses it.
            if (Roulable(t)) {
                const std::size_t n = plan.sCheckpoints.size();
                for (std::size_t k = 0; k < n; ++k) {
                    const double demi = k + 1 == n ? 5.0 : 3.5;
                    if (std::abs(plan.ligne.Ecart(plan.sCheckpoints[k], p.abscisse)) <= demi)
                        plan.checkpoint[i] = static_cast<int>(k) + 1;
                }
            }
        }
}

// Where a checkpoint thins out (inside a tight bend, where pixels' nearest centre-line
// points spread apart), it may stop short of the barrier, and a car could pass beside it:
// such a line also gets a straight band across the road at its place, as wide as the
// line, from the centre line out to the barriers on both sides (spread over the ground a car
// stands on only, and over this stretch's road and verges only: never past a barrier, along
// open ground or on through a bend onto another stretch).
void BarrerLaRoute(TPlan& plan) {
    const std::size_t n = plan.sCheckpoints.size();
    const auto libre = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < LargeurPiste && y < HauteurPiste &&
               Roulable(plan.terrain[Indice(x, y)]);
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
                if (!auBord) continue;
                (plan.champ[Indice(x, y)].lateral < 0 ? gauche : droite) = true;
            }
        if (gauche && droite) continue;
        const TVecteur c = plan.ligne.PointA(plan.sCheckpoints[k]);
        const TVecteur t = plan.ligne.TangenteA(plan.sCheckpoints[k]);
        // Its pixels lie on the road or the verges of this stretch, near the line: where the
        // band runs on past the verge into the next stretch, the road there is not barred.
        const double voisinage = 2 * (plan.piste.demiLargeur + plan.piste.verge) + 20;
        const auto dansBande = [&](int x, int y) {
            const TProjection& p = plan.champ[Indice(x, y)];
            const TBacPlace* bac = nullptr;
            return std::abs((x - c.x) * t.x + (y - c.y) * t.y) <= demi &&
                   p.distance <= BordVerge(plan, p.abscisse, p.lateral, &bac) &&
                   std::abs(plan.ligne.Ecart(plan.sCheckpoints[k], p.abscisse)) <= voisinage;
        };
        const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
        if (!libre(x0, y0)) continue;
        std::vector<bool> vu(plan.terrain.size(), false);
        std::vector<std::pair<int, int>> file{{x0, y0}};
        vu[Indice(x0, y0)] = true;
        for (std::size_t tete = 0; tete < file.size(); ++tete) {
            const auto [x, y] = file[tete];
            if (plan.checkpoint[Indice(x, y)] == 0)
                plan.checkpoint[Indice(x, y)] = static_cast<int>(k) + 1;
            for (const auto& [vx, vy] : {std::pair{x + 1, y}, std::pair{x - 1, y},
                                         std::pair{x, y + 1}, std::pair{x, y - 1}}) {
                if (!libre(vx, vy) || !dansBande(vx, vy) || vu[Indice(vx, vy)]) continue;
                vu[Indice(vx, vy)] = true;
                file.push_back({vx, vy});
            }
        }
    }
}

} // namespace

bool Roulable(TTerrain t) {
    switch (t) {
    case TTerrain::Route:
    case TTerrain::Huile:
    case TTerrain::Herbe:
    case TTerrain::Sable:
    case TTerrain::Gravier:
        return true;
    default:
        return false;
    }
}

double BordVerge(const TPlan& plan, double s, double lateral, const TBacPlace** bac) {
    double bord = plan.piste.demiLargeur + plan.piste.verge;
    *bac = nullptr;
    for (const TBacPlace& b : plan.bacs) {
        if ((lateral >= 0 ? 1 : -1) != b.cote) continue;
        const double e = std::abs(plan.ligne.Ecart(b.s, s));
        if (e >= b.demi) continue;
        if (!*bac) *bac = &b;
        const double u = e / b.demi;
        bord = std::max(bord, plan.piste.demiLargeur + plan.piste.verge +
                                  b.profondeur * std::sqrt(1 - u * u));
    }
    return bord;
}

double DistanceLac(const TDescriptionPiste& piste, double x, double y) {
    double plusPres = 1e9;
    for (const TEllipse& lac : piste.lacs) {
        const double dx = (x - lac.centre.x) / lac.rx, dy = (y - lac.centre.y) / lac.ry;
        plusPres =
            std::min(plusPres, (std::sqrt(dx * dx + dy * dy) - 1) * std::min(lac.rx, lac.ry));
    }
    return plusPres;
}

namespace {

// A lap crosses checkpoint 1, 2, ... and the finish in turn, each less than half a lap from
// the one before: the signs of those gaps along the centre line give its way.
int SensDuTour(const TPlan& plan) {
    double somme = 0;
    const std::vector<double>& s = plan.sCheckpoints;
    for (std::size_t k = 0; k < s.size(); ++k)
        somme += plan.ligne.Ecart(s[k == 0 ? s.size() - 1 : k - 1], s[k]) >= 0 ? 1 : -1;
    return somme >= 0 ? 1 : -1;
}

// Arrows where a player looks first: on the road just beyond the start grid, then before
// each of the first two bends met from there.
void PlacerFleches(TPlan& plan) {
    const TLigneCentrale& l = plan.ligne;
    const double sArrivee = plan.sCheckpoints.back();
    // The grid lies behind the finish line along the arc length: the lap leaves it past the
    // line, or away from it.
    const double sortie = plan.sens > 0 ? sArrivee + 34.0 : sArrivee - 130.0;
    plan.fleches.push_back(l.Ramener(sortie));
    const auto virage = [&](double s) { return std::abs(l.CourbureA(s)) > 1.0 / 150.0; };
    bool dansVirage = virage(sortie);
    for (double d = 8.0; d < l.Longueur() && plan.fleches.size() < 3; d += 4.0) {
        const double s = l.Ramener(sortie + plan.sens * d);
        const bool v = virage(s);
        // Entering a bend at least 60 pixels after the last arrow: one before it.
        if (v && !dansVirage && d >= 60.0) plan.fleches.push_back(l.Ramener(s - plan.sens * 24.0));
        dansVirage = v;
    }
}

} // namespace

TPlan Planifier(const TDescriptionPiste& piste) {
    if (piste.checkpoints.size() + 1 > CouleursCheckpoints.size())
        throw std::invalid_argument(piste.fichier + ": more checkpoints than colours");
    TPlan plan{piste, TLigneCentrale(piste.controles), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 1,
               {}};
    plan.champ = ProjeterPlateau(plan.ligne, LargeurPiste, HauteurPiste);
    for (const TVecteur& c : piste.checkpoints)
        plan.sCheckpoints.push_back(plan.ligne.Projeter(c).abscisse);
    const double sArrivee = plan.ligne.Projeter(piste.arrivee).abscisse;
    plan.sCheckpoints.push_back(sArrivee);
    for (const TBacSable& b : piste.bacs) {
        const TProjection p = plan.ligne.Projeter(b.ancre);
        plan.bacs.push_back(
            {p.abscisse, b.demiLongueur, b.profondeur, p.lateral >= 0 ? 1 : -1, b.sol});
    }
    for (const TGoulet& g : piste.goulets)
        plan.goulets.push_back({plan.ligne.Projeter(g.ancre).abscisse, &g});
    for (const TPont& p : piste.ponts) {
        const double s = PointDeCroisement(plan.ligne, plan.ligne.Projeter(p.ancre).abscisse);
        plan.ponts.push_back({s - p.demiLongueur, s + p.demiLongueur});
    }
    // The grid: two staggered columns behind the finish line, the first slot in front.
    for (int k = 0; k < 8; ++k) {
        const int rang = k / 2, colonne = k % 2;
        const double recul = 18.0 + 22.0 * rang + 11.0 * colonne;
        const double cote = (colonne == 0 ? -1.0 : 1.0) * piste.demiLargeur * 0.42;
        plan.grille[static_cast<std::size_t>(k)] = {sArrivee - recul, cote};
    }
    plan.sens = SensDuTour(plan);
    PlacerFleches(plan);
    Classer(plan);
    BarrerLaRoute(plan);
    return plan;
}
