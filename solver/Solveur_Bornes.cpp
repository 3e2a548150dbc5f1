// Distance-to-go fields (king steps over the pixels a move's samples can cross) and the
// kinematic bound that turns a distance into a number of moves.
#include "Solveur_Bornes.h"

#include "Course_Moteur.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr int L = LargeurPlateau, H = HauteurPlateau;
// Beyond this many checkpoints a lap, one field to the finish line serves every stage.
constexpr int EtapesMax = 16;
// Beyond this many obstacle colours, one layer stands for every colour met first.
constexpr int CouchesObstacleMax = 6;

} // namespace

TBornesSolveur::TBornesSolveur(const TCarteSolveur& carte, int marge, int tours)
    : carte_(carte), marge_(std::max(marge, 1)), tours_(std::max(tours, 1)) {
    largeur_ = L + 2 * marge_;
    hauteur_ = H + 2 * marge_;
    pixels_ = static_cast<std::size_t>(largeur_) * hauteur_;
    parTour_ = carte.CheckpointsParTour();

    // Obstacle classes, checkpoint numbers and speed pixels over the window.
    const auto& effets = carte.Effets();
    std::vector<std::uint8_t> classe(effets.size() + 1, 0);
    int obstacles = 0;
    for (std::size_t k = 0; k < effets.size(); ++k)
        if (effets[k].Genre == geObstacle) classe[k + 1] = static_cast<std::uint8_t>(++obstacles);
    if (obstacles > CouchesObstacleMax) {
        fusion_ = true;
        for (auto& c : classe)
            if (c) c = 1;
    }
    couches_ = obstacles >= 2 ? 1 + (fusion_ ? 1 : obstacles) : 1;
    troisCouleurs_ = obstacles >= 3;
    obstacle_.assign(pixels_, 0);
    checkpoint_.assign(pixels_, 0);
    vitesse_.assign(pixels_, 0);
    for (const TEffet& e : effets) {
        if (e.Genre == geVitesse) {
            facteurMax_ = std::max(facteurMax_, std::fabs(e.Valeur3 / 100.0));
            deriveMax_ = std::max(deriveMax_, std::hypot(double(e.Valeur1), double(e.Valeur2)));
        }
        if (e.Genre == geAdherence)
            acceleration_ =
                std::max(acceleration_, TCarteSolveur::RayonAdherence(e.Valeur2 / 100.0));
    }
    bool vitesse = false;
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < L; ++x) {
            const std::uint16_t e = carte.Effet(x, y);
            if (!e) continue;
            const TEffet& ef = effets[e - 1];
            const std::size_t i = Indice(x, y);
            obstacle_[i] = classe[e];
            if (ef.Genre == geCheckpoint && ef.Valeur1 >= 1 && ef.Valeur1 <= 256)
                checkpoint_[i] = static_cast<std::int16_t>(ef.Valeur1);
            if (ef.Genre == geVitesse) vitesse_[i] = 1, vitesse = true;
        }
    voisins_.assign(pixels_, 0);
    for (int y = 0; y < hauteur_; ++y)
        for (int x = 0; x < largeur_; ++x) {
            std::uint8_t m = 0;
            for (int vy = -1; vy <= 1; ++vy)
                for (int vx = -1; vx <= 1; ++vx)
                    if ((vx || vy) && x + vx >= 0 && y + vy >= 0 && x + vx < largeur_ &&
                        y + vy < hauteur_) {
                        const std::uint8_t o =
                            obstacle_[static_cast<std::size_t>(y + vy) * largeur_ + x + vx];
                        if (o) m |= static_cast<std::uint8_t>(1u << o);
                    }
            voisins_[static_cast<std::size_t>(y) * largeur_ + x] = m;
        }
    if (parTour_ == 0 || !carte.AUneCarte()) return;
    Calculer(false, avec_);
    if (vitesse) {
        Calculer(true, sans_);
        CalculerVersVitesse();
    }
    // Cars stand on the board (clicks are board points, and stops lie between two of
    // them), inside the box that circle centres are clamped to: a circle is never pulled
    // away from a car, and a move is at most the last one's length plus the radius.
    const int rayon = acceleration_;
    longueurMax_ = static_cast<int>(std::hypot(double(largeur_), double(hauteur_))) + 2 * rayon + 2;
    // A whole lap: from a finish-line pixel just crossed, around to the finish again.
    tourMinimum_ = Infini;
    if (tours_ > 1)
        for (std::size_t i = 0; i < pixels_; ++i)
            if (checkpoint_[i] == parTour_)
                tourMinimum_ = std::min<int>(tourMinimum_, avec_[0][NoeudVoiture(i)]);
    if (tourMinimum_ == Infini) tourMinimum_ = 0;
}

