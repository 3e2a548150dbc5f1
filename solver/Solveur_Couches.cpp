// Layers of states packed in 64-bit keys, sorted by group; a set of the states met made of
// bit blocks; the line rebuilt from the layers at the end. Where two threads share a layer,
// each takes whole runs of groups and writes its own list, and the lists are read back in
// the order of the groups: the layers, the line and the bound do not depend on the threads.
#include "Solveur_Couches.h"

#include "Course_Moteur.h"
#include "Solveur_Fils.h"
#include "Solveur_Groupe.h"
#include "Solveur_Memoire.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <mutex>

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int Infini = TBornesSolveur::Infini;

// A point of the board or of its bounds (x 0 to 640, y 0 to 480) in 19 bits.
constexpr int BitsPoint = 19;
constexpr std::uint64_t MasquePoint = (std::uint64_t{1} << BitsPoint) - 1;
// Above the position and the centre: the stage and the grip.
constexpr int BitsHaut = 64 - 2 * BitsPoint;

inline std::uint64_t Point19(TPoint p) {
    return static_cast<std::uint64_t>(p.Y) << 10 | static_cast<std::uint64_t>(p.X);
}
inline TPoint Point(std::uint64_t v) {
    return TPoint{static_cast<std::int32_t>(v & 1023), static_cast<std::int32_t>((v >> 10) & 511)};
}
inline bool DansBornes(TPoint p) {
    return p.X >= 0 && p.Y >= 0 && p.X <= LargeurPlateau && p.Y <= HauteurPlateau;
}

inline std::uint64_t Melanger(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x7FB5D329728EA185ull;
    h ^= h >> 27;
    h *= 0x81DADEF4BC2DD44Dull;
    return h ^ (h >> 33);
}

// State keys, [stage | grip] [position] [centre]. The grip is a count and a radius: its
// factor acts only through the radius it gives, so two factors of one radius are one grip.
class TCodage {
  public:
    TCodage(const TCarteSolveur& carte, const TEtatVoiture& racine, int tours)
        : toursRacine_(racine.Tours) {
        auto ajouterRayon = [&](double f) {
            const std::int32_t r = TCarteSolveur::RayonAdherence(f);
            if (std::find(rayons_.begin(), rayons_.end(), r) == rayons_.end()) {
                rayons_.push_back(r);
                facteurs_.push_back(f);
            }
        };
        std::int32_t comptes = racine.ToursEffet;
        if (racine.ToursEffet > 0) ajouterRayon(racine.FacteurZone);
        for (const TEffet& e : carte.Effets())
            if (e.Genre == geAdherence) {
                ajouterRayon(e.Valeur2 / 100.0);
                comptes = std::max(comptes, std::min<std::int32_t>(e.Valeur1, 255));
            }
        comptes_ = static_cast<std::uint64_t>(comptes);
        for (std::int32_t r : rayons_)
            petites_ = petites_ && r <= RayonBase;
        const int parTour = carte.CheckpointsParTour();
        etapes_ = racine.CheckpointsPasses < parTour ? static_cast<std::uint64_t>(parTour) : 256;
        bitsAdherence_ = static_cast<int>(std::bit_width(comptes_ * rayons_.size()));
        bitsEtape_ = static_cast<int>(
            std::bit_width(static_cast<std::uint64_t>(std::max(tours, 1)) * etapes_ - 1));
        valide_ = parTour > 0 && bitsAdherence_ + bitsEtape_ <= BitsHaut;
        masqueAdherence_ = ((std::uint64_t{1} << bitsAdherence_) - 1) << (2 * BitsPoint);
    }

    // Whether every key fits in 64 bits.
    bool Valide() const { return valide_; }

    // The key of a state standing on the board or its bounds, its laps since the search began
    // being `toursFaits`; false when the state has no key.
    bool Coder(const TEtatVoiture& e, int toursFaits, std::uint64_t& cle) const {
        if (!DansBornes(e.Position)) return false;
        std::uint64_t a = 0;
        if (e.ToursEffet > 0) {
            const auto k = static_cast<std::uint64_t>(
                std::find(rayons_.begin(), rayons_.end(), e.Rayon) - rayons_.begin());
            if (k == rayons_.size() || e.ToursEffet > comptes_) return false;
            a = 1 + (e.ToursEffet - 1u) * rayons_.size() + k;
        }
        const std::uint64_t etape =
            static_cast<std::uint64_t>(toursFaits) * etapes_ + e.CheckpointsPasses;
        cle = (etape << bitsAdherence_ | a) << (2 * BitsPoint) | Point19(e.Position) << BitsPoint |
              Point19(e.Centre);
        return true;
    }

    // The group of a key: its position, grip and stage, and the circles' radius.
    TGroupeEtats Groupe(std::uint64_t cle) const {
        TGroupeEtats g;
        g.Base.Position = Point(cle >> BitsPoint);
        const std::uint64_t haut = cle >> (2 * BitsPoint);
        const std::uint64_t a = haut & ((std::uint64_t{1} << bitsAdherence_) - 1);
        const std::uint64_t etape = haut >> bitsAdherence_;
        g.Rayon = RayonBase;
        if (a > 0) {
            const std::uint64_t k = (a - 1) % rayons_.size();
            g.Base.ToursEffet = static_cast<std::uint8_t>(1 + (a - 1) / rayons_.size());
            g.Base.FacteurZone = facteurs_[k];
            g.Rayon = rayons_[k];
        }
        g.Base.Rayon = g.Rayon;
        g.Base.CheckpointsPasses = static_cast<std::uint8_t>(etape % etapes_);
        g.Base.Tours = static_cast<std::uint8_t>(toursRacine_ + etape / etapes_);
        return g;
    }

