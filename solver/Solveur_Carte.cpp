// One player's move under the engine's rules, on a zone map reduced to effect numbers.
// Sampling, obstacle stops, effect order and rounding are those of Course_Moteur; the
// tests play random moves through both and compare.
#include "Solveur_Carte.h"

#include "Course_Moteur.h"
#include "Nombres.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

constexpr int L = LargeurPlateau, H = HauteurPlateau;

// Sample i of n on one coordinate: a + i x d / n exactly, truncated toward zero.
inline std::int64_t Echantillon(std::int64_t a, std::int64_t d, std::int64_t i, std::int64_t n) {
    const __int128 num = static_cast<__int128>(a) * n + static_cast<__int128>(i) * d;
    return static_cast<std::int64_t>(num / n);
}

bool SurPlateau(std::int64_t x, std::int64_t y) {
    return x > 0 && x < L && y > 0 && y < H;
}

// Chebyshev distances to the cells at 0 (the others start at 255 or less), by two chamfer
// passes with unit steps, plus `ajout`, capped at 255.
std::vector<std::uint8_t> DistancesChebyshev(std::vector<int>& d, int l, int h, int ajout) {
    auto at = [&](int x, int y) -> int& { return d[static_cast<std::size_t>(y) * l + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x) {
            int& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 1);
                if (x > 0) v = std::min(v, at(x - 1, y - 1) + 1);
                if (x + 1 < l) v = std::min(v, at(x + 1, y - 1) + 1);
            }
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = l - 1; x >= 0; --x) {
            int& v = at(x, y);
            if (x + 1 < l) v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < h) {
                v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < l) v = std::min(v, at(x + 1, y + 1) + 1);
                if (x > 0) v = std::min(v, at(x - 1, y + 1) + 1);
            }
        }
    std::vector<std::uint8_t> r(d.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        r[i] = static_cast<std::uint8_t>(std::min(d[i] + ajout, 255));
    return r;
}

} // namespace

struct TCarteSolveur::TTrace {
    // Effects listed in path order (each acting colour once, at its first sample).
    struct TEntree {
        std::uint16_t Effet; // 1 + index in effets_
        TPoint Arret;        // for an obstacle: the sample before its first sample
        TPoint Premier;      // its first sample
    };
    TEntree Entrees[32];
    int Nombre = 0;
    // More acting colours than that in one move are rare: the rest go here.
    std::vector<TEntree> Suite;
    void Ajouter(const TEntree& e) {
        if (Nombre < 32)
            Entrees[Nombre++] = e;
        else
            Suite.push_back(e);
    }
    int Taille() const { return Nombre + static_cast<int>(Suite.size()); }
    const TEntree& operator[](int k) const {
        return k < 32 ? Entrees[k] : Suite[static_cast<std::size_t>(k - 32)];
    }
};

TCarteSolveur::TCarteSolveur(const TRenseignementCircuit& circuit) : circuit_(circuit) {
    const std::int32_t n = circuit.NbCheckpoints;
    parTour_ = n >= 1 && n <= 255 ? n : (n == 0 ? 256 : 0);
    if (!circuit.Zones) return;
    // The last table entry of a colour decides; only kinds 1 to 4 act.
    std::unordered_map<std::int32_t, TEffet> parCouleur;
    for (const TEffet& e : circuit.Effets)
        parCouleur[e.Couleur] = e;
    std::unordered_map<std::int32_t, std::uint16_t> numero;
    carte_.assign(static_cast<std::size_t>(L) * H, 0);
    const TBitmap& zones = *circuit.Zones;
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < L; ++x) {
            const auto c = static_cast<std::int32_t>(zones.Pixel(x, y));
            const auto it = parCouleur.find(c);
            if (it == parCouleur.end() || it->second.Genre < geObstacle ||
                it->second.Genre > geCheckpoint)
                continue;
            auto [n2, nouveau] = numero.try_emplace(c, 0);
            if (nouveau) {
                effets_.push_back(it->second);
                n2->second = static_cast<std::uint16_t>(effets_.size());
            }
            carte_[static_cast<std::size_t>(y) * L + x] = n2->second;
        }
    // Chebyshev distance to the nearest effect pixel.
    const int M = MargeDegagement, l = L + 2 * M, h = H + 2 * M;
    std::vector<int> d(static_cast<std::size_t>(l) * h, 255);
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < L; ++x)
            if (carte_[static_cast<std::size_t>(y) * L + x])
                d[static_cast<std::size_t>(y + M) * l + static_cast<std::size_t>(x + M)] = 0;
    degagement_ = DistancesChebyshev(d, l, h, 0);

    // Distance to the edge of the region of one effect: 1 + the distance to the nearest
    // pixel with a neighbour of another effect (whatever lies off the board counts as none).
    auto effetEn = [&](int x, int y) -> std::uint16_t {
        return x > 0 && y > 0 && x < L && y < H ? carte_[static_cast<std::size_t>(y) * L + x] : 0;
    };
    std::vector<int> u(static_cast<std::size_t>(L) * H, 255);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < L; ++x) {
            const std::uint16_t e = effetEn(x, y);
            bool bord = false;
            for (int vy = -1; vy <= 1; ++vy)
                for (int vx = -1; vx <= 1; ++vx)
                    bord |= effetEn(x + vx, y + vy) != e;
            if (bord) u[static_cast<std::size_t>(y) * L + x] = 0;
        }
    uniforme_ = DistancesChebyshev(u, L, H, 1);
}