std::size_t TBornesSolveur::NoeudVoiture(std::size_t i) const {
    const std::uint8_t o = obstacle_[i];
    if (o == 0) return i;
    // Without layers a car on an obstacle pixel has no walk out: its clean node, never
    // reached by the search of the fields, says so.
    if (couches_ == 1) return i;
    return static_cast<std::size_t>(o) * pixels_ + i;
}

namespace {

// Shortest distances with Dial's buckets: every cost is 0 or 1.
class TDial {
  public:
    explicit TDial(std::vector<std::uint16_t>& d, std::vector<std::uint8_t>& fixe)
        : d_(d), fixe_(fixe) {}
    void Semer(std::size_t noeud, std::uint16_t v, bool fixe) {
        d_[noeud] = v;
        fixe_[noeud] = fixe;
        Pousser(noeud, v);
    }
    void Relacher(std::size_t noeud, std::uint32_t v) {
        if (v >= TBornesSolveur::Infini || fixe_[noeud] || d_[noeud] <= v) return;
        d_[noeud] = static_cast<std::uint16_t>(v);
        Pousser(noeud, v);
    }
    template <class FDevelopper> void Executer(FDevelopper&& developper) {
        for (std::size_t v = 0; v < seaux_.size(); ++v)
            for (std::size_t k = 0; k < seaux_[v].size(); ++k) {
                const std::uint32_t n = seaux_[v][k];
                if (d_[n] == v) developper(n, static_cast<std::uint32_t>(v));
            }
    }

  private:
    void Pousser(std::size_t noeud, std::uint32_t v) {
        if (seaux_.size() <= v) seaux_.resize(v + 1);
        seaux_[v].push_back(static_cast<std::uint32_t>(noeud));
    }
    std::vector<std::uint16_t>& d_;
    std::vector<std::uint8_t>& fixe_;
    std::vector<std::vector<std::uint32_t>> seaux_;
};

} // namespace

void TBornesSolveur::Calculer(bool evitementVitesse,
                              std::vector<std::vector<std::uint16_t>>& etapes) {
    const bool simple = parTour_ > EtapesMax;
    const int nbEtapes = simple ? 1 : parTour_;
    etapes.assign(static_cast<std::size_t>(nbEtapes),
                  std::vector<std::uint16_t>(pixels_ * static_cast<std::size_t>(couches_), Infini));
    std::vector<std::uint8_t> fixe(pixels_ * static_cast<std::size_t>(couches_));
    for (int c = nbEtapes - 1; c >= 0; --c) {
        std::vector<std::uint16_t>& d = etapes[static_cast<std::size_t>(c)];
        std::fill(fixe.begin(), fixe.end(), 0);
        TDial dial(d, fixe);
        // Meeting the next checkpoint moves the car on to the next stage, at no cost.
        const int attendu = simple ? parTour_ : c + 1;
        for (std::size_t i = 0; i < pixels_; ++i) {
            if (checkpoint_[i] != attendu) continue;
            for (int l = 0; l < couches_; ++l) {
                const std::size_t n = static_cast<std::size_t>(l) * pixels_ + i;
                const std::uint16_t v =
                    (simple || c == nbEtapes - 1) ? 0 : etapes[static_cast<std::size_t>(c + 1)][n];
                if (v != Infini) dial.Semer(n, v, true);
            }
        }
        Developper(dial, evitementVitesse);
    }
}