    std::uint64_t SansAdherence(std::uint64_t cle) const { return cle & ~masqueAdherence_; }
    bool AvecAdherence(std::uint64_t cle) const { return (cle & masqueAdherence_) != 0; }
    std::uint64_t MasqueAdherence() const { return masqueAdherence_; }
    // Whether no grip's circle is larger than the base one.
    bool AdherencesPetites() const { return petites_; }

  private:
    std::vector<std::int32_t> rayons_;
    std::vector<double> facteurs_; // one factor giving each radius
    std::uint64_t comptes_ = 0;    // the largest grip count
    std::uint64_t etapes_ = 1;     // checkpoint counts a lap can hold
    int bitsAdherence_ = 0, bitsEtape_ = 0;
    std::uint64_t masqueAdherence_ = 0;
    std::uint8_t toursRacine_;
    bool petites_ = true;
    bool valide_ = false;
};

// The states met: for one position, grip and stage, blocks of 8 x 8 neighbouring centres, one
// bit a centre, in open-addressing tables. The table of a key is chosen without its grip, so
// that a state and its twin without grip are in the same table: a thread that owns a table
// can test both. A table grows only within the size it is allowed (the same for each, so
// that whether one grows depends on its own states only, never on the other threads); past
// it, it fills up to 15/16 and then says it is full.
class TVisites {
  public:
    static constexpr int Parties = 64;
    explicit TVisites(std::uint64_t masqueAdherence) : masqueAdherence_(masqueAdherence) {
        Vider();
    }
    void Vider() {
        for (TTable& t : tables_) {
            TGrandVecteur<TCase>(1024, TCase{}).swap(t.Cases);
            t.Nombre = 0;
        }
        octets_ = Parties * 1024 * sizeof(TCase);
        pic_ = octets_.load();
        plein_ = false;
    }
    // Each table may grow to at most `octets`.
    void Limiter(std::size_t octets) { limiteTable_ = octets; }
    // The largest size a table may be given within `octets` for all of them, a table
    // growing at a time.
    static std::size_t LimiteTable(std::size_t octets) { return octets / (Parties + 1); }
    bool Plein() const { return plein_.load(std::memory_order_relaxed); }
    // The most the tables held at once since the last call.
    std::size_t Pic() {
        const std::size_t p = pic_;
        pic_ = octets_.load();
        return p;
    }
    static int Partie(std::uint64_t cle, std::uint64_t masqueAdherence) {
        return static_cast<int>(Melanger((cle & ~MasqueBloc & ~masqueAdherence) ^ 0x5555) >> 58);
    }
    int Partie(std::uint64_t cle) const { return Partie(cle, masqueAdherence_); }
    bool Contient(std::uint64_t cle) const {
        const TTable& t = tables_[static_cast<std::size_t>(Partie(cle))];
        const std::uint64_t bloc = cle & ~MasqueBloc;
        const std::size_t masque = t.Cases.size() - 1;
        for (std::size_t k = Melanger(bloc) & masque;; k = (k + 1) & masque) {
            const TCase& c = t.Cases[k];
            if (c.Bloc == bloc) return (c.Bits >> Bit(cle)) & 1;
            if (c.Bloc == Vide) return false;
        }
    }
    // Adds the state; true when it was not there. Only one thread at a time may add to a table.
    bool Ajouter(std::uint64_t cle) {
        TTable& t = tables_[static_cast<std::size_t>(Partie(cle))];
        const std::uint64_t bloc = cle & ~MasqueBloc;
        const std::uint64_t bit = std::uint64_t{1} << Bit(cle);
        std::size_t masque = t.Cases.size() - 1;
        for (std::size_t k = Melanger(bloc) & masque;; k = (k + 1) & masque) {
            TCase& c = t.Cases[k];
            if (c.Bloc == bloc) {
                if (c.Bits & bit) return false;
                c.Bits |= bit;
                return true;
            }
            if (c.Bloc == Vide) {
                // Never full: a table that may not grow takes no block past 15/16.
                if ((t.Nombre + 1) * 16 > t.Cases.size() * 15) {
                    plein_ = true;
                    return false;
                }
                c = TCase{bloc, bit};
                if (++t.Nombre * 10 > t.Cases.size() * 7 && !Agrandir(t) &&
                    t.Nombre * 16 > t.Cases.size() * 15)
                    plein_ = true;
                return true;
            }
        }
    }
    std::size_t Octets() const { return octets_.load(std::memory_order_relaxed); }

