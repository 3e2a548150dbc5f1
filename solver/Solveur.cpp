// The solver's entry points: the exact search (Solveur_Couches), lines checked click by click,
// and beams for a good line fast.
#include "Solveur.h"

#include "Course_Moteur.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int Infini = TBornesSolveur::Infini;

// A state packed into two words: position, circle centre, grip count and factor (as an
// index into the factors met), checkpoints passed and laps done since the search began.
struct TCle {
    std::uint64_t a = 0, b = 0;
    friend bool operator==(const TCle&, const TCle&) = default;
};

struct TNoeud {
    TCle Cle;
    std::uint32_t Parent;
    std::int16_t ClicX, ClicY; // the click that led here
    std::uint16_t G, F;
    std::uint8_t Ferme;
};
constexpr std::uint32_t AucunParent = 0xFFFFFFFFu;

std::uint64_t Melanger(const TCle& c) {
    std::uint64_t h = c.a * 0x9E3779B97F4A7C15ull ^ (c.b + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

// Grip factors met, each given a small number.
class TFacteurs {
  public:
    TFacteurs() { valeurs_.push_back(0.0); }
    std::uint32_t Indice(double f) {
        for (std::size_t k = 0; k < valeurs_.size(); ++k)
            if (std::memcmp(&valeurs_[k], &f, sizeof f) == 0) return static_cast<std::uint32_t>(k);
        valeurs_.push_back(f);
        return static_cast<std::uint32_t>(valeurs_.size() - 1);
    }
    double Valeur(std::uint32_t k) const { return valeurs_[k]; }

  private:
    std::vector<double> valeurs_;
};

// The states seen: nodes in one vector, an open-addressing table of their indices.
class TTableEtats {
  public:
    TTableEtats() { cases_.assign(1u << 16, 0); }
    std::vector<TNoeud> Noeuds;
    // The index of the state, or AucunParent; `h` is its hash.
    std::uint32_t Chercher(const TCle& cle, std::uint64_t h) const {
        for (std::size_t k = h & (cases_.size() - 1);; k = (k + 1) & (cases_.size() - 1)) {
            const std::uint32_t c = cases_[k];
            if (c == 0) return AucunParent;
            if (Noeuds[c - 1].Cle == cle) return c - 1;
        }
    }
    std::uint32_t Ajouter(const TNoeud& n, std::uint64_t h) {
        if (2 * (Noeuds.size() + 1) > cases_.size()) Agrandir();
        Noeuds.push_back(n);
        Placer(static_cast<std::uint32_t>(Noeuds.size()), h);
        return static_cast<std::uint32_t>(Noeuds.size() - 1);
    }

  private:
    void Placer(std::uint32_t valeur, std::uint64_t h) {
        std::size_t k = h & (cases_.size() - 1);
        while (cases_[k] != 0)
            k = (k + 1) & (cases_.size() - 1);
        cases_[k] = valeur;
    }
    void Agrandir() {
        cases_.assign(cases_.size() * 2, 0);
        for (std::size_t i = 0; i < Noeuds.size(); ++i)
            Placer(static_cast<std::uint32_t>(i + 1), Melanger(Noeuds[i].Cle));
    }
    std::vector<std::uint32_t> cases_;
};

// Packing and unpacking states for one search.
class TCodec {
  public:
    explicit TCodec(std::uint8_t toursDepart) : toursDepart_(toursDepart) {}
    TCle Coder(const TEtatVoiture& e) {
        TCle c;
        c.a = static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.Position.X + 32768)) |
              static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.Position.Y + 32768)) << 16 |
              static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.Centre.X)) << 32 |
              static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.Centre.Y)) << 48;
        const std::uint32_t f = e.ToursEffet > 0 ? facteurs_.Indice(e.FacteurZone) : 0;
        c.b = e.ToursEffet | static_cast<std::uint64_t>(f) << 8 |
              static_cast<std::uint64_t>(e.CheckpointsPasses) << 32 |
              static_cast<std::uint64_t>(e.Tours) << 40;
        return c;
    }
    TEtatVoiture Decoder(const TCle& c) const {
        TEtatVoiture e;
        e.Position = TPoint{static_cast<std::int32_t>(c.a & 0xFFFF) - 32768,
                            static_cast<std::int32_t>((c.a >> 16) & 0xFFFF) - 32768};
        e.Centre = TPoint{static_cast<std::int32_t>((c.a >> 32) & 0xFFFF),
                          static_cast<std::int32_t>(c.a >> 48)};
        e.ToursEffet = static_cast<std::uint8_t>(c.b & 0xFF);
        e.FacteurZone = facteurs_.Valeur(static_cast<std::uint32_t>((c.b >> 8) & 0xFFFFFF));
        e.Rayon = e.ToursEffet > 0 ? TCarteSolveur::RayonAdherence(e.FacteurZone) : RayonBase;
        e.CheckpointsPasses = static_cast<std::uint8_t>((c.b >> 32) & 0xFF);
        e.Tours = static_cast<std::uint8_t>((c.b >> 40) & 0xFF);
        return e;
    }
    int ToursFaits(const TEtatVoiture& e) const {
        return static_cast<std::uint8_t>(e.Tours - toursDepart_);
    }

  private:
    TFacteurs facteurs_;
    std::uint8_t toursDepart_;
};

