// The coarse race of TBorneCellules, solved backward from the lap's end, breadth first: each
// coarse state gets its count once, from the first of its moves to reach a counted state.
// A move is read through its new displacement's cell: where it ends and what follows
// depend on the car's cell and that cell only, the old displacement's cell deciding which
// new ones its radius (or a stop) allows.
#include "Solveur_Cellules.h"

#include "Nombres.h"
#include "Solveur_Bornes.h"
#include "Solveur_Fils.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>

namespace {

constexpr int L = LargeurPlateau, H = HauteurPlateau;
constexpr std::uint8_t Aucun = 255;
// Beyond these no table is built: the largest radius (a grip can make circles cover the
// board), checkpoints a lap, coarse states.
constexpr int RayonMax = 40;
constexpr int EtapesMax = 16;
constexpr int ObstaclesMax = 4; // obstacle colours
constexpr int VitessesMax = 6;  // speed effects (a bit each in a byte, after two of paths)

// A move's displacement once it has met a speed effect (the identity for none).
struct TTransformation {
    double Facteur = 1.0;
    int DeriveX = 0, DeriveY = 0;
    std::int64_t Appliquer(std::int64_t v, int derive) const {
        return Facteur == 1.0 && derive == 0 ? v : ArrondiProduit(v, Facteur) + derive;
    }
};

int DivEnBas(std::int64_t a, int b) {
    return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

} // namespace

int TBorneCellules::CelluleDeplacement(std::int64_t w) const {
    return DivEnBas(w + 2, CoteDeplacement) + k_;
}

TBorneCellules::TBorneCellules(const TCarteSolveur& carte,
                               std::chrono::steady_clock::time_point limite,
                               const std::atomic<bool>* arret, std::size_t etatsMax, int fils) {
    const auto arreter = [&] {
        return (arret && arret->load(std::memory_order_relaxed)) ||
               std::chrono::steady_clock::now() > limite;
    };
    if (!carte.AUneCarte()) return;
    const int n = carte.CheckpointsParTour();
    if (n < 1 || n > EtapesMax) return;
    int obstacles = 0, rayon = RayonBase;
    std::vector<int> obstacleDeEffet(carte.Effets().size() + 1, 0); // its class, from 1
    // What a move makes of its displacement: kept (the first), or each speed effect's scale
    // and shift; the colour of each speed effect, by its number among the effects.
    std::vector<TTransformation> transformations{TTransformation{}};
    std::vector<int> vitesseDeEffet(carte.Effets().size() + 1, 0);
    for (std::size_t k = 0; k < carte.Effets().size(); ++k) {
        const TEffet& e = carte.Effets()[k];
        if (e.Genre == geObstacle) obstacleDeEffet[k + 1] = ++obstacles;
        if (e.Genre == geVitesse) {
            if (static_cast<int>(transformations.size()) > VitessesMax) return;
            vitesseDeEffet[k + 1] = static_cast<int>(transformations.size());
            transformations.push_back(TTransformation{e.Valeur3 / 100.0, e.Valeur1, e.Valeur2});
        }
        if (e.Genre == geAdherence)
            rayon = std::max(rayon, TCarteSolveur::RayonAdherence(e.Valeur2 / 100.0));
    }
    if (obstacles > ObstaclesMax || rayon > RayonMax) return;
    const int nt = static_cast<int>(transformations.size());
    // The obstacle class of a board pixel (0: none).
    const auto classe = [&](int x, int y) { return obstacleDeEffet[carte.Effet(x, y)]; };
    const auto genre = [&](int x, int y) { return classe(x, y) ? geObstacle : 0; };
    // With several obstacle colours, a move crosses those it meets before the last colour
    // it meets, and stops before that one, maybe on a pixel of another.
    const bool traversees = obstacles > 1;

    // The pixels a car can stand on: those joined by king steps through no obstacle to a
    // start slot (a move's samples make such a walk, so no move leaves them). With several
    // colours, also those next to an obstacle that a walk through the other colours joins to
    // a pixel a car can stand on (where a move stopped before it may end), and so on.
    std::vector<std::uint8_t>& route = route_;
    route.assign(static_cast<std::size_t>(L) * H, 0);
    std::deque<std::pair<int, int>> file;
    int x0 = L, y0 = H, x1 = -1, y1 = -1;
    if (traversees) {
        const auto voisin = [&](int x, int y, int k) {
            for (int vy = -1; vy <= 1; ++vy)
                for (int vx = -1; vx <= 1; ++vx) {
                    const int a = x + vx, b = y + vy;
                    if (a >= 0 && b >= 0 && a < L && b < H && classe(a, b) == k) return true;
                }
            return false;
        };
        for (int k = 1; k <= 8; ++k) {
            const TPoint d = carte.Circuit().Departs[k];
            if (d.X >= 0 && d.Y >= 0 && d.X < L && d.Y < H && !classe(d.X, d.Y))
                route[static_cast<std::size_t>(d.Y) * L + d.X] = 1;
        }
        std::vector<std::uint8_t> vu(static_cast<std::size_t>(L) * H);
        for (bool change = true; change;) {
            change = false;
            // Walks through no obstacle (v = 0) or through every colour but v, from every
            // pixel a car can stand on.
            for (int v = 0; v <= obstacles; ++v) {
                std::fill(vu.begin(), vu.end(), 0);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < L; ++x)
                        if (route[static_cast<std::size_t>(y) * L + x])
                            vu[static_cast<std::size_t>(y) * L + x] = 1, file.emplace_back(x, y);
                while (!file.empty()) {
                    const auto [x, y] = file.front();
                    file.pop_front();
                    for (int vy = -1; vy <= 1; ++vy)
                        for (int vx = -1; vx <= 1; ++vx) {
                            const int a = x + vx, b = y + vy;
                            if (a < 0 || b < 0 || a >= L || b >= H) continue;
                            const std::size_t i = static_cast<std::size_t>(b) * L + a;
                            const int k = classe(a, b);
                            if (vu[i] || (v == 0 ? k != 0 : k == v)) continue;
                            vu[i] = 1;
                            file.emplace_back(a, b);
                            if (!route[i] && (v == 0 || voisin(a, b, v)))
                                route[i] = 1, change = true;
                        }
                }
            }
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < L; ++x)
                if (route[static_cast<std::size_t>(y) * L + x]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
    }
    for (int k = 1; k <= 8 && !traversees; ++k) {
        const TPoint d = carte.Circuit().Departs[k];
        if (d.X < 0 || d.Y < 0 || d.X >= L || d.Y >= H || genre(d.X, d.Y) == geObstacle) continue;
        auto& r = route[static_cast<std::size_t>(d.Y) * L + d.X];
        if (!r) r = 1, file.emplace_back(d.X, d.Y);
    }
    while (!file.empty()) {
        const auto [x, y] = file.front();
        file.pop_front();
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (int vy = -1; vy <= 1; ++vy)
            for (int vx = -1; vx <= 1; ++vx) {
                const int a = x + vx, b = y + vy;
                if (a < 0 || b < 0 || a >= L || b >= H) continue;
                auto& r = route[static_cast<std::size_t>(b) * L + a];
                if (!r && genre(a, b) != geObstacle) r = 1, file.emplace_back(a, b);
            }
    }
    if (x1 < 0) return;
    // Displacements: as fast as a car accelerating by a radius a move over the region's
    // length; a faster state is outside the table (its bound is 0).
    const int etendue = std::max(x1 - x0, y1 - y0) + 1;
    int vitesse = std::min(etendue, static_cast<int>(std::ceil(std::sqrt(2.0 * rayon * etendue))) +
                                        2 * rayon);
    // A speed effect scales and shifts such a displacement: the table covers that too.
    const int plaine = vitesse;
    for (const TTransformation& t : transformations)
        vitesse =
            std::max(vitesse, std::min(std::max(L, H),
                                       static_cast<int>(std::ceil(std::abs(t.Facteur) * plaine)) +
                                           std::max(std::abs(t.DeriveX), std::abs(t.DeriveY)) + 1));
    k_ = (vitesse + CoteDeplacement - 1) / CoteDeplacement;
    nw_ = 2 * k_ + 1;
    etapes_ = n;
    // Position cells as small as the table allows: the coarser, the weaker the bound.
    std::size_t etats = 0;
    for (const int cote : CotesPosition) {
        cote_ = cote;
        decalage_ = std::countr_zero(static_cast<unsigned>(cote));
        cx0_ = x0 / cote_, cy0_ = y0 / cote_;
        nx_ = x1 / cote_ - cx0_ + 1, ny_ = y1 / cote_ - cy0_ + 1;
        etats = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_) *
                static_cast<std::size_t>(nw_ * nw_) * static_cast<std::size_t>(n);
        if (etats <= etatsMax) break;
    }
    if (etats > etatsMax || etats > std::numeric_limits<std::uint32_t>::max()) return;