  private:
    // The low three bits of the centre's x and y: a bit within a block.
    static constexpr std::uint64_t MasqueBloc = 7 | 7 << 10;
    static constexpr std::uint64_t Vide = ~std::uint64_t{0}; // no key has y 511
    static int Bit(std::uint64_t cle) {
        return static_cast<int>((cle & 7) | ((cle >> 10) & 7) << 3);
    }
    struct TCase {
        std::uint64_t Bloc = Vide;
        std::uint64_t Bits = 0;
    };
    struct TTable {
        TGrandVecteur<TCase> Cases;
        std::size_t Nombre = 0;
    };
    // Doubles the table when allowed; one table at a time, so that the old and new cases of
    // a single table are all the tables ever hold beyond their sizes.
    bool Agrandir(TTable& t) {
        const std::size_t avant = t.Cases.size() * sizeof(TCase);
        if (2 * avant > limiteTable_) return false;
        const std::lock_guard<std::mutex> verrou(verrou_);
        const std::size_t pendant = octets_ += 2 * avant;
        std::size_t vu = pic_.load();
        while (pendant > vu && !pic_.compare_exchange_weak(vu, pendant)) {
        }
        TGrandVecteur<TCase> anciennes(t.Cases.size() * 2, TCase{});
        anciennes.swap(t.Cases);
        const std::size_t masque = t.Cases.size() - 1;
        for (const TCase& c : anciennes)
            if (c.Bloc != Vide) {
                std::size_t k = Melanger(c.Bloc) & masque;
                while (t.Cases[k].Bloc != Vide)
                    k = (k + 1) & masque;
                t.Cases[k] = c;
            }
        TGrandVecteur<TCase>().swap(anciennes);
        octets_ -= avant;
        return true;
    }
    std::uint64_t masqueAdherence_;
    TTable tables_[Parties];
    std::size_t limiteTable_ = std::numeric_limits<std::size_t>::max();
    std::mutex verrou_;
    std::atomic<std::size_t> octets_{0}, pic_{0};
    std::atomic<bool> plein_{false};
};

// A state found by a move: its key, and where it came from (the click, 19 bits, and the
// group of the layer before, above them). The top bit marks a state kept for the next layer.
struct TCandidat {
    std::uint64_t Cle;
    std::uint64_t Origine;
};
constexpr std::uint64_t Garde = std::uint64_t{1} << 63;

// One layer: its groups (key without the centre, sorted) and their states (the centre, the
// click that led there and the group it came from, 19 + 19 + 26 bits).
struct TCouche {
    TGrandVecteur<std::uint64_t> Groupes;
    TGrandVecteur<std::uint32_t> Debuts; // first state of each group, and the end
    TGrandVecteur<std::uint64_t> Etats;
    std::size_t Octets() const {
        return Groupes.capacity() * 8 + Debuts.capacity() * 4 + Etats.capacity() * 8;
    }
};

// The blocks of candidates that the threads fill: all of one size, kept between uses until
// the layer is built, never copied to grow.
class TStockBlocs {
  public:
    // Blocks of 2^bits candidates.
    void Dimensionner(int bits) {
        Liberer();
        bits_ = bits;
    }
    int Bits() const { return bits_; }
    TCandidat* Prendre() {
        const std::lock_guard<std::mutex> verrou(verrou_);
        if (!libres_.empty()) {
            TCandidat* b = libres_.back();
            libres_.pop_back();
            return b;
        }
        ++nombre_;
        return static_cast<TCandidat*>(AllouerGros(OctetsBloc()));
    }
    void Rendre(TCandidat* b) {
        const std::lock_guard<std::mutex> verrou(verrou_);
        libres_.push_back(b);
    }
    // Gives every block back to the system; all must have been returned.
    void Liberer() {
        for (TCandidat* b : libres_)
            LibererGros(b, OctetsBloc());
        nombre_ -= libres_.size();
        libres_.clear();
    }
    std::size_t Octets() const { return nombre_.load(std::memory_order_relaxed) * OctetsBloc(); }
    std::size_t OctetsBloc() const { return sizeof(TCandidat) << bits_; }
    ~TStockBlocs() { Liberer(); }

  private:
    int bits_ = 12;
    std::mutex verrou_;
    std::vector<TCandidat*> libres_;
    std::atomic<std::size_t> nombre_{0};
};

// The candidates one thread found in a layer, in blocks of the stock.
class TSortie {
  public:
    void push_back(const TCandidat& c) {
        const std::size_t bits = static_cast<std::size_t>(stock_->Bits());
        if (n_ == blocs_.size() << bits) blocs_.push_back(stock_->Prendre());
        blocs_[n_ >> bits][n_ & ((std::size_t{1} << bits) - 1)] = c;
        ++n_;
    }
    // Tells the other threads how many it holds (now and then: a store at each candidate
    // would make them fight over its cache line).
    void Publier() { Nombre.store(n_, std::memory_order_relaxed); }
    TCandidat& operator[](std::size_t k) {
        const std::size_t bits = static_cast<std::size_t>(stock_->Bits());
        return blocs_[k >> bits][k & ((std::size_t{1} << bits) - 1)];
    }
    const TCandidat& operator[](std::size_t k) const { return const_cast<TSortie&>(*this)[k]; }
    std::size_t size() const { return n_; }
    void Vider(TStockBlocs& stock) {
        for (TCandidat* b : blocs_)
            stock.Rendre(b);
        blocs_.clear();
        n_ = 0;
        Nombre = 0;
        stock_ = &stock;
    }
    // size(), read by the other threads: on a cache line of its own.
    alignas(64) std::atomic<std::size_t> Nombre{0};

  private:
    alignas(64) TStockBlocs* stock_ = nullptr;
    std::vector<TCandidat*> blocs_;
    std::size_t n_ = 0;
};

// A run of groups expanded by one thread, and where its states went.
struct TMorceau {
    std::uint32_t Debut = 0, Fin = 0; // groups
    int Fil = 0;
    std::size_t SortieDebut = 0, SortieFin = 0;
};