std::int32_t TCarteSolveur::RayonAdherence(double facteur) {
    return std::max(RayonMinimum, Enveloppe32(ArrondiProduit(RayonBase, facteur)));
}

TEtatVoiture TCarteSolveur::EtatJoueur(const TPartieCourse& partie, int joueur) {
    const TJoueurInfos& j = partie.Joueur(joueur);
    TZone zone;
    CalculerCible(partie, static_cast<std::uint8_t>(joueur), zone);
    TEtatVoiture e;
    e.Position = j.DernierePosition();
    e.Centre = zone.Centre;
    e.Rayon = zone.Rayon;
    e.ToursEffet = j.ToursEffet;
    e.FacteurZone = j.ToursEffet > 0 ? j.FacteurZone : 0.0;
    e.CheckpointsPasses = j.CheckpointsPasses;
    e.Tours = j.Tours;
    return e;
}

TEtatVoiture TCarteSolveur::EtatDepart(int depart) const {
    const TPoint p = circuit_.Departs[depart];
    TEtatVoiture e;
    e.Position = p;
    e.Centre = TPoint{std::clamp(p.X, 0, L), std::clamp(p.Y, 0, H)};
    e.Rayon = RayonBase;
    return e;
}

bool TCarteSolveur::Valide(const TEtatVoiture& etat, TPoint clic) {
    return DansZone(clic, TZone{etat.Centre, etat.Rayon});
}