template <class FDial> void TBornesSolveur::Developper(FDial& dial, bool evitementVitesse) const {
    const std::size_t P = pixels_;
    const int l = largeur_, h = hauteur_;
    // A walk that met obstacle colour `couche` first stops before the first sample of a
    // later colour, next to it; it stands on a free pixel or on `couche` (on a third colour
    // only when there are three).
    auto finPossible = [&](std::size_t i, int couche) {
        if (fusion_) return voisins_[i] != 0;
        const unsigned o = obstacle_[i];
        if (o != 0 && o != static_cast<unsigned>(couche) && !troisCouleurs_) return false;
        return (voisins_[i] & ~(1u << couche) & ~(1u << o) & ~1u) != 0;
    };
    dial.Executer([&](std::uint32_t n, std::uint32_t v) {
        const std::size_t couche = n / P, i = n % P;
        const int x = static_cast<int>(i % static_cast<std::size_t>(l));
        const int y = static_cast<int>(i / static_cast<std::size_t>(l));
        for (int vy = -1; vy <= 1; ++vy)
            for (int vx = -1; vx <= 1; ++vx) {
                if ((vx == 0 && vy == 0) || x + vx < 0 || y + vy < 0 || x + vx >= l || y + vy >= h)
                    continue;
                const std::size_t j = i + static_cast<std::size_t>(vy * l + vx);
                if (evitementVitesse && vitesse_[j]) continue;
                if (couche == 0) {
                    // Steps onto a free pixel: clean from a clean pixel, or in any layer.
                    if (obstacle_[j] == 0) dial.Relacher(j, v + 1);
                    for (int k = 1; k < couches_; ++k)
                        dial.Relacher(k * P + j, v + 1);
                } else {
                    // Past a pixel of a later colour only when a third colour stops the car.
                    if (troisCouleurs_ || obstacle_[i] == 0 || obstacle_[i] == couche)
                        dial.Relacher(couche * P + j, v + 1);
                    // A clean walk entering this obstacle pixel enters its layer.
                    if (obstacle_[i] == couche && obstacle_[j] == 0) dial.Relacher(j, v + 1);
                }
            }
        // A walk in layer k may stop here, the car then standing on this pixel.
        if (couche == 0) {
            for (int k = 1; k < couches_; ++k)
                if (finPossible(i, k)) dial.Relacher(k * P + i, v);
        } else if (obstacle_[i] == couche) {
            for (int k = 1; k < couches_; ++k)
                if (static_cast<std::size_t>(k) != couche && finPossible(i, k))
                    dial.Relacher(k * P + i, v);
        }
    });
}

void TBornesSolveur::CalculerVersVitesse() {
    versVitesse_.assign(pixels_ * static_cast<std::size_t>(couches_), Infini);
    std::vector<std::uint8_t> fixe(versVitesse_.size());
    TDial dial(versVitesse_, fixe);
    for (std::size_t i = 0; i < pixels_; ++i)
        if (vitesse_[i])
            for (int k = 0; k < couches_; ++k)
                dial.Semer(k * pixels_ + i, 0, false);
    Developper(dial, false);
}

int TBornesSolveur::CoupsMinimum(std::int64_t premier, int distance, int plafond) const {
    // k moves cover at most the sum of premier + (j - 1) x a, j = 1..k.
    const std::int64_t a = acceleration_, d = distance;
    std::int64_t couvert = 0, longueur = premier;
    for (int k = 1; k < plafond; ++k) {
        couvert += longueur;
        if (couvert >= d) return k;
        longueur += a;
    }
    return plafond;
}