    // Cells: holding a pixel of the region, where a car can stop (a pixel of the region next
    // to an obstacle), and how many pixels of each checkpoint and, after them, of each speed
    // effect (summed over the cells above and to the left, for boxes).
    const int nc = nx_ * ny_;
    // butee: bit k - 1 where a car can stop before class k.
    std::vector<std::uint8_t> occupee(static_cast<std::size_t>(nc), 0), butee(occupee);
    std::vector<std::vector<int>> sommes(
        static_cast<std::size_t>(n + nt),
        std::vector<int>(static_cast<std::size_t>(nx_ + 1) * static_cast<std::size_t>(ny_ + 1), 0));
    const auto somme = [&](int k, int cx, int cy) -> int& {
        return sommes[static_cast<std::size_t>(k)]
                     [static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx_ + 1) +
                      static_cast<std::size_t>(cx)];
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!route[static_cast<std::size_t>(y) * L + x]) continue;
            const int c = CelluleY(y) * nx_ + CelluleX(x);
            occupee[static_cast<std::size_t>(c)] = 1;
            for (int vy = -1; vy <= 1; ++vy)
                for (int vx = -1; vx <= 1; ++vx)
                    if (x + vx >= 0 && y + vy >= 0 && x + vx < L && y + vy < H &&
                        classe(x + vx, y + vy))
                        butee[static_cast<std::size_t>(c)] |=
                            static_cast<std::uint8_t>(1 << (classe(x + vx, y + vy) - 1));
            const std::uint16_t e = carte.Effet(x, y);
            if (e && carte.Effets()[e - 1].Genre == geCheckpoint) {
                const int k = carte.Effets()[e - 1].Valeur1;
                if (k >= 1 && k <= n) ++somme(k, CelluleX(x) + 1, CelluleY(y) + 1);
            }
            if (e && vitesseDeEffet[e])
                ++somme(n + vitesseDeEffet[e], CelluleX(x) + 1, CelluleY(y) + 1);
        }
    for (int k = 1; k < n + nt; ++k)
        for (int cy = 1; cy <= ny_; ++cy)
            for (int cx = 1; cx <= nx_; ++cx)
                somme(k, cx, cy) +=
                    somme(k, cx - 1, cy) + somme(k, cx, cy - 1) - somme(k, cx - 1, cy - 1);
    // Whether checkpoint k (or, from n + 1 on, speed effect k - n) has a pixel in the box.
    const auto checkpointDans = [&](int k, int ax, int ay, int bx, int by) {
        return somme(k, bx + 1, by + 1) - somme(k, ax, by + 1) - somme(k, bx + 1, ay) +
                   somme(k, ax, ay) >
               0;
    };

    // f(debut, fin, fil) over blocks of [0, total) on every thread of the team, each block
    // once; false (and no table) once stopped.
    TEquipeFils equipe(TEquipeFils::Choisir(fils));
    const auto enParallele = [&](std::size_t total, std::size_t bloc, auto&& f) {
        std::atomic<std::size_t> prochain{0};
        std::atomic<bool> arrete{false};
        equipe.Executer(equipe.Nombre(), [&](int fil) {
            for (;;) {
                const std::size_t debut = prochain.fetch_add(bloc);
                if (debut >= total || arrete.load(std::memory_order_relaxed)) return;
                if (arreter()) {
                    arrete = true;
                    return;
                }
                f(debut, std::min(total, debut + bloc), fil);
            }
        });
        if (arrete) h_.clear();
        return !arrete;
    };
    // Each cell holding a pixel of the region, on every thread.
    const auto chaqueCellule = [&](auto&& f) {
        return enParallele(static_cast<std::size_t>(nc), 8,
                           [&](std::size_t debut, std::size_t fin, int fil) {
                               for (std::size_t c = debut; c < fin; ++c)
                                   if (occupee[c])
                                       f(static_cast<int>(c), static_cast<int>(c) % nx_,
                                         static_cast<int>(c) / nx_, fil);
                           });
    };

    // The cells around a cell that one move can reach: M cells each way.
    const int m = (CoteDeplacement * k_ + 2 + rayon + cote_) / cote_ + 1;
    const int cote = 2 * m + 1;
    const auto fenetre = [&](int ox, int oy) {
        return static_cast<std::size_t>(oy + m) * static_cast<std::size_t>(cote) +
               static_cast<std::size_t>(ox + m);
    };
    // Fewest king steps from a pixel of a cell to a pixel of each cell around it, and whether
    // a move can go that far: a move of length d makes at most d steps, one stopped before an
    // obstacle at most its length and two (its samples are truncated). Bit 0: through no
    // obstacle, for a move that meets none. Bit 1: for a move stopped before an obstacle,
    // which ends in a cell where a car can stop before that class, through no pixel of it
    // (with one colour: through no obstacle). Bit 1 + t, set below: the move may meet the
    // speed effect of transformation t.
    std::vector<std::uint8_t> chemin(static_cast<std::size_t>(nc) * static_cast<std::size_t>(cote) *
                                         static_cast<std::size_t>(cote),
                                     0);
    {
        const int portee = cote_ * (m + 1);
        const int lf = 2 * portee + cote_;
        std::vector<std::vector<int>> dists(static_cast<std::size_t>(equipe.Nombre()));
        std::vector<std::vector<int>> meilleurs(dists.size());
        // Walks through no obstacle (0), or through anything but class v.
        const int variantes = traversees ? obstacles + 1 : 1;
        const bool fini = chaqueCellule([&](int c, int cx, int cy, int fil) {
            for (int v = 0; v < variantes; ++v) {
                std::vector<int>& dist = dists[static_cast<std::size_t>(fil)];
                std::vector<int>& meilleur = meilleurs[static_cast<std::size_t>(fil)];
                dist.resize(static_cast<std::size_t>(lf) * lf);
                meilleur.resize(static_cast<std::size_t>(cote) * cote);
                const int bx = (cx + cx0_) * cote_ - portee, by = (cy + cy0_) * cote_ - portee;
                std::fill(dist.begin(), dist.end(), -1);
                std::fill(meilleur.begin(), meilleur.end(), -1);
                std::deque<std::pair<int, int>> f;
                for (int y = 0; y < cote_; ++y)
                    for (int x = 0; x < cote_; ++x) {
                        const int px = (cx + cx0_) * cote_ + x, py = (cy + cy0_) * cote_ + y;
                        if (px < L && py < H && route[static_cast<std::size_t>(py) * L + px]) {
                            dist[static_cast<std::size_t>(py - by) * lf + (px - bx)] = 0;
                            f.emplace_back(px, py);
                        }
                    }
                while (!f.empty()) {
                    const auto [x, y] = f.front();
                    f.pop_front();
                    const int d = dist[static_cast<std::size_t>(y - by) * lf + (x - bx)];
                    const int ox = CelluleX(x) - cx, oy = CelluleY(y) - cy;
                    if (ox >= -m && ox <= m && oy >= -m && oy <= m) {
                        int& b = meilleur[fenetre(ox, oy)];
                        if (b < 0) b = d; // breadth first: the first is the fewest
                    }
                    for (int vy = -1; vy <= 1; ++vy)
                        for (int vx = -1; vx <= 1; ++vx) {
                            const int a = x + vx, b = y + vy;
                            if (a < bx || b < by || a >= bx + lf || b >= by + lf || a < 0 ||
                                b < 0 || a >= L || b >= H ||
                                (v == 0 ? classe(a, b) != 0 : classe(a, b) == v))
                                continue;
                            int& db = dist[static_cast<std::size_t>(b - by) * lf + (a - bx)];
                            if (db < 0) db = d + 1, f.emplace_back(a, b);
                        }
                }
                for (int oy = -m; oy <= m; ++oy)
                    for (int ox = -m; ox <= m; ++ox) {
                        const int d = meilleur[fenetre(ox, oy)];
                        if (d < 0) continue;
                        const double ex = cote_ * std::abs(ox) + cote_ - 1;
                        const double ey = cote_ * std::abs(oy) + cote_ - 1;
                        if (d > std::floor(std::sqrt(ex * ex + ey * ey)) + 2) continue;
                        const int c2x = cx + ox, c2y = cy + oy;
                        const int bouts = c2x >= 0 && c2y >= 0 && c2x < nx_ && c2y < ny_
                                              ? butee[static_cast<std::size_t>(c2y * nx_ + c2x)]
                                              : 0;
                        std::uint8_t& bits =
                            chemin[static_cast<std::size_t>(c) * cote * cote + fenetre(ox, oy)];
                        if (v == 0) bits |= 1;
                        if ((v == 0 && !traversees && bouts) || (v > 0 && (bouts >> (v - 1) & 1)))
                            bits |= 2;
                    }
            }
        });
        if (!fini) return;
    }

    // The checkpoints with a pixel within the box of the two cells (a move's samples stay in
    // the box of its ends), bit k - 1 for checkpoint k, on one byte or two: a move from stage
    // e may end at any stage up to the first checkpoint after e that is not there (n: it may
    // end the lap). And the speed effects with a pixel there: bit 1 + t of the paths' byte.
    const std::size_t octetsMarque = n > 8 ? 2 : 1;
    std::vector<std::uint8_t> marques(static_cast<std::size_t>(nc) * cote * cote * octetsMarque);
    const auto indiceFenetre = [&](int c, int ox, int oy) {
        return static_cast<std::size_t>(c) * cote * cote + fenetre(ox, oy);
    };
    const auto marqueDe = [&](std::size_t fenetreDeplacement) {
        const std::uint8_t* m = &marques[fenetreDeplacement * octetsMarque];
        return octetsMarque == 2 ? m[0] | unsigned{m[1]} << 8 : unsigned{m[0]};
    };
    const auto etapeAtteinte = [&](unsigned marque, int e) {
        return std::min(n, e + std::countr_one(marque >> e));
    };
    if (!enParallele(static_cast<std::size_t>(nc), 8, [&](std::size_t debut, std::size_t fin, int) {
            for (int c = static_cast<int>(debut); c < static_cast<int>(fin); ++c) {
                const int cx = c % nx_, cy = c / nx_;
                for (int oy = -m; oy <= m; ++oy)
                    for (int ox = -m; ox <= m; ++ox) {
                        const int c2x = std::clamp(cx + ox, 0, nx_ - 1),
                                  c2y = std::clamp(cy + oy, 0, ny_ - 1);
                        const int ax = std::min(cx, c2x), bx = std::max(cx, c2x);
                        const int ay = std::min(cy, c2y), by = std::max(cy, c2y);
                        unsigned marque = 0;
                        for (int k = 1; k <= n; ++k)
                            if (checkpointDans(k, ax, ay, bx, by)) marque |= 1u << (k - 1);
                        std::uint8_t* mq = &marques[indiceFenetre(c, ox, oy) * octetsMarque];
                        mq[0] = static_cast<std::uint8_t>(marque);
                        if (octetsMarque == 2) mq[1] = static_cast<std::uint8_t>(marque >> 8);
                        for (int t = 1; t < nt; ++t)
                            if (checkpointDans(n + t, ax, ay, bx, by))
                                chemin[indiceFenetre(c, ox, oy)] |=
                                    static_cast<std::uint8_t>(1 << (1 + t));
                    }
            }
        }))
        return;

    // A move's displacement w' (the click less the car's position, or the stop point's)
    // puts the car at p + w', in one of the cells that the sum of the two cells spans; its
    // next circle's centre is p' + w' (or w' scaled and shifted by a speed effect met)
    // clamped to the board. A coordinate at a time, for a transformation, a cell and a
    // displacement cell: the first and last cell reached, and the displacement cells after
    // the clamp (the same cell where neither can change it).
    struct TArrivee {
        int Premiere, Derniere; // cell offsets
        int Bas, Haut;          // displacement cells after the clamp, for each arrival cell
    };
    const auto arrivees = [&](int n0, int c0, int borne, const TTransformation& t, bool enX) {
        // [cell][w cell] -> for each arrival offset in [Premiere, Derniere]: Bas/Haut stored
        // in a side table of 3 entries (a sum of an 8- and a 4-wide range spans at most 3).
        std::vector<std::array<TArrivee, 3>> a(static_cast<std::size_t>(n0) * nw_);
        for (int c = 0; c < n0; ++c)
            for (int w = 0; w < nw_; ++w) {
                const int wbas = CoteDeplacement * (w - k_) - 2, whaut = wbas + CoteDeplacement - 1;
                const int pbas = (c + c0) * cote_, phaut = pbas + cote_ - 1;
                const int premiere = DivEnBas(pbas + wbas, cote_) - (c + c0);
                const int derniere = DivEnBas(phaut + whaut, cote_) - (c + c0);
                auto& r = a[static_cast<std::size_t>(c) * nw_ + w];
                for (int k = 0; k < 3; ++k) {
                    r[k] = TArrivee{premiere, derniere, 1 << 20, -(1 << 20)};
                    const int o = premiere + k;
                    if (o > derniere) continue;
                    int bas = 1 << 30, haut = -(1 << 30);
                    for (int x = pbas; x <= phaut; ++x)
                        for (int v = wbas; v <= whaut; ++v) {
                            const int x2 = x + v;
                            if (DivEnBas(x2, cote_) - (c + c0) != o) continue;
                            const std::int64_t v2 = t.Appliquer(v, enX ? t.DeriveX : t.DeriveY);
                            const int apres =
                                static_cast<int>(std::clamp<std::int64_t>(x2 + v2, 0, borne) - x2);
                            bas = std::min(bas, apres), haut = std::max(haut, apres);
                        }
                    r[k].Bas = CelluleDeplacement(bas), r[k].Haut = CelluleDeplacement(haut);
                }
            }
        return a;
    };
    std::vector<std::vector<std::array<TArrivee, 3>>> arriveesX, arriveesY;
    for (const TTransformation& t : transformations) {
        if (arreter()) return;
        arriveesX.push_back(arrivees(nx_, cx0_, L, t, true));
        arriveesY.push_back(arrivees(ny_, cy0_, H, t, false));
    }

    // Where the new displacement can lie, from a displacement cell. Where clicked: within the
    // radius of the old one (a cell pair is kept when their nearest points are that close).
    // Stopped before an obstacle: t times such a displacement, t in [0, 1], give or take the
    // samples' truncation (under a pixel each way).
    std::vector<std::pair<int, int>> noyau;
    for (int dy = -nw_; dy <= nw_; ++dy)
        for (int dx = -nw_; dx <= nw_; ++dx) {
            const double ex = std::max(0, CoteDeplacement * std::abs(dx) - (CoteDeplacement - 1));
            const double ey = std::max(0, CoteDeplacement * std::abs(dy) - (CoteDeplacement - 1));
            if (ex * ex + ey * ey <= static_cast<double>(rayon) * rayon) noyau.emplace_back(dx, dy);
        }
    std::vector<std::vector<std::uint16_t>> cones(static_cast<std::size_t>(nw_ * nw_));
    std::vector<std::uint8_t> coneDehors(static_cast<std::size_t>(nw_ * nw_), 0);
    {
        const double rayonLarge = rayon + 2.13, troncature = 1.42;
        for (int wy = 0; wy < nw_; ++wy) {
            // Fast displacements have wide cones: a long table takes a while here too.
            if (arreter()) return;
            for (int wx = 0; wx < nw_; ++wx) {
                const double cx = CoteDeplacement * (wx - k_) - 0.5;
                const double cy = CoteDeplacement * (wy - k_) - 0.5;
                auto& liste = cones[static_cast<std::size_t>(wy * nw_ + wx)];
                // The cone lies within the box of 0 and the circle around the cell.
                const auto plage = [&](int w) {
                    const int bas = std::min(k_, w - (rayon + 4) / CoteDeplacement - 1);
                    const int haut = std::max(k_, w + (rayon + 4) / CoteDeplacement + 1);
                    return std::pair{std::max(bas, -1), std::min(haut, nw_)};
                };
                const auto [vx0, vx1] = plage(wx);
                const auto [vy0, vy1] = plage(wy);
                for (int vy = vy0; vy <= vy1; ++vy)
                    for (int vx = vx0; vx <= vx1; ++vx) {
                        // Distance from a point to the displacement cell (vx, vy).
                        const auto ecart = [&](double x, double y) {
                            const double b0x = CoteDeplacement * (vx - k_) - 2.0, b1x = b0x + 3;
                            const double b0y = CoteDeplacement * (vy - k_) - 2.0, b1y = b0y + 3;
                            const double ex = std::max({b0x - x, x - b1x, 0.0});
                            const double ey = std::max({b0y - y, y - b1y, 0.0});
                            return std::sqrt(ex * ex + ey * ey);
                        };
                        const auto f = [&](double t) {
                            return ecart(t * cx, t * cy) - t * rayonLarge;
                        };
                        if (f(1) > std::hypot(cx, cy) + troncature) continue; // too far
                        // Convex in t: a ternary search finds its least value.
                        double a = 0, b = 1;
                        for (int k = 0; k < 30; ++k) {
                            const double u = a + (b - a) / 3, v = b - (b - a) / 3;
                            if (f(u) <= f(v))
                                b = v;
                            else
                                a = u;
                        }
                        if (std::min({f(0), f(1), f((a + b) / 2)}) > troncature + 1e-9) continue;
                        if (vx < 0 || vy < 0 || vx >= nw_ || vy >= nw_)
                            coneDehors[static_cast<std::size_t>(wy * nw_ + wx)] = 1;
                        else
                            liste.push_back(static_cast<std::uint16_t>(vy * nw_ + vx));
                    }
            }
        }
    }

    // Backward, breadth first from the end of the lap. A state's moves go through a new
    // displacement cell: F, for a cell, a stage and such a displacement, is the fewest moves
    // after the move (0 when it may end the lap, or leave the table's displacements), and a
    // state needs one more than the least F within its radius (or, stopped, within its cone).
    // F is settled by the first of the states it leads to, and settles in turn the states
    // whose moves reach it: each state and each F once.
    const auto dansTable = [&](int wx, int wy) {
        return wx >= 0 && wy >= 0 && wx < nw_ && wy < nw_;
    };
    // Who reaches what, a coordinate at a time: for an arrival cell and displacement cell
    // after the clamp, the cells and displacement cells of the move.
    const auto inverse = [&](const std::vector<std::array<TArrivee, 3>>& a, int n0) {
        std::vector<std::vector<std::pair<int, int>>> inv(static_cast<std::size_t>(n0) * nw_);
        for (int c = 0; c < n0; ++c)
            for (int w = 0; w < nw_; ++w) {
                const auto& r = a[static_cast<std::size_t>(c) * nw_ + w];
                for (int k = 0; k < 3; ++k) {
                    const int c2 = c + r[0].Premiere + k;
                    if (r[0].Premiere + k > r[0].Derniere || c2 < 0 || c2 >= n0) continue;
                    for (int w2 = std::max(r[k].Bas, 0); w2 <= std::min(r[k].Haut, nw_ - 1); ++w2)
                        inv[static_cast<std::size_t>(c2) * nw_ + w2].emplace_back(c, w);
                }
            }
        return inv;
    };
    std::vector<std::vector<std::vector<std::pair<int, int>>>> inverseX, inverseY;
    for (int t = 0; t < nt; ++t) {
        inverseX.push_back(inverse(arriveesX[static_cast<std::size_t>(t)], nx_));
        inverseY.push_back(inverse(arriveesY[static_cast<std::size_t>(t)], ny_));
    }
    std::vector<std::vector<std::uint16_t>> conesInverses(static_cast<std::size_t>(nw_ * nw_));
    for (int w = 0; w < nw_ * nw_; ++w)
        for (const std::uint16_t v : cones[static_cast<std::size_t>(w)])
            conesInverses[v].push_back(static_cast<std::uint16_t>(w));

    const auto prend = [&](std::uint8_t voies, int t) { return t == 0 || (voies >> (1 + t) & 1); };

    // Every thread sets counts of one layer only, all the same, so the table does not depend
    // on which thread sets which: each state and each F is claimed by one of them. A layer is
    // the states of its count, found again in the table: no list of them is kept.
    h_.assign(etats, Aucun);
    // F settled, 2 bits a state: 1 where clicked, 2 stopped.
    std::vector<std::uint8_t> fixe((etats + 3) / 4, 0);
    std::atomic<bool> nouveaux{false};
    const auto poserH = [&](std::size_t i, int v) {
        std::atomic_ref<std::uint8_t> h(h_[i]);
        std::uint8_t libre = Aucun;
        if (h.load(std::memory_order_relaxed) == Aucun &&
            h.compare_exchange_strong(libre, static_cast<std::uint8_t>(std::min(v, Aucun - 1)),
                                      std::memory_order_relaxed) &&
            !nouveaux.load(std::memory_order_relaxed))
            nouveaux.store(true, std::memory_order_relaxed);
    };
    const auto poserF = [&](int cx, int cy, int wx, int wy, int e, bool arrete, int v) {
        const std::size_t i = Indice(cx, cy, wx, wy, e);
        std::atomic_ref<std::uint8_t> f(fixe[i / 4]);
        const auto bit = static_cast<std::uint8_t>((arrete ? 2 : 1) << (2 * (i % 4)));
        if ((f.load(std::memory_order_relaxed) & bit) ||
            (f.fetch_or(bit, std::memory_order_relaxed) & bit))
            return;
        if (!arrete) {
            for (const auto& [dx, dy] : noyau)
                if (dansTable(wx - dx, wy - dy)) poserH(Indice(cx, cy, wx - dx, wy - dy, e), v + 1);
        } else {
            for (const std::uint16_t w : conesInverses[static_cast<std::size_t>(wy * nw_ + wx)])
                poserH(Indice(cx, cy, w % nw_, w / nw_, e), v + 1);
        }
    };
    octetsConstruction_ = h_.capacity() + fixe.capacity() + route_.capacity() + chemin.capacity() +
                          marques.capacity();
    // One move: those that may end the lap or leave the table, and the states whose radius or
    // cone leaves it.
    const bool fini = chaqueCellule([&](int c, int cx, int cy, int) {
        for (int wy = 0; wy < nw_; ++wy)
            for (int wx = 0; wx < nw_; ++wx) {
                const auto& ax = arriveesX[0][static_cast<std::size_t>(cx) * nw_ + wx];
                const auto& ay = arriveesY[0][static_cast<std::size_t>(cy) * nw_ + wy];
                for (int ky = 0; ky < 3; ++ky)
                    for (int kx = 0; kx < 3; ++kx) {
                        const int ox = ax[0].Premiere + kx, oy = ay[0].Premiere + ky;
                        if (ox > ax[0].Derniere || oy > ay[0].Derniere) continue;
                        const int c2x = cx + ox, c2y = cy + oy;
                        if (c2x < 0 || c2y < 0 || c2x >= nx_ || c2y >= ny_ ||
                            !(chemin[indiceFenetre(c, ox, oy)] & 3))
                            continue;
                        // Beyond the table's displacements with any of those the move takes.
                        bool dehors = false;
                        const std::uint8_t voies = chemin[indiceFenetre(c, ox, oy)];
                        for (int t = 0; t < nt; ++t) {
                            if (!prend(voies, t)) continue;
                            const auto& tx = arriveesX[static_cast<std::size_t>(t)]
                                                      [static_cast<std::size_t>(cx) * nw_ + wx];
                            const auto& ty = arriveesY[static_cast<std::size_t>(t)]
                                                      [static_cast<std::size_t>(cy) * nw_ + wy];
                            dehors = dehors || tx[kx].Bas < 0 || ty[ky].Bas < 0 ||
                                     tx[kx].Haut >= nw_ || ty[ky].Haut >= nw_;
                        }
                        const unsigned marque = marqueDe(indiceFenetre(c, ox, oy));
                        for (int e = 0; e < n; ++e)
                            if (dehors || etapeAtteinte(marque, e) == n) {
                                if (voies & 1) poserF(cx, cy, wx, wy, e, false, 0);
                                if (voies & 2) poserF(cx, cy, wx, wy, e, true, 0);
                            }
                    }
                bool bord = coneDehors[static_cast<std::size_t>(wy * nw_ + wx)];
                for (const auto& [dx, dy] : noyau)
                    bord = bord || !dansTable(wx + dx, wy + dy);
                if (bord)
                    for (int e = 0; e < n; ++e)
                        poserH(Indice(cx, cy, wx, wy, e), 1);
            }
    });
    if (!fini) return;
    // Layer k: the states whose count is k, in blocks of whole words (eight counts read at
    // once, a word skipped when none of them is k).
    const std::size_t mots = (etats + 7) / 8;
    for (int k = 1; k < Aucun - 1 && nouveaux.exchange(false); ++k) {
        const std::uint64_t motifK = 0x0101010101010101ULL * static_cast<std::uint64_t>(k);
        const bool couche = enParallele(mots, 4096, [&](std::size_t debut, std::size_t fin, int) {
            for (std::size_t mot = debut; mot < fin; ++mot) {
                std::uint64_t huit = 0;
                for (std::size_t b = 0; b < 8 && mot * 8 + b < etats; ++b)
                    huit |= std::uint64_t{std::atomic_ref<std::uint8_t>(h_[mot * 8 + b])
                                              .load(std::memory_order_relaxed)}
                            << (8 * b);
                // A byte of huit ^ motifK is zero where the count is k.
                const std::uint64_t x = huit ^ motifK;
                if (((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) == 0) continue;
                for (std::size_t b = 0; b < 8 && mot * 8 + b < etats; ++b) {
                    if ((huit >> (8 * b) & 0xFF) != static_cast<std::uint64_t>(k)) continue;
                    // The state reached, and the moves that reach it.
                    std::size_t i = mot * 8 + b;
                    const int w2x = static_cast<int>(i % static_cast<std::size_t>(nw_));
                    i /= static_cast<std::size_t>(nw_);
                    const int w2y = static_cast<int>(i % static_cast<std::size_t>(nw_));
                    i /= static_cast<std::size_t>(nw_);
                    const int c2x = static_cast<int>(i % static_cast<std::size_t>(nx_));
                    i /= static_cast<std::size_t>(nx_);
                    const int c2y = static_cast<int>(i % static_cast<std::size_t>(ny_));
                    const int e2 = static_cast<int>(i / static_cast<std::size_t>(ny_));
                    for (int t = 0; t < nt; ++t)
                        for (const auto& [cx, wx] : inverseX[static_cast<std::size_t>(
                                 t)][static_cast<std::size_t>(c2x) * nw_ + w2x])
                            for (const auto& [cy, wy] : inverseY[static_cast<std::size_t>(
                                     t)][static_cast<std::size_t>(c2y) * nw_ + w2y]) {
                                const int c = cy * nx_ + cx;
                                if (!occupee[static_cast<std::size_t>(c)]) continue;
                                const std::size_t f = indiceFenetre(c, c2x - cx, c2y - cy);
                                const std::uint8_t voies = chemin[f];
                                if (!(voies & 3) || !prend(voies, t)) continue;
                                const unsigned marque = marqueDe(f);
                                for (int e = 0; e <= e2; ++e) {
                                    if (etapeAtteinte(marque, e) < e2) continue;
                                    if (voies & 1) poserF(cx, cy, wx, wy, e, false, k);
                                    if (voies & 2) poserF(cx, cy, wx, wy, e, true, k);
                                }
                            }
                }
            }
        });
        if (!couche) return;
    }
    // Counts stop at 254: a state not reached by then needs at least that many moves.
    if (nouveaux.load())
        for (std::uint8_t& h : h_)
            if (h == Aucun) h = Aucun - 1;
}

int TBorneCellules::Coups(const TEtatVoiture& etat) const {
    if (h_.empty() || etat.CheckpointsPasses >= etapes_) return 0;
    const int px = etat.Position.X, py = etat.Position.Y;
    // A car elsewhere than the region of the start slots is not one the table knows.
    if (px < 0 || py < 0 || px >= L || py >= H || !route_[static_cast<std::size_t>(py) * L + px])
        return 0;
    const int cx = CelluleX(px), cy = CelluleY(py);
    const int wx = CelluleDeplacement(static_cast<std::int64_t>(etat.Centre.X) - px);
    const int wy = CelluleDeplacement(static_cast<std::int64_t>(etat.Centre.Y) - py);
    if (cx < 0 || cy < 0 || cx >= nx_ || cy >= ny_ || wx < 0 || wy < 0 || wx >= nw_ || wy >= nw_)
        return 0;
    const std::uint8_t h = h_[Indice(cx, cy, wx, wy, etat.CheckpointsPasses)];
    return h == Aucun ? TBornesSolveur::Infini : h;
}
