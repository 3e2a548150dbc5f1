// The layered search's stores, the parts run once a search, a pass or a block: out of line,
// while the look-ups run at every click stay in the header.
#include "Solveur_Stocks.h"

namespace couches {

TCodage::TCodage(const TCarteSolveur& carte, const TEtatVoiture& racine, int tours)
    : toursRacine_(racine.Tours) {
    auto ajouterRayon = [&](double f) {
        // Both vectors grow together, so one index serves them; a radius already present keeps its
        // first factor.
        const std::int32_t r = TCarteSolveur::RayonAdherence(f);
        if (std::find(rayons_.begin(), rayons_.end(), r) == rayons_.end()) {
            rayons_.push_back(r);
            facteurs_.push_back(f);
        }
    };
    // The root may carry a grip that no effect of the board gives, so its count and radius go in
    // first.
    std::int32_t comptes = racine.ToursEffet;
    if (racine.ToursEffet > 0) ajouterRayon(racine.FacteurZone);
    for (const TEffet& e : carte.Effets())
        if (e.Genre == geAdherence) {
            ajouterRayon(e.Valeur2 / 100.0);
            // Capped at 255 because a state's grip count is rebuilt as a byte.
            comptes = std::max(comptes, std::min<std::int32_t>(e.Valeur1, 255));
        }
    comptes_ = static_cast<std::uint64_t>(comptes);
    for (std::int32_t r : rayons_)
        petites_ = petites_ && r <= RayonBase;
    const int parTour = carte.CheckpointsParTour();
    // A root already at or past a lap's checkpoints gets room for every byte value.
    etapes_ = racine.CheckpointsPasses < parTour ? static_cast<std::uint64_t>(parTour) : 256;
    // Code 0 is no grip; 3 counts of 2 radii use codes 1 to 6, hence 3 bits.
    bitsAdherence_ = static_cast<int>(std::bit_width(comptes_ * rayons_.size()));
    bitsEtape_ = static_cast<int>(
        std::bit_width(static_cast<std::uint64_t>(std::max(tours, 1)) * etapes_ - 1));
    // The stage and grip must share the 26 bits left above two 19-bit points.
    valide_ = parTour > 0 && bitsAdherence_ + bitsEtape_ <= BitsHaut;
    masqueAdherence_ = ((std::uint64_t{1} << bitsAdherence_) - 1) << (2 * BitsPoint);
}

void TVisites::Vider() {
    for (TTable& t : tables_) {
        // The swap also frees a grown table's memory. Sizes stay powers of two, since probing
        // masks the hash with size - 1.
        TGrandVecteur<TCase>(1024, TCase{}).swap(t.Cases);
        t.Nombre = 0;
    }
    octets_ = Parties * 1024 * sizeof(TCase);
    pic_ = octets_.load();
    plein_ = false;
}

bool TVisites::Agrandir(TTable& t) {
    const std::size_t avant = t.Cases.size() * sizeof(TCase);
    if (2 * avant > limiteTable_) return false;
    const std::lock_guard<std::mutex> verrou(verrou_);
    // Old and new cases coexist during the copy: a 16 KB table adds 32 KB here, then gives back 16
    // KB below.
    const std::size_t pendant = octets_ += 2 * avant;
    std::size_t vu = pic_.load();
    // A failed exchange reloads `vu`, so a higher peak is never lowered.
    while (pendant > vu && !pic_.compare_exchange_weak(vu, pendant)) {
    }
    TGrandVecteur<TCase> anciennes(t.Cases.size() * 2, TCase{});
    anciennes.swap(t.Cases);
    const std::size_t masque = t.Cases.size() - 1;
    for (const TCase& c : anciennes)
        if (c.Bloc != Vide) {
            // Blocks are unique within a table, so the first empty case will do, without comparing
            // keys.
            std::size_t k = Melanger(c.Bloc) & masque;
            while (t.Cases[k].Bloc != Vide)
                k = (k + 1) & masque;
            t.Cases[k] = c;
        }
    TGrandVecteur<TCase>().swap(anciennes);
    octets_ -= avant;
    return true;
}

// A reused block keeps its old contents. `nombre_` rises only on allocation, so it counts blocks
// lent out as well as free ones.
TCandidat* TStockBlocs::Prendre() {
    const std::lock_guard<std::mutex> verrou(verrou_);
    if (!libres_.empty()) {
        TCandidat* b = libres_.back();
        libres_.pop_back();
        return b;
    }
    ++nombre_;
    return static_cast<TCandidat*>(AllouerGros(OctetsBloc()));
}

void TStockBlocs::Rendre(TCandidat* b) {
    const std::lock_guard<std::mutex> verrou(verrou_);
    libres_.push_back(b);
}

void TStockBlocs::Liberer() {
    for (TCandidat* b : libres_)
        LibererGros(b, OctetsBloc());
    // Only returned blocks are freed; any still lent out stay counted.
    nombre_ -= libres_.size();
    libres_.clear();
}

} // namespace couches
