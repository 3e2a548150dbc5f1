// The solver's entry points: the exact search (Solveur_Couches), lines checked click by click,
// and beams for a good line fast.
#include "Solveur.h"

#include "Course_Moteur.h"
#include "Solveur_Fils.h"
#include "Solveur_Groupe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <unordered_set>

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int Infini = TBornesSolveur::Infini;
constexpr std::uint32_t AucunParent = 0xFFFFFFFFu;
// The wide beams of a line without noise: one click every this many pixels, in x and in y
// (3 to 7 tried: 5 gives the shortest lines within 100 ms on the bundled tracks, and pars as
// short as 3 within the checker's time).
constexpr int PasClairseme = 5;
// A search on several threads stops this much short of its time (a share of it, at most
// the second figure): a helper thread that the system has set aside must still finish its
// group before the search can return.
constexpr double PartMargeFils = 0.15;
constexpr std::chrono::duration<double> MargeFilsMax(0.025);

std::uint64_t Melanger(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x7FB5D329728EA185ull;
    h ^= h >> 27;
    h *= 0x81DADEF4BC2DD44Dull;
    return h ^ (h >> 33);
}

std::int64_t Carre(TPoint a, TPoint b) {
    const std::int64_t dx = std::int64_t{a.X} - b.X, dy = std::int64_t{a.Y} - b.Y;
    return dx * dx + dy * dy;
}