// Every point of a circle that a player can click: the integer points of the board, whose
// window is the board, row by row. `f` returns false to stop.
template <class FPoint> void PointsDuCercle(TPoint centre, std::int32_t rayon, FPoint&& f) {
    const std::int64_t r = rayon, r2 = r * r;
    const std::int64_t y0 = std::max<std::int64_t>(centre.Y - r, 0);
    const std::int64_t y1 = std::min<std::int64_t>(centre.Y + r, HauteurPlateau - 1);
    for (std::int64_t y = y0; y <= y1; ++y) {
        const std::int64_t dy = y - centre.Y;
        const std::int64_t w = RacineEntiere(static_cast<unsigned __int128>(r2 - dy * dy));
        const std::int64_t x0 = std::max<std::int64_t>(centre.X - w, 0);
        const std::int64_t x1 = std::min<std::int64_t>(centre.X + w, LargeurPlateau - 1);
        for (std::int64_t x = x0; x <= x1; ++x)
            if (!f(x, y)) return;
    }
}

std::vector<TPoint> Chemin(const std::vector<TNoeud>& noeuds, std::uint32_t parent,
                           TPoint dernier) {
    std::vector<TPoint> clics{dernier};
    for (std::uint32_t k = parent; noeuds[k].Parent != AucunParent; k = noeuds[k].Parent)
        clics.push_back(TPoint{noeuds[k].ClicX, noeuds[k].ClicY});
    std::reverse(clics.begin(), clics.end());
    return clics;
}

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
    return RechercheEnCouches(carte_, *bornes_, tours_, depart, options,
                              connue ? options.LigneConnue : aucune);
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
                                          std::uint32_t graine) const {
    // Anytime: narrow beams first, so that some line comes fast, then wider ones while time
    // remains, up to `largeur` (further only while no line is found: a beam that dies out
    // has kept only states that lead nowhere).
    const auto debut = Horloge::now();
    std::vector<TPoint> meilleure;
    for (std::size_t l = std::min<std::size_t>(8, std::max<std::size_t>(largeur, 1));; l *= 4) {
        const auto reste = duree - (Horloge::now() - debut);
        if (reste.count() <= 0) break;
        bool mort = false;
        auto ligne =
            Faisceau(depart, l, reste, arret, bruit, graine + static_cast<std::uint32_t>(l), mort);
        if (!ligne.empty() && (meilleure.empty() || ligne.size() < meilleure.size()))
            meilleure = std::move(ligne);
        if (l >= largeur && (!meilleure.empty() || !mort)) break;
        if (arret && arret->load(std::memory_order_relaxed)) break;
    }
    return meilleure;
}

