// The layered search's stores: state keys, the states met, the layers, the candidates the
// threads find and the states an obstacle stopped, each counting the bytes it holds. Internal
// to the search; the hot look-ups stay inline here, called at every click.
#pragma once

#include "Solveur_Carte.h"
#include "Solveur_Groupe.h"
#include "Solveur_Memoire.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

// Named: short names such as TCouche or Point, in a header, would otherwise meet other units'.
namespace couches {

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
    TCodage(const TCarteSolveur& carte, const TEtatVoiture& racine, int tours);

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
    void Vider();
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
    bool Agrandir(TTable& t);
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
    TCandidat* Prendre();
    void Rendre(TCandidat* b);
    // Gives every block back to the system; all must have been returned.
    void Liberer();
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

} // namespace couches