void TCarteSolveur::Tracer(TPoint a, TPoint b, TTrace& trace) const {
    const std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
    const std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
    const std::int64_t n = Longueur(dx, dy);
    if (n == 0 || carte_.empty()) return;
    // Every sample lies within max(|dx|, |dy|) king steps of the start.
    const std::uint8_t libre = Degagement(a.X, a.Y);
    if (std::max(std::abs(dx), std::abs(dy)) < libre) return;
    // The samples read form one run of i (coordinates move monotonically).
    std::int64_t premier = 0, dernier = n;
    if (!SurPlateau(a.X, a.Y) || !SurPlateau(b.X, b.Y)) {
        auto plage = [n](std::int64_t a0, std::int64_t d, std::int64_t haut, std::int64_t& p,
                         std::int64_t& q) {
            auto arrive = [&](std::int64_t i) {
                const std::int64_t v = Echantillon(a0, d, i, n);
                return d >= 0 ? v > 0 : v < haut;
            };
            auto sorti = [&](std::int64_t i) {
                const std::int64_t v = Echantillon(a0, d, i, n);
                return d >= 0 ? v >= haut : v <= 0;
            };
            p = PremierVrai(0, n + 1, arrive);
            q = PremierVrai(p, n + 1, sorti) - 1;
        };
        std::int64_t px, qx, py, qy;
        plage(a.X, dx, L, px, qx);
        plage(a.Y, dy, H, py, qy);
        premier = std::max(px, py);
        dernier = std::min(qx, qy);
        if (premier > dernier) return;
    }
    // Colours already listed in this move add nothing.
    std::uint64_t vusMasque = 0;
    std::vector<std::uint16_t> vusSuite; // effect numbers beyond 64
    auto point = [&](std::int64_t i) {
        return TPoint{static_cast<std::int32_t>(Echantillon(a.X, dx, i, n)),
                      static_cast<std::int32_t>(Echantillon(a.Y, dy, i, n))};
    };
    const std::uint16_t* carte = carte_.data();
    const std::uint8_t* uniforme = uniforme_.data();
    // Reads one sample and returns how many samples can be leapt over after it: those
    // that stay in the region of its effect, listed already.
    auto lire = [&](std::int64_t i, TPoint s) {
        const std::size_t k = static_cast<std::size_t>(s.Y) * L + s.X;
        const std::uint16_t e = carte[k];
        if (e != 0) {
            const bool vu = e <= 64
                                ? (vusMasque >> (e - 1)) & 1
                                : std::find(vusSuite.begin(), vusSuite.end(), e) != vusSuite.end();
            if (!vu) {
                if (e <= 64)
                    vusMasque |= std::uint64_t{1} << (e - 1);
                else
                    vusSuite.push_back(e);
                TTrace::TEntree entree{e, a, s};
                if (effets_[e - 1].Genre == geObstacle && i > 0) entree.Arret = point(i - 1);
                trace.Ajouter(entree);
            }
        }
        return static_cast<int>(uniforme[k]);
    };
    constexpr std::int64_t Petit = std::int64_t{1} << 20;
    if (std::abs(std::int64_t{a.X}) < Petit && std::abs(std::int64_t{a.Y}) < Petit && n < Petit &&
        std::abs(dx) < Petit && std::abs(dy) < Petit) {
        // Samples on the board are positive: floor quotients stepped without a division
        // per sample, the remainders kept in [0, n).
        struct TPas {
            std::int64_t q, r, dq, dr;
            void Placer(std::int64_t a0, std::int64_t d, std::int64_t i, std::int64_t n) {
                const std::int64_t num = a0 * n + i * d;
                q = num / n, r = num % n;
                if (r < 0) r += n, --q;
            }
        } px{}, py{};
        px.dq = dx / n, px.dr = dx % n;
        if (px.dr < 0) px.dr += n, --px.dq;
        py.dq = dy / n, py.dr = dy % n;
        if (py.dr < 0) py.dr += n, --py.dq;
        px.Placer(a.X, dx, premier, n);
        py.Placer(a.Y, dy, premier, n);
        for (std::int64_t i = premier; i <= dernier;) {
            const int libre =
                lire(i, TPoint{static_cast<std::int32_t>(px.q), static_cast<std::int32_t>(py.q)});
            if (libre > 1) {
                // The next samples stay within one king step each of this one: none nearer
                // than the clearance can hold an effect.
                i += libre;
                if (i > dernier) break;
                px.Placer(a.X, dx, i, n);
                py.Placer(a.Y, dy, i, n);
                continue;
            }
            ++i;
            px.q += px.dq, px.r += px.dr;
            if (px.r >= n) px.r -= n, ++px.q;
            py.q += py.dq, py.r += py.dr;
            if (py.r >= n) py.r -= n, ++py.q;
        }
        return;
    }
    for (std::int64_t i = premier; i <= dernier; ++i) {
        const int libre = lire(i, point(i));
        if (libre > 1) i += libre - 1;
    }
}