// What a beam must tell apart: everything of a state but its radius (which follows from the
// grip).
struct TCleFaisceau {
    std::int64_t Position, Centre;
    std::uint64_t Facteur;
    std::uint32_t Reste; // grip count, checkpoints, laps
    friend bool operator==(const TCleFaisceau&, const TCleFaisceau&) = default;
};
TCleFaisceau CleFaisceau(const TEtatVoiture& e) {
    std::uint64_t f = 0;
    if (e.ToursEffet) std::memcpy(&f, &e.FacteurZone, sizeof f);
    return TCleFaisceau{
        static_cast<std::int64_t>(e.Position.X) << 32 | static_cast<std::uint32_t>(e.Position.Y),
        static_cast<std::int64_t>(e.Centre.X) << 32 | static_cast<std::uint32_t>(e.Centre.Y), f,
        static_cast<std::uint32_t>(e.ToursEffet) |
            static_cast<std::uint32_t>(e.CheckpointsPasses) << 8 |
            static_cast<std::uint32_t>(e.Tours) << 16};
}
struct HacherCle {
    std::size_t operator()(const TCleFaisceau& c) const {
        std::uint64_t h = static_cast<std::uint64_t>(c.Position) * 0x9E3779B97F4A7C15ull ^
                          (static_cast<std::uint64_t>(c.Centre) + 0x632BE59BD9B4E019ull) ^
                          (c.Facteur * 31 + c.Reste);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// States of one position, grip and stage: a beam expands them together.
bool MemeGroupe(const TEtatVoiture& a, const TEtatVoiture& b) {
    return a.Position == b.Position && a.ToursEffet == b.ToursEffet &&
           (a.ToursEffet == 0 ||
            std::memcmp(&a.FacteurZone, &b.FacteurZone, sizeof(double)) == 0) &&
           a.CheckpointsPasses == b.CheckpointsPasses && a.Tours == b.Tours;
}
bool AvantGroupe(const TEtatVoiture& a, const TEtatVoiture& b) {
    auto cle = [](const TEtatVoiture& e) {
        std::uint64_t f = 0;
        if (e.ToursEffet) std::memcpy(&f, &e.FacteurZone, sizeof f);
        return std::make_tuple(e.Position.X, e.Position.Y, e.ToursEffet, f, e.CheckpointsPasses,
                               e.Tours, e.Centre.X, e.Centre.Y);
    };
    return cle(a) < cle(b);
}

// The best `nombre` candidates by an order, kept as they come (a heap whose top is the worst).
template <class T, class FAvant> class TMeilleurs {
  public:
    TMeilleurs(std::size_t nombre, FAvant avant) : nombre_(nombre), avant_(avant) {}
    // Whether a candidate would be kept now.
    bool Prendrait(const T& t) const {
        return nombre_ > 0 && (tas_.size() < nombre_ || avant_(t, tas_.front()));
    }
    void Proposer(const T& t) {
        if (nombre_ == 0) return;
        if (tas_.size() < nombre_) {
            tas_.push_back(t);
            std::push_heap(tas_.begin(), tas_.end(), avant_);
        } else if (avant_(t, tas_.front())) {
            std::pop_heap(tas_.begin(), tas_.end(), avant_);
            tas_.back() = t;
            std::push_heap(tas_.begin(), tas_.end(), avant_);
        }
    }
    // Best first; empties the selection.
    std::vector<T> Prendre() {
        std::sort_heap(tas_.begin(), tas_.end(), avant_);
        std::vector<T> r;
        r.swap(tas_);
        return r;
    }

  private:
    std::size_t nombre_;
    FAvant avant_;
    std::vector<T> tas_;
};

} // namespace

TSolveur::TSolveur(const TRenseignementCircuit& circuit, int tours)
    : carte_(circuit), tours_(std::max(tours, 1)),
      bornes_(std::make_unique<TBornesSolveur>(carte_, 1, tours_)) {}

TSolveur::~TSolveur() = default;

int TSolveur::Borne(const TEtatVoiture& etat, int toursFaits) const {
    return bornes_->Coups(etat, toursFaits);
}

int TSolveur::Distance(const TEtatVoiture& etat, int toursFaits) const {
    return bornes_->Distance(etat, toursFaits);
}

TResultatSolveur TSolveur::Resoudre(const TEtatVoiture& depart,
                                    const TOptionsSolveur& options) const {
    const std::vector<TPoint> aucune;
    const bool connue = !options.LigneConnue.empty() && LigneValide(depart, options.LigneConnue);
    if (!carte_.AUneCarte()) {
        TResultatSolveur r;
        r.Impossible = true;
        return r;
    }
    if (!options.Cellules)
        return RechercheEnCouches(carte_, *bornes_, tours_, depart, options,
                                  connue ? options.LigneConnue : aucune);
    // The coarse race's table takes at most half the time (cut short, it gives nothing);
    // the search has what is left.
    const auto debut = Horloge::now();
    const TBorneCellules* cellules =
        Cellules(debut + std::chrono::duration_cast<Horloge::duration>(options.Duree / 2),
                 options.Arret, options.EtatsCellules, options.Fils);
    TOptionsSolveur o = options;
    o.Duree -= Horloge::now() - debut;
    return RechercheEnCouches(carte_, *bornes_, tours_, depart, o,
                              connue ? options.LigneConnue : aucune, cellules);
}

const TBorneCellules* TSolveur::Cellules(Horloge::time_point limite, const std::atomic<bool>* arret,
                                         std::size_t etatsMax, int fils) const {
    std::call_once(celluleUnique_, [&] {
        cellules_ = std::make_unique<TBorneCellules>(carte_, limite, arret, etatsMax, fils);
    });
    return cellules_->Valide() ? cellules_.get() : nullptr;
}

bool TSolveur::LigneValide(const TEtatVoiture& depart, const std::vector<TPoint>& clics) const {
    TEtatVoiture e = depart;
    for (std::size_t k = 0; k < clics.size(); ++k) {
        if (!TCarteSolveur::Valide(e, clics[k])) return false;
        e = carte_.Jouer(e, clics[k]);
        const bool fini = static_cast<std::uint8_t>(e.Tours - depart.Tours) >= tours_;
        if (fini != (k + 1 == clics.size())) return false;
    }
    return !clics.empty();
}

std::vector<TPoint> TSolveur::LigneRapide(const TEtatVoiture& depart, std::size_t largeur,
                                          std::chrono::duration<double> duree,
                                          const std::atomic<bool>* arret, int bruit,
                                          std::uint32_t graine, int fils) const {
    TOptionsFaisceau o;
    o.Bruit = bruit;
    o.Graine = graine;
    o.Fils = fils;
    return LigneRapide(depart, largeur, duree, arret, o);
}

std::vector<TPoint> TSolveur::LigneRapide(const TEtatVoiture& depart, std::size_t largeur,
                                          std::chrono::duration<double> duree,
                                          const std::atomic<bool>* arret,
                                          const TOptionsFaisceau& options) const {
    // Anytime: a narrow beam over every click first, so that some line comes fast, then wider
    // ones while time remains, up to `largeur` (further only while no line is found: a beam
    // that dies out has kept only states that lead nowhere). For the shortest line (no noise,
    // no speed limit), the wider beams look first at one click in PasClairseme x PasClairseme
    // of each circle (a circle's neighbouring clicks lead to nearly the same states, and a
    // beam that many times wider finds shorter lines in the same time), then, when they reach
    // `largeur` with time left, at every click again (a small track's best line may need a
    // click they skip). A driver's noisy or careful beams keep every click, or, when asked,
    // only the sparse ones after the first.
    const auto debut = Horloge::now();
    TOptionsFaisceau o = options;
    o.Fils = TEquipeFils::Choisir(options.Fils);
    // Several threads end a beam later than one: they stop short of the budget by this much.
    if (o.Fils > 1) duree -= std::min(duree * PartMargeFils, MargeFilsMax);
    std::vector<TPoint> meilleure;
    const std::size_t premiere = std::min<std::size_t>(8, std::max<std::size_t>(largeur, 1));
    std::size_t l = premiere;
    const bool conduite = options.Bruit != 0 || options.VitesseMax > 0;
    bool clairseme = false, clairsemeFini = (conduite && !options.Clairseme) || largeur <= premiere;
    // Seconds a state of a beam over every click, of a sparse beam (0: not measured yet). A
    // sparse beam looks at a PasClairseme-squared-th of the clicks; the work of each state
    // kept does not shrink, so it is taken as a third of that saving.
    double cout[2] = {0, 0};
    constexpr double RapportClairseme = PasClairseme * PasClairseme / 3.0;
    while (true) {
        const auto reste = duree - (Horloge::now() - debut);
        if (reste.count() <= 0) break;
        const int pas = clairseme ? PasClairseme : 1;
        bool mort = false;
        o.Graine = options.Graine + static_cast<std::uint32_t>(l);
        const auto avant = Horloge::now();
        auto ligne = Faisceau(depart, l, reste, arret, o, pas, mort);
        const std::chrono::duration<double> pris = Horloge::now() - avant;
        if (!mort) cout[clairseme] = pris.count() / static_cast<double>(l);
        if (!ligne.empty() && (meilleure.empty() || ligne.size() < meilleure.size()))
            meilleure = std::move(ligne);
        if (arret && arret->load(std::memory_order_relaxed)) break;
        // The next beam: four times wider in the same phase, or the next phase.
        std::size_t suivante = l * 4;
        bool finDePhase = l >= largeur && (!meilleure.empty() || !mort || clairseme);
        if (l == premiere && !clairsemeFini && !clairseme) {
            clairseme = true;
            suivante = std::min(premiere * 4, largeur);
            finDePhase = false;
        }
        if (finDePhase) {
            if (clairsemeFini || (clairseme && conduite)) break;
            clairseme = false;
            clairsemeFini = true;
            suivante = std::min(premiere * 4, largeur);
        }
        if (!meilleure.empty()) suivante = std::min(suivante, std::max<std::size_t>(largeur, 1));
        // A beam cut by the time gives nothing: as wide as the time left allows at the pace
        // measured, when four times wider would not end in time.
        const double reste2 = (duree - (Horloge::now() - debut)).count();
        double parEtat = cout[clairseme];
        if (parEtat <= 0)
            parEtat = clairseme ? cout[0] / RapportClairseme : cout[1] * RapportClairseme;
        if (parEtat > 0 && parEtat * static_cast<double>(suivante) > reste2) {
            const auto possible = static_cast<std::size_t>(0.8 * reste2 / parEtat);
            // Not wider than the phase's last beam: nothing more to gain in the time.
            if (possible <= suivante / 4 && !meilleure.empty()) break;
            suivante = std::max(possible, suivante / 4 + 1);
        }
        l = suivante;
    }
    return meilleure;
}

std::vector<TPoint> TSolveur::Faisceau(const TEtatVoiture& depart, std::size_t largeur,
                                       std::chrono::duration<double> duree,
                                       const std::atomic<bool>* arret,
                                       const TOptionsFaisceau& options, int pas, bool& mort) const {
    const auto debut = Horloge::now();
    const int bruit = options.Bruit;
    const std::uint32_t graine = options.Graine;
    int fils = options.Fils;
    mort = false;
    if (!carte_.AUneCarte() || bornes_->Coups(depart, 0) == Infini) return {};
    // The states kept, move after move: each with the one before it and its click. Only they
    // are stored (a beam's memory is its width times its depth), and a state kept once is not
    // taken again.
    struct TGarde {
        TEtatVoiture Etat;
        std::uint32_t Parent;
        TPoint Clic;
    };
    std::vector<TGarde> gardes{TGarde{depart, AucunParent, TPoint{}}};
    std::unordered_set<TCleFaisceau, HacherCle> vus{CleFaisceau(depart)};
    auto ligne = [&](std::uint32_t k, TPoint dernier) {
        std::vector<TPoint> clics{dernier};
        for (; gardes[k].Parent != AucunParent; k = gardes[k].Parent)
            clics.push_back(gardes[k].Clic);
        std::reverse(clics.begin(), clics.end());
        return clics;
    };
    struct TCandidat {
        int elan; // road still to run from where momentum alone takes the car
        int h, d; // the bound in moves and the road still to run from the car
        // The group (its rank in the layer) and the click's rank in the group: ties are
        // broken by it, whatever the threads, and it tells a candidate taken twice.
        std::uint64_t rang;
        TEtatVoiture etat;
        TPoint clic;
    };
    auto parElan = [](const TCandidat& a, const TCandidat& b) {
        return std::tie(a.elan, a.d, a.rang) < std::tie(b.elan, b.d, b.rang);
    };
    auto parBorne = [](const TCandidat& a, const TCandidat& b) {
        return std::tie(a.h, a.d, a.rang) < std::tie(b.h, b.d, b.rang);
    };
    using TParMomentum = TMeilleurs<TCandidat, decltype(parElan)>;
    using TParBorne = TMeilleurs<TCandidat, decltype(parBorne)>;
    // Each thread's share of a layer: its own circles and its own best candidates.
    struct TPart {
        TUnionCercles Cercles;
        std::vector<TCandidat> Momentum, Bornes;
        // The states of the group's clicks that did not end where clicked (an obstacle, a
        // drift): many clicks stop at one point, and one state must not fill the beam.
        std::unordered_set<TCleFaisceau, HacherCle> Deplaces;
        unsigned Compte = 0;
    };
    fils = std::max(1, fils);
    std::vector<TPart> parts(static_cast<std::size_t>(fils));
    std::atomic<bool> fin{false};
    auto arreter = [&] {
        if (fin.load(std::memory_order_relaxed)) return true;
        if ((arret && arret->load(std::memory_order_relaxed)) || Horloge::now() - debut > duree)
            fin = true;
        return fin.load(std::memory_order_relaxed);
    };
    std::vector<std::uint32_t> couche{0};
    std::vector<std::size_t> groupes; // first state of each group in the layer, and the end
    for (int g = 1; !couche.empty(); ++g) {
        std::sort(couche.begin(), couche.end(), [&](std::uint32_t a, std::uint32_t b) {
            return AvantGroupe(gardes[a].Etat, gardes[b].Etat);
        });
        groupes.assign(1, 0);
        for (std::size_t k = 1; k <= couche.size(); ++k)
            if (k == couche.size() ||
                !MemeGroupe(gardes[couche[k]].Etat, gardes[couche[k - 1]].Etat))
                groupes.push_back(k);
        const std::size_t nombreGroupes = groupes.size() - 1;
        // The square of the farthest click allowed from a group's states: the careful
        // driver's speed, or, where their circles hold no click that near, a little beyond
        // the nearest point of the nearest circle (0: no limit).
        auto limiteVitesse = [&](std::size_t debutGroupe, std::size_t finGroupe) -> std::int64_t {
            if (options.VitesseMax <= 0) return 0;
            double proche = std::numeric_limits<double>::infinity();
            for (std::size_t k = debutGroupe; k < finGroupe; ++k) {
                const TEtatVoiture& e = gardes[couche[k]].Etat;
                proche =
                    std::min(proche, std::sqrt(static_cast<double>(Carre(e.Centre, e.Position))) -
                                         static_cast<double>(e.Rayon));
            }
            // No click of the board is farther than its diagonal from a car on it. A sparse
            // beam's nearest clicks may lie a step further.
            const double limite = std::min(
                std::max(static_cast<double>(options.VitesseMax), proche + 2 + 1.5 * (pas - 1)),
                1000.0);
            return static_cast<std::int64_t>(std::ceil(limite * limite));
        };
        // The first goal by group and click, whichever thread meets it.
        std::atomic<std::uint64_t> but{~std::uint64_t{0}};
        std::atomic<std::size_t> prochain{0};
        auto partager = [&](int f) {
            TPart& part = parts[static_cast<std::size_t>(f)];
            TParMomentum parMomentum((largeur + 1) / 2, parElan);
            TParBorne parBornes(largeur, parBorne);
            for (std::size_t n; (n = prochain.fetch_add(1)) < nombreGroupes && !arreter();) {
                if ((static_cast<std::uint64_t>(n) << 20) > but.load()) break;
                const std::size_t debutGroupe = groupes[n], finGroupe = groupes[n + 1];
                TGroupeEtats groupe;
                groupe.Base = gardes[couche[debutGroupe]].Etat;
                groupe.Rayon = groupe.Base.Rayon;
                part.Cercles.Vider(groupe.Rayon);
                part.Deplaces.clear();
                for (std::size_t k = debutGroupe; k < finGroupe; ++k)
                    part.Cercles.Ajouter(gardes[couche[k]].Etat.Centre);
                const TSuccesseurs successeurs(carte_, groupe);
                const std::int64_t vitesse2 = limiteVitesse(debutGroupe, finGroupe);
                std::uint64_t rang = static_cast<std::uint64_t>(n) << 20;
                part.Cercles.PourChaquePoint([&](int x, int y) {
                    ++rang;
                    if (pas > 1 && (x % pas != 0 || y % pas != 0)) return true;
                    if ((++part.Compte & 255) == 0 && arreter()) return false;
                    const TPoint clic{x, y};
                    if (vitesse2 > 0 && Carre(clic, groupe.Base.Position) > vitesse2) return true;
                    const TEtatVoiture e = successeurs.Apres(clic);
                    const int tours = static_cast<std::uint8_t>(e.Tours - depart.Tours);
                    if (tours >= tours_) {
                        std::uint64_t vu = but.load();
                        while (rang < vu && !but.compare_exchange_weak(vu, rang)) {
                        }
                        return false;
                    }
                    const int h = bornes_->Coups(e, tours);
                    if (h == Infini) return true;
                    TEtatVoiture elan = e;
                    elan.Position = e.Centre;
                    int d = bornes_->Distance(e, tours), dc = bornes_->Distance(elan, tours);
                    const TCleFaisceau cle = CleFaisceau(e);
                    if (bruit > 0) {
                        // Noise drawn from the seed and the state: the same whatever the
                        // threads, and the same for every click that leads to one state, so
                        // that the first of them is the best.
                        const int b = static_cast<int>(
                            Melanger(graine * 0x9E3779B97F4A7C15ull ^ HacherCle{}(cle)) %
                            static_cast<std::uint64_t>(bruit + 1));
                        d += b, dc += dc == Infini ? 0 : b;
                    }
                    const TCandidat c{dc == Infini ? Infini + d : dc, h, d, rang, e, clic};
                    // A state kept before is not taken again (looked up only for those that
                    // would be taken).
                    const bool momentum = parMomentum.Prendrait(c), borne = parBornes.Prendrait(c);
                    if (!momentum && !borne) return true;
                    if (vus.count(cle) || (e.Position != clic && !part.Deplaces.insert(cle).second))
                        return true;
                    if (momentum) parMomentum.Proposer(c);
                    if (borne) parBornes.Proposer(c);
                    return true;
                });
            }
            part.Momentum = parMomentum.Prendre();
            part.Bornes = parBornes.Prendre();
        };
        const int partage = nombreGroupes >= 4 ? fils : 1;
        if (partage > 1)
            TEquipeFils::DuFil(fils).Executer(partage, partager, true);
        else
            partager(0);
        if (but.load() != ~std::uint64_t{0}) {
            // The goal's group, then a state of it whose circle holds the click.
            const std::uint64_t r = but.load();
            const std::size_t n = static_cast<std::size_t>(r >> 20);
            std::uint64_t rang = static_cast<std::uint64_t>(n) << 20;
            TUnionCercles& cercles = parts[0].Cercles;
            cercles.Vider(gardes[couche[groupes[n]]].Etat.Rayon);
            for (std::size_t k = groupes[n]; k < groupes[n + 1]; ++k)
                cercles.Ajouter(gardes[couche[k]].Etat.Centre);
            std::vector<TPoint> trouvee;
            cercles.PourChaquePoint([&](int x, int y) {
                if (++rang != r) return true;
                for (std::size_t k = groupes[n];; ++k)
                    if (TCarteSolveur::Valide(gardes[couche[k]].Etat, TPoint{x, y})) {
                        trouvee = ligne(couche[k], TPoint{x, y});
                        return false;
                    }
            });
            return trouvee;
        }
        if (fin) return {};
        // Half the beam by momentum, half by the bound: either alone can lead into a dead
        // end. Each thread kept its best; the best of those are the best of all.
        TParMomentum parMomentum((largeur + 1) / 2, parElan);
        TParBorne parBornes(largeur, parBorne);
        for (TPart& part : parts) {
            for (const TCandidat& c : part.Momentum)
                parMomentum.Proposer(c);
            for (const TCandidat& c : part.Bornes)
                parBornes.Proposer(c);
            part.Momentum.clear();
            part.Bornes.clear();
        }
        std::vector<TCandidat> pris = parMomentum.Prendre();
        std::unordered_set<std::uint64_t> rangs;
        for (const TCandidat& c : pris)
            rangs.insert(c.rang);
        std::size_t parBorneRestants = largeur / 2;
        for (const TCandidat& c : parBornes.Prendre())
            if (parBorneRestants > 0 && !rangs.count(c.rang)) pris.push_back(c), --parBorneRestants;
        // The next layer: the states kept, each with a state of its group whose circle holds
        // its click.
        const std::vector<std::uint32_t> precedente = couche;
        couche.clear();
        for (const TCandidat& c : pris) {
            if (!vus.insert(CleFaisceau(c.etat)).second) continue;
            std::size_t k = groupes[static_cast<std::size_t>(c.rang >> 20)];
            while (!TCarteSolveur::Valide(gardes[precedente[k]].Etat, c.clic))
                ++k;
            couche.push_back(static_cast<std::uint32_t>(gardes.size()));
            gardes.push_back(TGarde{c.etat, precedente[k], c.clic});
        }
    }
    mort = true;
    return {};
}