std::vector<TPoint> TSolveur::Faisceau(const TEtatVoiture& depart, std::size_t largeur,
                                       std::chrono::duration<double> duree,
                                       const std::atomic<bool>* arret, int bruit,
                                       std::uint32_t graine, bool& mort) const {
    const auto debut = Horloge::now();
    mort = false;
    if (!carte_.AUneCarte() || bornes_->Coups(depart, 0) == Infini) return {};
    TCodec codec(depart.Tours);
    TTableEtats table;
    const TCle racine = codec.Coder(depart);
    table.Ajouter(TNoeud{racine, AucunParent, 0, 0, 0, 0, 0}, Melanger(racine));
    std::vector<std::uint32_t> couche{0};
    struct TCandidat {
        int elan; // road still to run from where momentum alone takes the car
        int h, d; // the bound in moves and the road still to run from the car
        std::uint32_t noeud;
    };
    std::vector<TCandidat> suivants, gardes;
    std::mt19937 alea(graine);
    std::uniform_int_distribution<int> tirage(0, std::max(bruit, 0));
    for (int g = 1; !couche.empty(); ++g) {
        suivants.clear();
        for (std::uint32_t k : couche) {
            if ((arret && arret->load(std::memory_order_relaxed)) || Horloge::now() - debut > duree)
                return {};
            const TEtatVoiture etat = codec.Decoder(table.Noeuds[k].Cle);
            std::vector<TPoint> ligne;
            PointsDuCercle(etat.Centre, etat.Rayon, [&](std::int64_t x, std::int64_t y) {
                const TPoint clic{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
                const TEtatVoiture e = carte_.Jouer(etat, clic);
                const int tours = codec.ToursFaits(e);
                if (tours >= tours_) {
                    ligne = Chemin(table.Noeuds, k, clic);
                    return false;
                }
                const int h = bornes_->Coups(e, tours);
                if (h == Infini) return true;
                const TCle cle = codec.Coder(e);
                const std::uint64_t hc = Melanger(cle);
                if (table.Chercher(cle, hc) != AucunParent) return true;
                const std::uint32_t j = table.Ajouter(TNoeud{cle, k, static_cast<std::int16_t>(x),
                                                             static_cast<std::int16_t>(y),
                                                             static_cast<std::uint16_t>(g), 0, 0},
                                                      hc);
                TEtatVoiture elan = e;
                elan.Position = e.Centre;
                int d = bornes_->Distance(e, tours), dc = bornes_->Distance(elan, tours);
                if (bruit > 0) {
                    const int b = tirage(alea);
                    d += b, dc += dc == Infini ? 0 : b;
                }
                suivants.push_back(TCandidat{dc == Infini ? Infini + d : dc, h, d, j});
                return true;
            });
            if (!ligne.empty()) return ligne;
        }
        // Half the beam by momentum, half by the bound: either alone can lead into a dead end.
        gardes.clear();
        auto garder = [&](auto avant, std::size_t nombre) {
            if (suivants.size() > nombre) {
                std::nth_element(suivants.begin(),
                                 suivants.begin() + static_cast<std::ptrdiff_t>(nombre),
                                 suivants.end(), avant);
                gardes.insert(gardes.end(), suivants.begin(),
                              suivants.begin() + static_cast<std::ptrdiff_t>(nombre));
                suivants.erase(suivants.begin(),
                               suivants.begin() + static_cast<std::ptrdiff_t>(nombre));
            } else {
                gardes.insert(gardes.end(), suivants.begin(), suivants.end());
                suivants.clear();
            }
        };
        garder([](const TCandidat& a,
                  const TCandidat& b) { return a.elan != b.elan ? a.elan < b.elan : a.d < b.d; },
               (largeur + 1) / 2);
        garder([](const TCandidat& a,
                  const TCandidat& b) { return a.h != b.h ? a.h < b.h : a.d < b.d; },
               largeur / 2);
        couche.clear();
        for (const TCandidat& c : gardes)
            couche.push_back(c.noeud);
    }
    mort = true;
    return {};
}