template <class FEffet>
TEtatVoiture TCarteSolveur::Appliquer(const TEtatVoiture& etat, TPoint clic, FEffet&& surEffet,
                                      bool& arrete, TPoint& obstacle, int& tours) const {
    TTrace trace;
    Tracer(etat.Position, clic, trace);
    const int nb = trace.Taille();
    // The last obstacle met decides where the car stops.
    TPoint nouvelle = clic;
    int indexObstacle = nb;
    std::uint8_t toursEffet = etat.ToursEffet;
    for (int k = 0; k < nb; ++k)
        if (effets_[trace[k].Effet - 1].Genre == geObstacle) {
            nouvelle = trace[k].Arret;
            obstacle = trace[k].Premier;
            toursEffet = 0;
            indexObstacle = k;
        }
    arrete = indexObstacle < nb;
    // The new position resets the speed modifiers and counts a grip down.
    if (toursEffet > 0) --toursEffet;
    double facteurZone = etat.FacteurZone;
    double facteurVitesse = 1.0;
    std::int32_t deriveX = 0, deriveY = 0;
    std::uint8_t checkpoints = etat.CheckpointsPasses, nbTours = etat.Tours;
    tours = 0;
    for (int k = 0; k < indexObstacle; ++k) {
        const TEffet& e = effets_[trace[k].Effet - 1];
        surEffet(e);
        switch (e.Genre) {
        case geAdherence:
            if (e.Valeur1 > static_cast<std::int32_t>(toursEffet))
                toursEffet = static_cast<std::uint8_t>(std::min<std::int32_t>(e.Valeur1, 255));
            facteurZone = e.Valeur2 / 100.0;
            break;
        case geVitesse:
            deriveX = e.Valeur1;
            deriveY = e.Valeur2;
            facteurVitesse = e.Valeur3 / 100.0;
            break;
        case geCheckpoint:
            if (e.Valeur1 == static_cast<std::int32_t>(checkpoints) + 1) {
                ++checkpoints;
                if (static_cast<std::int32_t>(checkpoints) == circuit_.NbCheckpoints) {
                    ++nbTours;
                    ++tours;
                    checkpoints = 0;
                }
            }
            break;
        default:
            break;
        }
    }
    TEtatVoiture r;
    r.Position = nouvelle;
    const std::int32_t rx = Enveloppe32(static_cast<std::int64_t>(nouvelle.X) - etat.Position.X);
    const std::int32_t ry = Enveloppe32(static_cast<std::int64_t>(nouvelle.Y) - etat.Position.Y);
    std::int32_t vx = rx, vy = ry;
    if (facteurVitesse != 1.0 || deriveX != 0 || deriveY != 0) {
        vx = Enveloppe32(ArrondiProduit(rx, facteurVitesse) + deriveX);
        vy = Enveloppe32(ArrondiProduit(ry, facteurVitesse) + deriveY);
    }
    r.Centre = TPoint{std::clamp(Enveloppe32(static_cast<std::int64_t>(nouvelle.X) + vx), 0, L),
                      std::clamp(Enveloppe32(static_cast<std::int64_t>(nouvelle.Y) + vy), 0, H)};
    r.ToursEffet = toursEffet;
    r.FacteurZone = toursEffet > 0 ? facteurZone : 0.0;
    r.Rayon = toursEffet > 0 ? RayonAdherence(facteurZone) : RayonBase;
    r.CheckpointsPasses = checkpoints;
    r.Tours = nbTours;
    return r;
}

TEtatVoiture TCarteSolveur::Jouer(const TEtatVoiture& etat, TPoint clic) const {
    bool arrete;
    TPoint obstacle;
    int tours;
    return Appliquer(
        etat, clic, [](const TEffet&) {}, arrete, obstacle, tours);
}

TIssueCoup TCarteSolveur::JouerDetaille(const TEtatVoiture& etat, TPoint clic) const {
    TIssueCoup issue;
    issue.Etat = Appliquer(
        etat, clic,
        [&](const TEffet& e) {
            issue.Effets.push_back(TEffetRencontre{e.Genre, e.Valeur1, e.Valeur2, e.Valeur3});
        },
        issue.Arrete, issue.PointObstacle, issue.ToursFaits);
    return issue;
}

TTraceLigne TCarteSolveur::Tracer(const TEtatVoiture& depart,
                                  const std::vector<TPoint>& clics) const {
    TTraceLigne t;
    TEtatVoiture etat = depart;
    t.Positions.push_back(etat.Position);
    for (const TPoint& clic : clics) {
        const TIssueCoup issue = JouerDetaille(etat, clic);
        std::uint8_t passes = etat.CheckpointsPasses;
        for (const TEffetRencontre& e : issue.Effets)
            if (e.Genre == geCheckpoint && e.Valeur1 == passes + 1) {
                ++passes;
                t.Checkpoints.emplace_back(issue.Etat.Position, e.Valeur1);
            }
        t.Tour = issue.ToursFaits > 0;
        etat = issue.Etat;
        t.Clics.push_back(clic);
        t.Positions.push_back(etat.Position);
    }
    return t;
}
