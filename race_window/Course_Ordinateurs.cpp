// Computers of a race: their solver and drivers, and the thread they think on.
#include "Course_Ordinateurs.h"

#include "Course_Journal.h"
#include "Course_Moteur.h"

TEquipeOrdinateurs::TEquipeOrdinateurs(TRenseignementCircuit circuit, TEnteteRejeu entete,
                                       std::uint32_t graine)
    : circuit_(std::move(circuit)), entete_(std::move(entete)), graine_(graine) {}

const TSolveur& TEquipeOrdinateurs::Solveur() {
    std::call_once(construit_, [this] { solveur_ = std::make_shared<const TSolveur>(circuit_); });
    return *solveur_;
}

std::optional<TPoint> TEquipeOrdinateurs::Choisir(int joueur, const TEtatVoiture& etat,
                                                  const std::atomic<bool>* arret) {
    if (AucunTourPossible(Solveur(), etat)) return std::nullopt;
    const auto k = static_cast<std::size_t>(joueur);
    if (pilotes_.size() <= k) pilotes_.resize(k + 1);
    if (!pilotes_[k]) {
        const TNiveau niveau =
            k < entete_.Joueurs.size() ? entete_.Joueurs[k].Niveau : TNiveau::Pilote;
        pilotes_[k] = std::make_unique<TPilote>(solveur_, niveau,
                                                graine_ + static_cast<std::uint32_t>(k) * 7919u);
    }
    return pilotes_[k]->Choisir(etat, arret);
}

std::vector<TPoint> TEquipeOrdinateurs::LigneIdeale(const TEtatVoiture& etat,
                                                    const std::atomic<bool>* arret, bool& prouve) {
    return LigneChampion(Solveur(), etat, arret, &prouve);
}

void TTravailFond::Lancer(std::function<void(const std::atomic<bool>& arret)> travail) {
    Arreter();
    fil_ = std::thread([this, travail = std::move(travail)] { travail(arret_); });
}

void TTravailFond::Arreter(bool attendre) {
    arret_ = true;
    if (!attendre) return;
    if (fil_.joinable()) fil_.join();
    arret_ = false;
}

TTraceLigne TEquipeOrdinateurs::Tracer(const TEtatVoiture& etat, const std::vector<TPoint>& clics) {
    return Solveur().Carte().Tracer(etat, clics);
}
