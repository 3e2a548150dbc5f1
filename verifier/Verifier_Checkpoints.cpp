// Checkpoints and bypasses: those that can never make a lap, and those a car can go around.
#include "Verifier_Checkpoints.h"

#include "Course_Moteur.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

// Where a car gets past checkpoint k: the end of its longest piece that has clearly
// fewer obstacle pixels around it (a line stopped short of the wall), or the piece's
// middle when both ends reach a wall alike (a hole, or another road past it).
template <class TMorceaux>
std::optional<TPoint> Passage(int k, const TMorceaux& m,
                              const std::vector<std::vector<std::size_t>>& pixels,
                              const std::vector<std::int16_t>& genre, int l, int h) {
    const std::vector<std::size_t>* plus = nullptr;
    for (std::size_t p = 0; p < m.size(); ++p)
        if (m[p].k == k && (!plus || pixels[p].size() > plus->size())) plus = &pixels[p];
    if (!plus || plus->empty()) return std::nullopt;
    const auto point = [&](std::size_t i) {
        return TPoint{static_cast<int>(i % static_cast<std::size_t>(l)),
                      static_cast<int>(i / static_cast<std::size_t>(l))};
    };
    const auto loin = [&](TPoint de) {
        TPoint meilleur = de;
        long long d2 = -1;
        for (const std::size_t i : *plus) {
            const TPoint p = point(i);
            const long long dx = p.X - de.X, dy = p.Y - de.Y;
            if (dx * dx + dy * dy > d2) d2 = dx * dx + dy * dy, meilleur = p;
        }
        return meilleur;
    };
    // The two ends: the pixel farthest from any, then the one farthest from it.
    const TPoint a = loin(point(plus->front())), b = loin(a);
    const auto obstacles = [&](TPoint c) {
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = c.X + dx, y = c.Y + dy;
                if (x < 0 || y < 0 || x >= l || y >= h ||
                    genre[static_cast<std::size_t>(y) * l + x] < 0)
                    ++n;
            }
        return n;
    };
    // A line carried to the wall has the wall's full width around that end; an end
    // with less than half of what the other has is the one left short.
    const int oa = obstacles(a), ob = obstacles(b);
    if (2 * std::min(oa, ob) < std::max(oa, ob)) return oa < ob ? a : b;
    return TPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// The line of the first effect that the engine takes for checkpoint k.
int LigneDuCheckpoint(const TVerification& verif, int k) {
    for (const TEffetLu& e : verif.Effets)
        if (verif.EffetDe(static_cast<TCouleur>(e.effet.Couleur)) == &e &&
            e.effet.Genre == geCheckpoint && e.effet.Valeur1 == k)
            return e.ligne;
    return 0;
}

} // namespace

void VerifierCheckpoints(TVerification& verif) {
    const int lignNb =
        verif.LigneCle.count("nb_checkpoints") ? verif.LigneCle["nb_checkpoints"] : 0;
    const std::int32_t nb = verif.Circuit.NbCheckpoints;
    if (lignNb != 0 && verif.NbLu && (nb <= 0 || nb > 255))
        verif.Constat(lignNb, TGravite::Erreur, "nb-checkpoints",
                      "nb_checkpoints " + std::to_string(nb) +
                          " : le compteur de checkpoints va de 1 à 255, aucun tour ne peut être "
                          "compté");
    if (nb <= 0 || nb > 255) verif.RechercheImpossible = true;
    // The checkpoints that the engine will see: the last entry of each colour.
    std::set<std::int32_t> numeros;
    for (const TEffetLu& e : verif.Effets) {
        if (verif.EffetDe(static_cast<TCouleur>(e.effet.Couleur)) != &e) continue;
        if (e.effet.Genre != geCheckpoint) continue;
        numeros.insert(e.effet.Valeur1);
        if (nb > 0 && nb <= 255 && (e.effet.Valeur1 < 1 || e.effet.Valeur1 > nb))
            verif.Constat(e.ligne, TGravite::Avertissement, "checkpoint-hors-tour",
                          "checkpoint " + std::to_string(e.effet.Valeur1) + " hors de 1 à " +
                              std::to_string(nb) + " (nb_checkpoints) : jamais compté");
        else if (verif.Circuit.Zones &&
                 !verif.Recensement.count(static_cast<TCouleur>(e.effet.Couleur)))
            verif.RechercheImpossible = true;
    }
    if (nb > 0 && nb <= 255) {
        std::string manquants;
        for (std::int32_t k = 1; k <= nb; ++k)
            if (!numeros.count(k)) manquants += (manquants.empty() ? "" : ", ") + std::to_string(k);
        if (!manquants.empty()) {
            verif.Constat(lignNb, TGravite::Erreur, "checkpoint-manquant",
                          "aucun effet ne porte le(s) checkpoint(s) " + manquants +
                              " : aucun tour ne peut être compté");
            verif.RechercheImpossible = true;
        }
    }
}

