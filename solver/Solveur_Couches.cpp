// The layered search's passes: a layer's groups expanded, their candidates merged into the
// states met and built into the next layer, the line rebuilt from the layers at the end.
// Where two threads share a layer, each takes whole runs of groups and writes its own list,
// and the lists are read back in the order of the groups: the layers, the line and the bound
// do not depend on the threads.
#include "Solveur_Couches.h"

#include "Course_Moteur.h"
#include "Solveur_Fils.h"
#include "Solveur_Groupe.h"
#include "Solveur_Memoire.h"
#include "Solveur_Stocks.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <mutex>

namespace {

using namespace couches;

using Horloge = std::chrono::steady_clock;
constexpr int Infini = TBornesSolveur::Infini;

// A run of groups expanded by one thread, and where its states went.
struct TMorceau {
    std::uint32_t Debut = 0, Fin = 0; // groups
    int Fil = 0;
    std::size_t SortieDebut = 0, SortieFin = 0;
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
    prouve_ = std::max(h0_, options_.SeuilDepart);
    r.BorneInferieure = std::min(prouve_, limite_);
    if (!codage_.Valide()) return fin();
    for (int k = 0; k < filsMax_; ++k)
        contextes_.push_back(std::make_unique<TContexte>());
    // Passes with a threshold: each one searches every line of at most `seuil` moves, breadth
    // first, so that the first line it meets is the shortest of all; one that ends without a
    // line proves that none is that short. Below a known line, one pass just shorter than it
    // settles everything. Without one, thresholds grow from the bound, each the least that the
    // last pass cut off.
    // Climbing, each pass proves one more move, kept by the caller.
    for (int seuil = limite_ < Infini && !options_.Gravir ? std::max(prouve_, limite_ - 1)
                                                          : prouve_;
         ;) {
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
        if (options_.ApresPasse) {
            TPasseProuvee passe;
            passe.Borne = r.BorneInferieure;
            passe.Etats = EtatsStockes();
            passe.Octets = octetsMax_;
            passe.Secondes = std::chrono::duration<double>(Horloge::now() - debut_).count();
            options_.ApresPasse(passe);
        }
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
        if (options_.Progression) {
            options_.Progression->Etats = EtatsStockes();
            options_.Progression->Octets = octetsMax_.load();
            options_.Progression->Seuil = seuil;
            options_.Progression->Profondeur = g + 1;
        }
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