// Keys of the states stopped by an obstacle in one group: many clicks stop at one point.
class TArretes {
  public:
    TArretes() : cases_(1024, Vide) {}
    void Vider() {
        for (std::size_t k : utilisees_)
            cases_[k] = Vide;
        utilisees_.clear();
    }
    bool Ajouter(std::uint64_t cle) {
        if (utilisees_.size() * 2 > cases_.size())
            return true; // full: the layer's merge sorts it out
        const std::size_t masque = cases_.size() - 1;
        for (std::size_t k = Melanger(cle) & masque;; k = (k + 1) & masque) {
            if (cases_[k] == cle) return false;
            if (cases_[k] == Vide) {
                cases_[k] = cle;
                utilisees_.push_back(k);
                return true;
            }
        }
    }

  private:
    static constexpr std::uint64_t Vide = ~std::uint64_t{0};
    std::vector<std::uint64_t> cases_;
    std::vector<std::size_t> utilisees_;
};

// What one thread keeps.
struct TContexte {
    TUnionCercles Union;
    TArretes Arretes;
    TSortie Sortie;
    std::size_t Developpes = 0; // in the layer being expanded
    int HMin = Infini;          // the least bound of its states
    int Elague = Infini;        // the least length of the lines it cut off
    unsigned Compte = 0;
};

class TRecherche {
  public:
    TRecherche(const TCarteSolveur& carte, const TBornesSolveur& bornes, int tours,
               const TEtatVoiture& depart, const TOptionsSolveur& options,
               const std::vector<TPoint>& ligneConnue, const TBorneCellules* cellules)
        : carte_(carte), bornes_(bornes), cellules_(cellules), tours_(tours), racine_(depart),
          options_(options), ligneConnue_(ligneConnue), codage_(carte, depart, tours),
          visites_(codage_.MasqueAdherence()), filsMax_(TEquipeFils::Choisir(options.Fils)),
          debut_(Horloge::now()) {
        groupeRacine_.Base = depart;
        groupeRacine_.Rayon = depart.Rayon;
        dominance_ = codage_.AdherencesPetites();
        octetsFixes_ = bornes.Octets() + (cellules ? cellules->Octets() : 0);
        // Blocks small enough that the ones the threads have begun take a 64th of the budget
        // at most, whatever their number: that 64th is counted, not the threads' blocks.
        const std::size_t bloc = std::clamp<std::size_t>(
            options.OctetsMax / 64 / static_cast<std::size_t>(filsMax_), 4096, 1 << 20);
        stock_.Dimensionner(static_cast<int>(std::bit_width(bloc / sizeof(TCandidat))) - 1);
        reserveBlocs_ = std::max(options.OctetsMax / 64,
                                 static_cast<std::size_t>(filsMax_) * stock_.OctetsBloc());
    }
    ~TRecherche() {
        for (auto& c : contextes_)
            c->Sortie.Vider(stock_);
    }
    TRecherche(const TRecherche&) = delete;
    TRecherche& operator=(const TRecherche&) = delete;

    TResultatSolveur Executer();

  private:
    enum class TPasse { But, Epuisee, Arretee };
    // One search of every line of at most `seuil` moves. On a goal, its depth and where it
    // was found (group and click).
    TPasse Passe(int seuil, TResultatSolveur& r, int& profondeur, std::uint64_t& but);
    std::size_t EtatsStockes() const;
    // The fewest moves still needed, by the distance fields and the coarse race.
    int Borne(const TEtatVoiture& e, int faits, int plafond) const {
        const int h = bornes_.Coups(e, faits, plafond);
        if (!cellules_ || h == Infini) return h;
        return std::max(h, std::min(cellules_->Coups(e), plafond));
    }
    // Stops the search (any thread): time, stop flag, memory.
    bool Arreter(TContexte& c);
    // The stop flag alone, where the time and memory are not at stake.
    bool Interrompre() {
        if (!options_.Arret || !options_.Arret->load(std::memory_order_relaxed)) return false;
        interrompu_ = true;
        arret_ = true;
        return true;
    }
    void Expanser(int fil, int g);
    void ExpanserGroupe(TContexte& c, int g, std::uint32_t groupe);
    void Fusionner(int fil, int fils);
    bool Construire(TCouche& couche);
    std::vector<TPoint> Ligne(int g, std::uint64_t but) const;
    std::size_t OctetsTables() const;
    // What the search holds besides the candidates: tables, layers, bound fields, runs.
    std::size_t OctetsBase() const {
        return OctetsTables() + octetsFixes_ + morceaux_.capacity() * sizeof(TMorceau);
    }
    // The candidates found so far in this layer, by every thread.
    std::size_t Candidats() const {
        std::size_t n = 0;
        for (const auto& c : contextes_)
            n += c->Sortie.Nombre.load(std::memory_order_relaxed);
        return n;
    }
    // The memory a layer of `candidats` takes until it is built, at most: their blocks, the
    // threads' blocks begun, the new layer's states and a share of them sorted at a time.
    std::size_t OctetsCandidats(std::size_t candidats) const {
        return candidats * (sizeof(TCandidat) + sizeof(std::uint64_t) + sizeof(TCandidat) / 8) +
               reserveBlocs_ + OctetsTriFixes;
    }
    // Whether a layer of that many candidates can be built: within the budget, and within
    // what a layer counts its states in (32 bits).
    bool Tient(std::size_t candidats) const {
        return candidats < std::numeric_limits<std::uint32_t>::max() &&
               octetsBase_ + OctetsCandidats(candidats) <= options_.OctetsMax;
    }
    void Noter(std::size_t octets) {
        std::size_t vu = octetsMax_.load(std::memory_order_relaxed);
        while (octets > vu && !octetsMax_.compare_exchange_weak(vu, octets)) {
        }
    }
    // The counts by position and the least share of a layer sorted at once.
    static constexpr std::size_t OctetsTriFixes =
        (std::size_t{1} << BitsPoint) * sizeof(std::uint32_t) + 65536 * sizeof(TCandidat);
    void Decouper(const TCouche& couche);
    void EnParallele(int fils, const std::function<void(int)>& tache, bool facultatif = false);