// A car that passes beside a checkpoint line misses it, and its lap is never counted.
// Over the pixels that a move can cross (8-connected, as the samples of a move are), a
// line bars its road when the pixels along one side of it do not join those along the
// other, around an end or through a hole; and, from three checkpoints on, when the road
// that leads to it from the previous one leads on past it only across it. Column 0 and
// row 0, which the game never reads, count as the board's edge: a move can slip along
// them past an obstacle as well as past a line, and an author draws neither there.
void VerifierBarrages(TVerification& verif) {
    const std::int32_t nb = verif.Circuit.NbCheckpoints;
    if (!verif.Circuit.Zones || verif.RechercheImpossible || nb < 1 || nb > 255) return;
    const TBitmap& z = *verif.Circuit.Zones;
    const int l = z.Width(), h = z.Height();
    const std::size_t n = static_cast<std::size_t>(l) * static_cast<std::size_t>(h);
    // What each pixel is to a car: an obstacle or the edge (-1), free (0), checkpoint k.
    std::unordered_map<TCouleur, int> genres;
    for (const auto& [c, nombre] : verif.Recensement) {
        const TEffetLu* e = verif.EffetDe(c);
        int g = 0;
        if (e && e->effet.Genre == geObstacle)
            g = -1;
        else if (e && e->effet.Genre == geCheckpoint && e->effet.Valeur1 >= 1 &&
                 e->effet.Valeur1 <= nb)
            g = e->effet.Valeur1;
        genres[c] = g;
    }
    std::vector<std::int16_t> genre(n, -1);
    for (int y = 1; y < h; ++y) {
        // A zone map is made of long runs of one colour: one lookup a run.
        TCouleur avant = clInvalide;
        std::int16_t g = -1;
        for (int x = 1; x < l; ++x) {
            const TCouleur c = z.Pixel(x, y);
            if (c != avant) avant = c, g = static_cast<std::int16_t>(genres[c]);
            genre[static_cast<std::size_t>(y) * l + x] = g;
        }
    }
    const auto voisins = [&](std::size_t i, auto&& f) {
        const int x = static_cast<int>(i % l), y = static_cast<int>(i / l);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < l && y + dy < h)
                    f(static_cast<std::size_t>(y + dy) * l + (x + dx));
    };
    // Connected parts of the pixels that `dedans` takes, each pixel with its neighbours
    // of the same kind: a label each (-1 outside), and their number.
    const auto parties = [&](auto&& dedans, std::vector<int>& etiquette) {
        etiquette.assign(n, -1);
        int nombre = 0;
        std::vector<std::size_t> file;
        for (std::size_t i = 0; i < n; ++i) {
            if (etiquette[i] >= 0 || !dedans(i)) continue;
            etiquette[i] = nombre;
            file.assign(1, i);
            for (std::size_t t = 0; t < file.size(); ++t)
                voisins(file[t], [&](std::size_t v) {
                    if (etiquette[v] < 0 && genre[v] == genre[i] && dedans(v)) {
                        etiquette[v] = nombre;
                        file.push_back(v);
                    }
                });
            ++nombre;
        }
        return nombre;
    };
    std::vector<int> morceau, region;
    const int morceaux = parties([&](std::size_t i) { return genre[i] > 0; }, morceau);
    // The free regions serve the test that needs three checkpoints.
    if (nb >= 3) parties([&](std::size_t i) { return genre[i] == 0; }, region);

    // Each piece of a line: its checkpoint, whether its sides stay apart, the free
    // regions beside it.
    struct TMorceau {
        int k = 0;
        bool separe = false;
        std::set<int> regions;
    };
    std::vector<TMorceau> m(static_cast<std::size_t>(morceaux));
    std::vector<std::vector<std::size_t>> pixels(static_cast<std::size_t>(morceaux));
    for (std::size_t i = 0; i < n; ++i)
        if (morceau[i] >= 0) pixels[static_cast<std::size_t>(morceau[i])].push_back(i);
    // Beside piece p: 2 p, then 2 p + 1 once its side is walked.
    std::vector<int> bord(n, -1);
    for (int p = 0; p < morceaux; ++p) {
        TMorceau& mp = m[static_cast<std::size_t>(p)];
        const auto& px = pixels[static_cast<std::size_t>(p)];
        mp.k = genre[px.front()];
        std::vector<std::size_t> rive;
        for (const std::size_t i : px)
            voisins(i, [&](std::size_t v) {
                if (genre[v] < 0 || genre[v] == mp.k || bord[v] == 2 * p || bord[v] == 2 * p + 1)
                    return;
                bord[v] = 2 * p;
                rive.push_back(v);
                if (genre[v] == 0 && !region.empty()) mp.regions.insert(region[v]);
            });
        int composantes = 0;
        for (const std::size_t r : rive) {
            if (bord[r] == 2 * p + 1) continue;
            ++composantes;
            bord[r] = 2 * p + 1;
            std::vector<std::size_t> file{r};
            for (std::size_t t = 0; t < file.size(); ++t)
                voisins(file[t], [&](std::size_t v) {
                    if (bord[v] == 2 * p) {
                        bord[v] = 2 * p + 1;
                        file.push_back(v);
                    }
                });
        }
        mp.separe = composantes >= 2;
    }

    std::set<int> contournables;
    for (int k = 1; k <= nb; ++k) {
        bool present = false, separe = false;
        for (const TMorceau& mp : m)
            if (mp.k == k) present = true, separe = separe || mp.separe;
        if (present && !separe) contournables.insert(k);
    }
    // With three checkpoints or more, the road between two lines is bounded by those two
    // alone: from the start's region, each line must lead to a region not met yet.
    const TPoint depart = verif.Circuit.Departs[1];
    const std::size_t i0 = static_cast<std::size_t>(depart.Y) * l + depart.X;
    if (nb >= 3 && depart.X > 0 && depart.Y > 0 && depart.X < l && depart.Y < h && genre[i0] == 0) {
        std::set<int> avant{region[i0]};
        for (int k = 1; k <= nb; ++k) {
            std::set<int> apres, toutes;
            bool atteint = false;
            for (const TMorceau& mp : m) {
                if (mp.k != k) continue;
                toutes.insert(mp.regions.begin(), mp.regions.end());
                if (std::none_of(mp.regions.begin(), mp.regions.end(),
                                 [&](int r) { return avant.count(r) != 0; }))
                    continue;
                atteint = true;
                for (const int r : mp.regions)
                    if (!avant.count(r)) apres.insert(r);
            }
            // Reached, and nothing new beyond it: the road goes on past it without it.
            if (atteint && apres.empty()) contournables.insert(k);
            // A line out of reach: its own regions, for the lines after it.
            if (apres.empty()) apres = atteint ? avant : toutes;
            avant = apres;
        }
    }
    for (const int k : contournables) {
        verif.Constat(LigneDuCheckpoint(verif, k), TGravite::Avertissement,
                      "checkpoint-contournable",
                      "le checkpoint " + std::to_string(k) +
                          " ne barre pas la route : on peut le contourner");
        verif.Rapport.Contournements.push_back({k, Passage(k, m, pixels, genre, l, h)});
    }
}