int TBornesSolveur::CoupsAvecVitesse(double premier, int distance, int versVitesse,
                                     int plafond) const {
    // Before the first speed pixel is reached the moves grow by the acceleration; after, a
    // speed effect may scale and shift every prediction.
    double borne = premier;
    std::int64_t couvert = 0;
    for (int k = 1; k < plafond; ++k) {
        couvert += static_cast<std::int64_t>(borne); // borne >= 0: the whole part
        if (couvert >= distance) return k;
        const double suivante = couvert >= versVitesse
                                    ? facteurMax_ * borne + deriveMax_ + 0.75 + acceleration_
                                    : borne + acceleration_;
        borne = std::min(suivante + 1e-9, static_cast<double>(longueurMax_));
    }
    return plafond;
}

int TBornesSolveur::Distance(const TEtatVoiture& etat, int toursFaits) const {
    if (avec_.empty()) return Infini;
    int x = etat.Position.X, y = etat.Position.Y, ecart = 0;
    if (!DansFenetre(x, y)) {
        // Off the window a car is at least as far as the window's nearest pixel, less the
        // way to it.
        const int px = std::clamp(x, -marge_, L + marge_ - 1),
                  py = std::clamp(y, -marge_, H + marge_ - 1);
        ecart = static_cast<int>(std::min<std::int64_t>(
            std::max(std::abs(std::int64_t{x} - px), std::abs(std::int64_t{y} - py)), Infini));
        x = px, y = py;
    }
    const std::size_t etape =
        avec_.size() == 1 ? 0 : std::min<std::size_t>(etat.CheckpointsPasses, avec_.size() - 1);
    const std::uint16_t d = avec_[etape][NoeudVoiture(Indice(x, y))];
    if (d == Infini) return Infini;
    const int reste = std::max(0, tours_ - 1 - toursFaits) * tourMinimum_;
    return std::max(0, d + reste - ecart);
}

int TBornesSolveur::Coups(const TEtatVoiture& etat, int toursFaits, int plafond) const {
    if (avec_.empty()) return Infini;
    const int distance = Distance(etat, toursFaits);
    if (distance == Infini) return Infini;
    plafond = std::min<int>(plafond, Infini - 1);
    // The first move is at most the distance to the circle's centre plus its radius.
    const std::int64_t dx = static_cast<std::int64_t>(etat.Centre.X) - etat.Position.X;
    const std::int64_t dy = static_cast<std::int64_t>(etat.Centre.Y) - etat.Position.Y;
    const std::int64_t rayon = std::max<std::int32_t>(etat.Rayon, 0);
    if (versVitesse_.empty()) return CoupsMinimum(Longueur(dx, dy) + rayon, distance, plafond);
    const double premier = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                                     static_cast<double>(dy) * static_cast<double>(dy)) +
                           static_cast<double>(rayon) + 1e-9;
    // Either no speed pixel is met again (the fields that avoid them hold), or the moves
    // may grow faster once one has been reached.
    if (DansFenetre(etat.Position.X, etat.Position.Y)) {
        const std::size_t i = NoeudVoiture(Indice(etat.Position.X, etat.Position.Y));
        const std::size_t etape =
            sans_.size() == 1 ? 0 : std::min<std::size_t>(etat.CheckpointsPasses, sans_.size() - 1);
        if (sans_[etape][i] != Infini) {
            const int reste = std::max(0, tours_ - 1 - toursFaits) * tourMinimum_;
            plafond =
                CoupsMinimum(static_cast<std::int64_t>(premier), sans_[etape][i] + reste, plafond);
        }
        return CoupsAvecVitesse(premier, distance, versVitesse_[i], plafond);
    }
    return CoupsAvecVitesse(premier, distance, 0, plafond);
}

std::size_t TBornesSolveur::Octets() const {
    std::size_t n = obstacle_.capacity() + checkpoint_.capacity() * sizeof(std::int16_t) +
                    vitesse_.capacity() + voisins_.capacity() +
                    versVitesse_.capacity() * sizeof(std::uint16_t);
    for (const auto* champs : {&avec_, &sans_})
        for (const auto& c : *champs)
            n += c.capacity() * sizeof(std::uint16_t);
    return n;
}