    const TCarteSolveur& carte_;
    const TBornesSolveur& bornes_;
    const TBorneCellules* cellules_;
    const int tours_;
    const TEtatVoiture racine_;
    const TOptionsSolveur& options_;
    const std::vector<TPoint>& ligneConnue_;
    TCodage codage_;
    TVisites visites_;
    TGroupeEtats groupeRacine_;
    bool dominance_ = false;
    int filsMax_;
    std::unique_ptr<TEquipeFils> equipe_;
    TStockBlocs stock_;
    std::size_t reserveBlocs_ = 0;
    std::size_t octetsFixes_ = 0;
    std::vector<std::unique_ptr<TContexte>> contextes_;
    std::vector<TCouche> couches_;
    std::vector<TMorceau> morceaux_;
    std::atomic<std::uint32_t> prochain_{0};
    std::atomic<std::uint64_t> but_{~std::uint64_t{0}};
    std::atomic<bool> arret_{false}, interrompu_{false}, horsCodage_{false}, plein_{false};
    std::size_t octetsBase_ = 0; // OctetsBase() while a layer is expanded
    std::atomic<std::size_t> octetsMax_{0};
    int limite_ = Infini; // only lines shorter than this are searched
    int seuil_ = 0;       // this pass searches lines of at most this many moves
    int h0_ = 0;          // the bound at the start
    int prouve_ = 0;      // every line has at least this many moves
    std::size_t developpes_ = 0;
    const Horloge::time_point debut_;
};

void TRecherche::EnParallele(int fils, const std::function<void(int)>& tache, bool facultatif) {
    fils = std::min(fils, filsMax_);
    if (fils > 1 && !equipe_) equipe_ = std::make_unique<TEquipeFils>(filsMax_);
    if (fils > 1)
        equipe_->Executer(fils, tache, facultatif);
    else
        tache(0);
}

std::size_t TRecherche::OctetsTables() const {
    std::size_t n = visites_.Octets();
    for (const TCouche& c : couches_)
        n += c.Octets();
    return n;
}

bool TRecherche::Arreter(TContexte& c) {
    if (arret_.load(std::memory_order_relaxed)) return true;
    if (options_.Arret && options_.Arret->load(std::memory_order_relaxed)) {
        interrompu_ = true;
        arret_ = true;
        return true;
    }
    // The candidates only grow: a layer stopped here would not have been built in any case,
    // however the threads shared it.
    c.Sortie.Publier();
    Noter(octetsBase_ + stock_.Octets());
    if (!Tient(Candidats())) plein_ = true;
    if (plein_ || Horloge::now() - debut_ > options_.Duree) {
        arret_ = true;
        return true;
    }
    return false;
}

void TRecherche::Decouper(const TCouche& couche) {
    // Runs of groups of about a thousand states: small enough to share, large enough that
    // taking one costs nothing.
    morceaux_.clear();
    const std::uint32_t n = static_cast<std::uint32_t>(couche.Groupes.size());
    TMorceau m;
    for (std::uint32_t k = 0; k < n; ++k)
        if (couche.Debuts[k + 1] - couche.Debuts[m.Debut] >= 1024 || k + 1 - m.Debut >= 256) {
            m.Fin = k + 1;
            morceaux_.push_back(m);
            m = TMorceau{};
            m.Debut = k + 1;
        }
    if (m.Debut < n) {
        m.Fin = n;
        morceaux_.push_back(m);
    }
}

void TRecherche::ExpanserGroupe(TContexte& c, int g, std::uint32_t groupe) {
    const TCouche& couche = couches_[static_cast<std::size_t>(g)];
    const TGroupeEtats gr =
        g == 0 ? groupeRacine_ : codage_.Groupe(couche.Groupes[groupe] << BitsPoint);
    c.Union.Vider(gr.Rayon);
    if (g == 0) {
        c.Union.Ajouter(racine_.Centre);
        ++c.Developpes;
    } else {
        for (std::uint32_t k = couche.Debuts[groupe]; k < couche.Debuts[groupe + 1]; ++k)
            c.Union.Ajouter(Point(couche.Etats[k] & MasquePoint));
        c.Developpes += couche.Debuts[groupe + 1] - couche.Debuts[groupe];
    }
    const TSuccesseurs successeurs(carte_, gr);
    const std::uint64_t parent = static_cast<std::uint64_t>(groupe) << BitsPoint;
    c.Arretes.Vider();
    c.Union.PourChaquePoint([&](int x, int y) {
        if ((++c.Compte & 1023) == 0 && Arreter(c)) return false;
        const TPoint clic{x, y};
        const TEtatVoiture e = successeurs.Apres(clic);
        const int faits = static_cast<std::uint8_t>(e.Tours - racine_.Tours);
        if (faits >= tours_) {
            // The first goal by group and click, whichever thread finds it.
            const std::uint64_t but = parent | Point19(clic);
            std::uint64_t vu = but_.load();
            while (but < vu && !but_.compare_exchange_weak(vu, but)) {
            }
            return false;
        }
        // Only whether the bound is within the threshold matters: it is counted no further.
        const int h = Borne(e, faits, seuil_ - g);
        if (h == Infini) return true;
        if (g + 1 + h > seuil_) {
            c.Elague = std::min(c.Elague, g + 1 + h);
            return true;
        }
        std::uint64_t cle;
        if (!codage_.Coder(e, faits, cle)) {
            horsCodage_ = true;
            return true;
        }
        if (visites_.Contient(cle)) return true;
        if (dominance_ && codage_.AvecAdherence(cle) &&
            visites_.Contient(codage_.SansAdherence(cle)))
            return true;
        if (e.Position != clic && !c.Arretes.Ajouter(cle)) return true;
        c.Sortie.push_back(TCandidat{cle, parent | Point19(clic)});
        c.HMin = std::min(c.HMin, h);
        return true;
    });
}

