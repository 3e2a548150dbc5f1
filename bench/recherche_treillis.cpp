// The checker's former lap search (clicks on a lattice of each circle, widening beams),
// kept only to be measured beside the solver in the same run.
#include "recherche_treillis.h"
#include "BoiteMessage.h"
#include "Course_Moteur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

using Horloge = std::chrono::steady_clock;

// Everything that decides the rest of a race for one player. The circle's radius follows
// from the grip count and factor; the factor matters only while the count is above 0.
struct TCle {
    std::uint64_t a = 0, b = 0;
    friend bool operator==(const TCle&, const TCle&) = default;
};

struct HachageCle {
    std::size_t operator()(const TCle& c) const noexcept {
        std::uint64_t h = c.a * 0x9E3779B97F4A7C15ull ^ (c.b + 0x632BE59BD9B4E019ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

struct TNoeud {
    TPoint Position, Centre;
    std::int32_t Rayon;
    double FacteurZone;
    std::uint8_t ToursEffet, Checkpoints;
    std::uint32_t Parent; // index of the node before, or AucunParent
    TPoint Clic;          // the click that led here
    std::uint16_t Coups;  // moves from the start
};
constexpr std::uint32_t AucunParent = std::numeric_limits<std::uint32_t>::max();

// Small integer for each grip factor met, so that a key holds it in a few bits.
class TFacteurs {
  public:
    std::uint32_t Indice(double f) {
        for (std::size_t k = 0; k < valeurs_.size(); ++k)
            if (std::memcmp(&valeurs_[k], &f, sizeof f) == 0) return static_cast<std::uint32_t>(k);
        valeurs_.push_back(f);
        return static_cast<std::uint32_t>(valeurs_.size() - 1);
    }

  private:
    std::vector<double> valeurs_;
};

std::uint64_t Bits32(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// Chamfer distances (orthogonal step 5, diagonal step 7) over the pixels that are not an
// obstacle, from every pixel of a checkpoint's colours: a cheap lower estimate of the road
// still to run, which orders the search.
constexpr std::uint32_t Infini = std::numeric_limits<std::uint32_t>::max();

class TCarteDistances {
  public:
    TCarteDistances(const TBitmap& zones, const std::vector<std::uint8_t>& libre,
                    const std::vector<std::uint8_t>& but) {
        const int l = zones.Width(), h = zones.Height();
        largeur_ = l;
        hauteur_ = h;
        d_.assign(static_cast<std::size_t>(l) * h, Infini);
        // Dial's buckets: the costs are small integers.
        std::vector<std::vector<std::uint32_t>> seaux(8);
        std::size_t enAttente = 0;
        for (std::size_t i = 0; i < d_.size(); ++i)
            if (but[i]) {
                d_[i] = 0;
                seaux[0].push_back(static_cast<std::uint32_t>(i));
                ++enAttente;
            }
        for (std::uint32_t cout = 0; enAttente > 0; ++cout) {
            auto& seau = seaux[cout % seaux.size()];
            while (!seau.empty()) {
                const std::uint32_t i = seau.back();
                seau.pop_back();
                --enAttente;
                if (d_[i] != cout) continue;
                const int x = static_cast<int>(i % l), y = static_cast<int>(i / l);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= l || ny >= h)
                            continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * l + nx;
                        if (!libre[j]) continue;
                        const std::uint32_t c = cout + ((dx != 0 && dy != 0) ? 7 : 5);
                        if (c < d_[j]) {
                            d_[j] = c;
                            seaux[c % seaux.size()].push_back(static_cast<std::uint32_t>(j));
                            ++enAttente;
                        }
                    }
            }
        }
    }
    // In pixels. Where no free path leads to the checkpoint a long road is assumed rather
    // than none: a car stopped by a second obstacle colour can pass through a first one.
    double Pixels(TPoint p) const {
        const int x = std::clamp(p.X, 0, largeur_ - 1), y = std::clamp(p.Y, 0, hauteur_ - 1);
        const std::uint32_t v = d_[static_cast<std::size_t>(y) * largeur_ + x];
        return v == Infini ? RouteSansChemin : v / 5.0;
    }
    static constexpr double RouteSansChemin = 4000.0;
    const std::vector<std::uint32_t>& Brut() const { return d_; }

  private:
    int largeur_ = 0, hauteur_ = 0;
    std::vector<std::uint32_t> d_;
};

// The estimate of the moves left: the road to the next checkpoint plus the shortest road
// between each later pair, covered by a car that gains at most `acceleration` a move.
class TEstimation {
  public:
    TEstimation(const TRenseignementCircuit& circuit) {
        const TBitmap& zones = *circuit.Zones;
        const std::size_t n = static_cast<std::size_t>(zones.Width()) * zones.Height();
        std::unordered_map<TCouleur, TEffet> effets;
        TPartieCourse lecture;
        lecture.Circuit = circuit;
        std::vector<std::uint8_t> libre(n, 1);
        std::vector<std::int32_t> numero(n, 0);
        for (int y = 0; y < zones.Height(); ++y)
            for (int x = 0; x < zones.Width(); ++x) {
                const TCouleur c = zones.Pixel(x, y);
                auto it = effets.find(c);
                if (it == effets.end())
                    it = effets.emplace(c, ChercherEffet(lecture, static_cast<std::int32_t>(c)))
                             .first;
                const std::size_t i = static_cast<std::size_t>(y) * zones.Width() + x;
                // Column 0 and row 0 are never read by a trace: a car crosses them freely.
                if (it->second.Genre == geObstacle && x > 0 && y > 0) libre[i] = 0;
                if (it->second.Genre == geCheckpoint) numero[i] = it->second.Valeur1;
            }
        acceleration_ = RayonBase;
        for (const TEffet& e : circuit.Effets)
            if (e.Genre == geAdherence && e.Valeur2 > 0)
                acceleration_ = std::max(acceleration_, e.Valeur2 / 10.0);
        // Only the first checkpoints get a map of their own: memory stays small on tracks
        // with very many, and their estimate is then merely weaker.
        const int nb = std::clamp(circuit.NbCheckpoints, 0, 64);
        for (int k = 1; k <= nb; ++k) {
            std::vector<std::uint8_t> but(n, 0);
            for (std::size_t i = 0; i < n; ++i)
                but[i] = numero[i] == k;
            cartes_.emplace_back(zones, libre, but);
        }
        // reste_[k]: road from checkpoint k to the last one, through those between.
        reste_.assign(static_cast<std::size_t>(nb) + 1, 0.0);
        for (int k = nb - 1; k >= 1; --k) {
            double meilleur = TCarteDistances::RouteSansChemin;
            const auto& suivante = cartes_[static_cast<std::size_t>(k)].Brut();
            for (std::size_t i = 0; i < n; ++i)
                if (numero[i] == k && suivante[i] != Infini)
                    meilleur = std::min(meilleur, suivante[i] / 5.0);
            reste_[static_cast<std::size_t>(k)] =
                meilleur + reste_[static_cast<std::size_t>(k) + 1];
        }
    }

    // Moves still needed, roughly (speed effects can beat it).
    double Coups(const TNoeud& n) const {
        const std::size_t k = static_cast<std::size_t>(n.Checkpoints) + 1; // next expected
        if (k > cartes_.size()) return 0.0;
        double d = cartes_[k - 1].Pixels(n.Position);
        if (k < reste_.size()) d += reste_[k];
        const double vx = n.Centre.X - n.Position.X, vy = n.Centre.Y - n.Position.Y;
        const double s = std::sqrt(vx * vx + vy * vy);
        // Smallest m with m x s + a x m (m + 1) / 2 >= d.
        const double a = acceleration_;
        const double b = s + a / 2.0;
        const double m = (-b + std::sqrt(b * b + 2.0 * a * d)) / a;
        return std::max(0.0, m);
    }

  private:
    double acceleration_ = RayonBase;
    std::vector<TCarteDistances> cartes_;
    std::vector<double> reste_;
};

// The clicks tried in a circle of radius r around its centre.
std::vector<TPoint> Reseau(std::int32_t r, int pas) {
    std::vector<TPoint> points{{0, 0}, {r, 0}, {-r, 0}, {0, r}, {0, -r}};
    const std::int64_t r2 = static_cast<std::int64_t>(r) * r;
    for (std::int32_t dy = -(r / pas) * pas; dy <= r; dy += pas)
        for (std::int32_t dx = -(r / pas) * pas; dx <= r; dx += pas) {
            if (static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy > r2)
                continue;
            const TPoint p{dx, dy};
            if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
        }
    return points;
}

} // namespace

TResultatTreillis ChercherTourTreillis(const TRenseignementCircuit& circuit,
                                       const TOptionsTreillis& options) {
    const auto debut = Horloge::now();
    auto ecoule = [&] { return std::chrono::duration<double>(Horloge::now() - debut).count(); };
    TResultatTreillis resultat;
    if (!circuit.Zones || circuit.Zones->Vide()) return resultat;

    TBoiteMessageTemporaire boite; // the engine announces every lap it sees
    auto depart = std::make_unique<TPartieCourse>();
    depart->Circuit = circuit;
    depart->Joueurs.push_back(std::make_unique<TJoueurInfos>(circuit.Departs[1]));
    CalculerCibles(*depart);
    const auto partie = depart->Copie();
    TJoueurInfos& joueur = partie->Joueur(0);
    const TEstimation estimation(circuit);
    const int pas = std::max(1, options.Pas);

    TFacteurs facteurs;
    auto cle = [&](const TNoeud& n) {
        const std::uint32_t f = n.ToursEffet > 0 ? facteurs.Indice(n.FacteurZone) : 0;
        return TCle{Bits32(n.Position.X) | Bits32(n.Position.Y) << 32,
                    (Bits32(n.Centre.X) & 0xFFFF) | (Bits32(n.Centre.Y) & 0xFFFF) << 16 |
                        static_cast<std::uint64_t>(n.ToursEffet) << 32 |
                        static_cast<std::uint64_t>(n.Checkpoints) << 40 |
                        static_cast<std::uint64_t>(f & 0xFFFF) << 48};
    };
    std::unordered_map<std::int32_t, std::vector<TPoint>> reseaux;
    const TJoueurInfos& j0 = depart->Joueur(0);
    const TNoeud racine{j0.DernierePosition(),
                        j0.Cible,
                        j0.RayonCible,
                        j0.FacteurZone,
                        j0.ToursEffet,
                        j0.CheckpointsPasses,
                        AucunParent,
                        {},
                        0};

    std::vector<TNoeud> noeuds;
    std::unordered_set<TCle, HachageCle> vus;
    std::size_t etatsTotal = 0;
    double prochainRapport = 0.25;
    bool horsDelai = false;

    // One breadth-first pass that keeps, after each move, only the `largeur` states that
    // look closest to the end of the lap. The first lap met is the shortest this pass
    // sees. `complete` tells whether no state was ever dropped: then the whole lattice
    // was searched and the answer is exact.
    auto passe = [&](std::size_t largeur, bool& complete) -> std::vector<TPoint> {
        complete = true;
        noeuds.assign(1, racine);
        vus.clear();
        vus.insert(cle(racine));
        std::vector<std::uint32_t> couche{0};
        struct TCandidat {
            double score;
            std::uint32_t noeud;
        };
        std::vector<TCandidat> suivante;
        while (!couche.empty()) {
            suivante.clear();
            std::vector<TPoint> meilleur;
            for (const std::uint32_t i : couche) {
                if ((++resultat.Developpes & 63) == 0) {
                    const double t = ecoule();
                    if (t >= options.Duree.count() ||
                        etatsTotal + noeuds.size() >= options.EtatsMax) {
                        horsDelai = true;
                        return {};
                    }
                    if (t >= prochainRapport && options.Progression) {
                        options.Progression(etatsTotal + noeuds.size(), t);
                        prochainRapport = t + 0.25;
                    }
                    boite->messages.clear();
                }
                const TNoeud n = noeuds[i];
                auto it = reseaux.find(n.Rayon);
                if (it == reseaux.end()) it = reseaux.emplace(n.Rayon, Reseau(n.Rayon, pas)).first;
                for (const TPoint& d : it->second) {
                    const TPoint clic{n.Centre.X + d.X, n.Centre.Y + d.Y};
                    // Only points of the board can be clicked.
                    if (clic.X < 0 || clic.Y < 0 || clic.X >= LargeurPlateau ||
                        clic.Y >= HauteurPlateau)
                        continue;
                    joueur.Positions.assign(1, n.Position);
                    joueur.Cible = n.Centre;
                    joueur.RayonCible = n.Rayon;
                    joueur.ToursEffet = n.ToursEffet;
                    joueur.FacteurZone = n.FacteurZone;
                    joueur.CheckpointsPasses = n.Checkpoints;
                    joueur.Tours = 0;
                    partie->JoueurCourant = 0;
                    JouerCoup(*partie, 0, clic);
                    if (joueur.Tours > 0) {
                        if (meilleur.empty()) {
                            meilleur.push_back(clic);
                            for (std::uint32_t k = i; noeuds[k].Parent != AucunParent;
                                 k = noeuds[k].Parent)
                                meilleur.push_back(noeuds[k].Clic);
                            std::reverse(meilleur.begin(), meilleur.end());
                        }
                        continue;
                    }
                    TNoeud suivant{joueur.DernierePosition(),
                                   joueur.Cible,
                                   joueur.RayonCible,
                                   joueur.FacteurZone,
                                   joueur.ToursEffet,
                                   joueur.CheckpointsPasses,
                                   i,
                                   clic,
                                   static_cast<std::uint16_t>(n.Coups + 1)};
                    if (!vus.insert(cle(suivant)).second) continue;
                    noeuds.push_back(suivant);
                    suivante.push_back(
                        {estimation.Coups(suivant), static_cast<std::uint32_t>(noeuds.size() - 1)});
                }
            }
            if (!meilleur.empty()) return meilleur;
            if (suivante.size() > largeur) {
                complete = false;
                std::nth_element(suivante.begin(), suivante.begin() + static_cast<long>(largeur),
                                 suivante.end(), [](const TCandidat& a, const TCandidat& b) {
                                     return a.score < b.score ||
                                            (a.score == b.score && a.noeud < b.noeud);
                                 });
                suivante.resize(largeur);
            }
            couche.clear();
            for (const TCandidat& c : suivante)
                couche.push_back(c.noeud);
        }
        return {};
    };

    // Wider and wider passes, until one finds no shorter lap than those before, or one was
    // complete, or the time is up: the answer depends on the track only, not on the
    // machine, unless the time runs out.
    std::size_t largeur = 256;
    for (;;) {
        bool complete = false;
        std::vector<TPoint> coups = passe(largeur, complete);
        etatsTotal += noeuds.size();
        if (horsDelai) break;
        const bool dejaTrouve = resultat.Trouve;
        const bool meilleur =
            !coups.empty() && (!dejaTrouve || coups.size() < resultat.Coups.size());
        if (meilleur) {
            resultat.Trouve = true;
            resultat.Coups = std::move(coups);
        }
        if (complete) {
            resultat.Epuisee = !resultat.Trouve;
            break;
        }
        if (dejaTrouve && !meilleur) break;
        largeur *= 4;
    }
    resultat.Etats = etatsTotal;
    resultat.Secondes = ecoule();
    return resultat;
}