void TRecherche::Expanser(int fil, int g) {
    TContexte& c = *contextes_[static_cast<std::size_t>(fil)];
    while (!arret_.load(std::memory_order_relaxed)) {
        const std::uint32_t k = prochain_.fetch_add(1);
        if (k >= morceaux_.size()) break;
        TMorceau& m = morceaux_[k];
        m.Fil = fil;
        m.SortieDebut = c.Sortie.size();
        for (std::uint32_t groupe = m.Debut; groupe < m.Fin; ++groupe) {
            // Groups after a goal already found are not needed.
            if ((static_cast<std::uint64_t>(groupe) << BitsPoint) > but_.load()) break;
            if (Arreter(c)) break;
            ExpanserGroupe(c, g, groupe);
        }
        m.SortieFin = c.Sortie.size();
    }
    c.Sortie.Publier();
}

void TRecherche::Fusionner(int fil, int fils) {
    // Each thread owns the tables of its share and reads every state in the order of the
    // groups: the first of two equal states stays, whatever the threads.
    for (const TMorceau& m : morceaux_) {
        if (visites_.Plein() || Interrompre()) return; // the layer will not be built
        TSortie& s = contextes_[static_cast<std::size_t>(m.Fil)]->Sortie;
        for (std::size_t k = m.SortieDebut; k < m.SortieFin; ++k) {
            TCandidat& cand = s[k];
            if (visites_.Partie(cand.Cle) % fils != fil) continue;
            if (dominance_ && codage_.AvecAdherence(cand.Cle) &&
                visites_.Contient(codage_.SansAdherence(cand.Cle)))
                continue;
            if (visites_.Ajouter(cand.Cle)) cand.Origine |= Garde;
        }
    }
}

bool TRecherche::Construire(TCouche& couche) {
    // States kept, sorted by position (a counting sort), then by stage and grip within a
    // position: each group is one run. The positions are sorted a share at a time (an
    // eighth of the states or so), each share gathered from the candidates in the order of
    // the groups, so that the sort needs no copy of the whole layer.
    TGrandVecteur<std::uint32_t> comptes(std::size_t{1} << BitsPoint, 0);
    std::size_t n = 0;
    const auto chaqueGarde = [&](auto&& f) {
        for (const TMorceau& m : morceaux_) {
            if (Interrompre()) return false;
            const TSortie& s = contextes_[static_cast<std::size_t>(m.Fil)]->Sortie;
            for (std::size_t k = m.SortieDebut; k < m.SortieFin; ++k)
                if (s[k].Origine & Garde) f(s[k]);
        }
        return true;
    };
    const auto position = [](const TCandidat& c) { return (c.Cle >> BitsPoint) & MasquePoint; };
    if (!chaqueGarde([&](const TCandidat& c) { ++comptes[position(c)], ++n; })) return false;
    // Shares of whole positions; comptes becomes each position's first place in its share.
    struct TPart {
        std::size_t Fin, Taille; // positions up to Fin (excluded), states
    };
    std::vector<TPart> parts;
    const std::size_t cible = std::max<std::size_t>(n / 8, 65536);
    std::size_t taille = 0, plusGrande = 0;
    for (std::size_t p = 0; p < comptes.size(); ++p) {
        const std::uint32_t v = comptes[p];
        comptes[p] = static_cast<std::uint32_t>(taille);
        taille += v;
        if (taille >= cible || p + 1 == comptes.size()) {
            parts.push_back({p + 1, taille});
            plusGrande = std::max(plusGrande, taille);
            taille = 0;
        }
    }
    std::size_t octets = OctetsBase() + stock_.Octets() +
                         comptes.capacity() * sizeof(std::uint32_t) + n * sizeof(std::uint64_t) +
                         plusGrande * sizeof(TCandidat);
    if (octets > options_.OctetsMax) return false;
    Noter(octets);
    couche.Etats.reserve(n);
    TGrandVecteur<TCandidat> tri(plusGrande);
    std::size_t debut = 0; // first position of the share
    for (const TPart& part : parts) {
        if (part.Taille > 0) {
            if (!chaqueGarde([&](const TCandidat& c) {
                    const std::uint64_t p = position(c);
                    if (p >= debut && p < part.Fin) tri[comptes[p]++] = c;
                }))
                return false;
            for (std::size_t a = 0; a < part.Taille;) {
                std::size_t b = a + 1;
                const std::uint64_t pos = position(tri[a]);
                bool uniforme = true;
                while (b < part.Taille && position(tri[b]) == pos) {
                    uniforme = uniforme && (tri[b].Cle >> BitsPoint) == (tri[a].Cle >> BitsPoint);
                    ++b;
                }
                if (!uniforme)
                    std::sort(tri.begin() + static_cast<std::ptrdiff_t>(a),
                              tri.begin() + static_cast<std::ptrdiff_t>(b),
                              [](const TCandidat& x, const TCandidat& y) { return x.Cle < y.Cle; });
                a = b;
            }
            // Groups of the share, counted before they are stored: their arrays grow only
            // within the budget.
            std::size_t groupes = 0;
            for (std::size_t k = 0; k < part.Taille; ++k)
                groupes += k == 0 || (tri[k].Cle >> BitsPoint) != (tri[k - 1].Cle >> BitsPoint);
            const std::size_t besoin = couche.Groupes.size() + groupes + 1;
            if (besoin > couche.Groupes.capacity()) {
                const std::size_t capacite = std::max(besoin, 2 * couche.Groupes.capacity());
                const std::size_t pendant =
                    octets + (capacite + couche.Groupes.capacity()) *
                                 (sizeof(std::uint64_t) + sizeof(std::uint32_t));
                if (pendant > options_.OctetsMax) return false;
                Noter(pendant);
                couche.Groupes.reserve(capacite);
                couche.Debuts.reserve(capacite);
            }
            for (std::size_t k = 0; k < part.Taille; ++k) {
                const std::uint64_t groupe = tri[k].Cle >> BitsPoint;
                if (couche.Groupes.empty() || k == 0 || groupe != couche.Groupes.back()) {
                    couche.Groupes.push_back(groupe);
                    couche.Debuts.push_back(static_cast<std::uint32_t>(couche.Etats.size()));
                }
                const std::uint64_t o = tri[k].Origine & ~Garde;
                couche.Etats.push_back((tri[k].Cle & MasquePoint) | (o & MasquePoint) << BitsPoint |
                                       (o >> BitsPoint) << (2 * BitsPoint));
            }
        }
        debut = part.Fin;
    }
    couche.Debuts.push_back(static_cast<std::uint32_t>(couche.Etats.size()));
    octets += couche.Groupes.capacity() * (sizeof(std::uint64_t) + sizeof(std::uint32_t));
    Noter(octets);
    return true;
}

std::vector<TPoint> TRecherche::Ligne(int g, std::uint64_t but) const {
    // From the goal back to the start: in each layer, a state of the group whose circle holds
    // the click, and the click and group that led to it.
    std::vector<TPoint> clics{Point(but & MasquePoint)};
    std::uint64_t groupe = but >> BitsPoint;
    for (int k = g; k >= 1; --k) {
        const TCouche& couche = couches_[static_cast<std::size_t>(k)];
        const TGroupeEtats gr = codage_.Groupe(couche.Groupes[groupe] << BitsPoint);
        const TPoint clic = clics.back();
        for (std::uint32_t i = couche.Debuts[groupe];; ++i) {
            const std::uint64_t etat = couche.Etats[i];
            TEtatVoiture e = gr.Base;
            e.Centre = Point(etat & MasquePoint);
            e.Rayon = gr.Rayon;
            if (TCarteSolveur::Valide(e, clic)) {
                clics.push_back(Point(etat >> BitsPoint));
                groupe = etat >> (2 * BitsPoint);
                break;
            }
        }
    }
    std::reverse(clics.begin(), clics.end());
    return clics;
}

TResultatSolveur TRecherche::Executer() {
    TResultatSolveur r;
    std::size_t etats = 0;
    auto fin = [&] {
        r.Secondes = std::chrono::duration<double>(Horloge::now() - debut_).count();
        r.Etats = std::max(etats, EtatsStockes());
        r.Developpes = developpes_;
        r.Octets = octetsMax_;
        r.Interrompu = interrompu_;
        r.MemoirePleine = plein_ && !interrompu_ && !r.Prouve; // a goal met first is a proof
        return r;
    };
    if (!ligneConnue_.empty()) {
        limite_ = static_cast<int>(ligneConnue_.size());
        r.Trouve = true;
        r.Coups = limite_;
        r.Clics = ligneConnue_;
    }
    h0_ = Borne(racine_, 0, Infini);
    if (h0_ == Infini) {
        // No walk leads to the goal: no line at all.
        r.Impossible = true;
        return fin();
    }
    prouve_ = h0_;
    r.BorneInferieure = std::min(h0_, limite_);
    if (!codage_.Valide()) return fin();
    for (int k = 0; k < filsMax_; ++k)
        contextes_.push_back(std::make_unique<TContexte>());
    // Passes with a threshold: each one searches every line of at most `seuil` moves, breadth
    // first, so that the first line it meets is the shortest of all; one that ends without a
    // line proves that none is that short. Below a known line, one pass just shorter than it
    // settles everything. Without one, thresholds grow from the bound, each the least that the
    // last pass cut off.
    for (int seuil = limite_ < Infini ? std::max(h0_, limite_ - 1) : h0_;;) {
        if (seuil >= limite_) {
            // No line shorter than the one known.
            r.Prouve = true;
            r.BorneInferieure = limite_;
            return fin();
        }
        int profondeur = 0;
        std::uint64_t but = 0;
        const TPasse p = Passe(seuil, r, profondeur, but);
        etats = std::max(etats, EtatsStockes());
        if (p == TPasse::Arretee) return fin();
        if (p == TPasse::But) {
            r.Trouve = r.Prouve = true;
            r.Coups = r.BorneInferieure = profondeur;
            r.Clics = Ligne(profondeur - 1, but);
            return fin();
        }
        int elague = Infini;
        for (const auto& c : contextes_)
            elague = std::min(elague, c->Elague);
        if (elague >= Infini) {
            // Nothing was cut off: every line was searched.
            r.Prouve = r.Trouve;
            r.Impossible = !r.Trouve;
            r.BorneInferieure = r.Trouve ? limite_ : 0;
            return fin();
        }
        prouve_ = seuil + 1;
        r.BorneInferieure = std::min(limite_, prouve_);
        seuil = std::max(seuil + 1, elague);
    }
}

std::size_t TRecherche::EtatsStockes() const {
    std::size_t n = 0;
    for (const TCouche& c : couches_)
        n += c.Etats.size();
    return n;
}

TRecherche::TPasse TRecherche::Passe(int seuil, TResultatSolveur& r, int& profondeur,
                                     std::uint64_t& but) {
    seuil_ = seuil;
    couches_.clear();
    visites_.Vider();
    but_ = ~std::uint64_t{0};
    for (auto& c : contextes_)
        c->Elague = Infini;
    couches_.emplace_back();
    couches_[0].Groupes.push_back(0);
    couches_[0].Debuts = {0, 1};
    couches_[0].Etats.push_back(0);
    // Every line of at most `seuil` moves passes through each layer (or through the twin
    // without grip of one of its states), so the least bound of a layer bounds them.
    auto borner = [&](int g, int h) {
        const int couche = std::max(g + 1, h >= Infini ? Infini : g + h);
        r.BorneInferieure = std::min(limite_, std::max(prouve_, std::min(seuil + 1, couche)));
    };
    int hCouche = h0_;
    for (int g = 0;; ++g) {
        r.Profondeur = std::max(r.Profondeur, g);
        const TCouche& couche = couches_[static_cast<std::size_t>(g)];
        // A state names the group it came from in 26 bits.
        if (couche.Groupes.size() >= (std::size_t{1} << BitsHaut)) {
            borner(g, hCouche);
            return TPasse::Arretee;
        }
        Decouper(couche);
        for (auto& c : contextes_) {
            c->Sortie.Vider(stock_);
            c->HMin = Infini;
        }
        stock_.Liberer();
        octetsBase_ = OctetsBase();
        prochain_ = 0;
        for (auto& c : contextes_)
            c->Developpes = 0;
        const int fils = couche.Etats.size() >= 4096 ? filsMax_ : 1;
        // Runs of groups are taken as they come: the caller can expand them all.
        EnParallele(
            fils, [&](int k) { Expanser(k, g); }, true);
        // A goal met before the memory ran out is still the shortest line.
        const bool butAvantPlein =
            plein_ && !interrompu_ && but_.load() != ~std::uint64_t{0} && !horsCodage_;
        if ((arret_ && !butAvantPlein) || horsCodage_) {
            for (const auto& c : contextes_)
                developpes_ += c->Developpes;
            borner(g, hCouche);
            return TPasse::Arretee;
        }
        // The states expanded, as one thread would count them: up to the goal's group.
        const std::uint64_t groupesVus = but_.load() != ~std::uint64_t{0}
                                             ? (but_.load() >> BitsPoint) + 1
                                             : couche.Groupes.size();
        developpes_ += couche.Debuts[groupesVus];
        if (but_.load() != ~std::uint64_t{0}) {
            profondeur = g + 1;
            but = but_.load();
            return TPasse::But;
        }
        int hSuivante = Infini;
        for (auto& c : contextes_)
            hSuivante = std::min(hSuivante, c->HMin);
        // Whether the layer can be built is decided on what every thread count finds alike:
        // the candidates, the tables' states, the sizes they give.
        const std::size_t candidats = Candidats();
        const std::size_t autres = OctetsBase() + stock_.Octets();
        Noter(autres);
        const auto memoirePleine = [&] {
            plein_ = true;
            borner(g, hCouche);
            return TPasse::Arretee;
        };
        if (!Tient(candidats)) return memoirePleine();
        const std::size_t pourConstruire =
            autres - visites_.Octets() + OctetsCandidats(candidats) - candidats * sizeof(TCandidat);
        visites_.Limiter(TVisites::LimiteTable(
            options_.OctetsMax > pourConstruire ? options_.OctetsMax - pourConstruire : 0));
        EnParallele(fils, [&](int k) { Fusionner(k, fils); });
        Noter(autres - visites_.Octets() + visites_.Pic());
        const auto interrompue = [&] {
            borner(g, hCouche);
            return TPasse::Arretee;
        };
        if (interrompu_) return interrompue();
        if (visites_.Plein()) return memoirePleine();
        couches_.emplace_back();
        if (!Construire(couches_.back())) {
            couches_.pop_back();
            return interrompu_ ? interrompue() : memoirePleine();
        }
        for (auto& c : contextes_)
            c->Sortie.Vider(stock_);
        stock_.Liberer();
        octetsBase_ = OctetsBase();
        if (couches_.back().Etats.empty()) return TPasse::Epuisee;
        hCouche = hSuivante;
        if (EtatsStockes() > options_.EtatsMax) plein_ = true;
        if (Arreter(*contextes_[0]) || plein_) {
            borner(g + 1, hCouche);
            return TPasse::Arretee;
        }
    }
}

} // namespace

TResultatSolveur RechercheEnCouches(const TCarteSolveur& carte, const TBornesSolveur& bornes,
                                    int tours, const TEtatVoiture& depart,
                                    const TOptionsSolveur& options,
                                    const std::vector<TPoint>& ligneConnue,
                                    const TBorneCellules* cellules) {
    TRecherche recherche(carte, bornes, tours, depart, options, ligneConnue,
                         cellules && cellules->Valide() ? cellules : nullptr);
    return recherche.Executer();
}
