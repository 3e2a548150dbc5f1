// Computers of a race: their solver and drivers, and the threads they think on.
#include "Course_Ordinateurs.h"

#include "Course_Journal.h"
#include "Course_Moteur.h"

#include <algorithm>

TEquipeOrdinateurs::TEquipeOrdinateurs(TRenseignementCircuit circuit, TEnteteRejeu entete,
                                       std::uint32_t graine, std::chrono::duration<double> pause,
                                       std::string par, TEmpreintePreuve empreinte)
    : circuit_(std::move(circuit)), entete_(std::move(entete)), graine_(graine), pause_(pause),
      par_(std::move(par)), empreinte_(std::move(empreinte)) {
    // With computers, the solver's fields are built from the race's opening on a thread of
    // their own: the first turn and the thinking ahead wait for them, neither builds them.
    if (AvecOrdinateurs()) {
        enConstruction_ = true;
        construction_ = std::async(std::launch::async, [this] { Construire(); });
    }
}

TEquipeOrdinateurs::~TEquipeOrdinateurs() = default; // waits for the fields' thread

bool TEquipeOrdinateurs::AvecOrdinateurs() const {
    return std::any_of(entete_.Joueurs.begin(), entete_.Joueurs.end(),
                       [](const TJoueurCourse& j) { return j.Ordinateur; });
}

const TSolveur* TEquipeOrdinateurs::Solveur(std::optional<THorlogePilote::time_point> echeance,
                                            const std::atomic<bool>* arret) {
    std::unique_lock verrou(verrouSolveur_);
    // Another thread builds it: waited for, until the time is up if one is given, the stop
    // flag looked at meanwhile (a window closed during the build lets its threads go).
    const auto pret = [this] { return !enConstruction_; };
    while (!solveur_ && enConstruction_) {
        if (arret && *arret) return nullptr;
        auto limite = THorlogePilote::now() + AttenteConstruction;
        if (echeance && *echeance < limite) limite = *echeance;
        construit_.wait_until(verrou, limite, pret);
        if (echeance && THorlogePilote::now() >= *echeance) break;
    }
    if (solveur_ || enConstruction_ || (arret && *arret)) return solveur_.get();
    enConstruction_ = true;
    verrou.unlock();
    Construire();
    verrou.lock();
    return solveur_.get();
}

void TEquipeOrdinateurs::Construire() {
    // Whatever happens, the threads waiting for the fields are let go.
    struct TFin {
        TEquipeOrdinateurs& e;
        ~TFin() {
            const std::lock_guard verrou(e.verrouSolveur_);
            e.enConstruction_ = false;
            e.construit_.notify_all();
        }
    } fin{*this};
    auto solveur = std::make_shared<const TSolveur>(circuit_);
    // The proved par, read here off the window's thread, once a race.
    std::vector<TPoint> tourProuve;
    if (!par_.empty())
        if (const TParProuve p = LireParProuve(par_, empreinte_, solveur->Carte());
            p.Etat == TParProuve::Valide)
            tourProuve = p.Preuve.Clics;
    const TEtatVoiture depart1 = solveur->Carte().EtatDepart(1);
    // Every car that may ask gets its driver now, at its start: a player that the header
    // does not list drives as a pilot.
    std::vector<std::unique_ptr<TPilote>> pilotes;
    const std::size_t n = std::max<std::size_t>(entete_.Joueurs.size(), TDeparts::Nombre);
    for (std::size_t k = 0; k < n; ++k) {
        const TNiveau niveau =
            k < entete_.Joueurs.size() ? entete_.Joueurs[k].Niveau : TNiveau::Pilote;
        auto p = std::make_unique<TPilote>(
            solveur, niveau, graine_ + static_cast<std::uint32_t>(k) * 7919u, entete_.ToursAFaire);
        p->DefinirRythme(pause_);
        if (!tourProuve.empty()) p->DonnerTourProuve(depart1, tourProuve);
        if (k < entete_.Joueurs.size() && entete_.Joueurs[k].Ordinateur)
            p->Placer(solveur->Carte().EtatDepart(static_cast<int>(k) + 1));
        pilotes.push_back(std::move(p));
    }
    const std::lock_guard verrou(verrouSolveur_);
    solveur_ = std::move(solveur);
    tourProuve_ = std::move(tourProuve);
    pilotes_ = std::move(pilotes);
}

std::optional<TPoint> TEquipeOrdinateurs::Choisir(int joueur, const TEtatVoiture& etat,
                                                  const std::atomic<bool>* arret) {
    const auto echeance = THorlogePilote::now() + DelaiChoix;
    // A first turn that comes before the solver's fields are ready holds its car where it is.
    const TSolveur* solveur = Solveur(echeance, arret);
    if (!solveur) return ClicSur(etat);
    if (AucunTourPossible(*solveur, etat)) return std::nullopt;
    const auto k = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(joueur, 0)), 0,
                                           pilotes_.size() - 1);
    const TPoint clic = pilotes_[k]->Choisir(etat, arret, echeance);
    {
        const std::lock_guard verrou(verrou_);
        nouveau_ = true;
        repos_ = false;
    }
    reveil_.notify_one();
    return clic;
}

void TEquipeOrdinateurs::Planifier(const std::atomic<bool>& arret) {
    if (!AvecOrdinateurs() || !Solveur(std::nullopt, &arret)) return;
    std::vector<TPilote*> pilotes;
    for (std::size_t k = 0; k < entete_.Joueurs.size(); ++k)
        if (entete_.Joueurs[k].Ordinateur) pilotes.push_back(pilotes_[k].get());
    // The thread is shared by the drivers that think ahead; a beginner never does.
    const int partage = std::max<int>(
        1, static_cast<int>(std::count_if(pilotes.begin(), pilotes.end(), [](const TPilote* p) {
            return p->Niveau() != TNiveau::Debutant;
        })));
    while (!arret) {
        bool travail = false;
        for (TPilote* p : pilotes)
            if (!arret) travail |= p->Avancer(&arret, partage);
        std::unique_lock verrou(verrou_);
        if (travail || nouveau_) {
            nouveau_ = false;
            continue;
        }
        // Nothing to do until a computer moves; the stop flag is looked at meanwhile.
        repos_ = true;
        while (!nouveau_ && !arret)
            reveil_.wait_for(verrou, std::chrono::milliseconds(20));
        repos_ = nouveau_ = false;
    }
}

bool TEquipeOrdinateurs::AuRepos() const {
    const std::lock_guard verrou(verrou_);
    return repos_;
}

std::vector<TPoint> TEquipeOrdinateurs::LigneIdeale(const TEtatVoiture& etat,
                                                    const std::atomic<bool>* arret, bool& prouve) {
    const TSolveur& solveur = *Solveur();
    if (!tourProuve_.empty() && etat == solveur.Carte().EtatDepart(1)) {
        prouve = true;
        return tourProuve_;
    }
    return LigneChampion(solveur, etat, arret, &prouve);
}

std::weak_ptr<const TSolveur> TEquipeOrdinateurs::SolveurConstruit() const {
    const std::lock_guard verrou(verrouSolveur_);
    return solveur_;
}

TTraceLigne TEquipeOrdinateurs::Tracer(const TEtatVoiture& etat, const std::vector<TPoint>& clics) {
    return Solveur()->Carte().Tracer(etat, clics);
}

void TTravailFond::Lancer(std::function<void(const std::atomic<bool>& arret)> travail) {
    Arreter();
    fini_ = false;
    fil_ = std::thread([this, travail = std::move(travail)]() mutable {
        // What the job holds (a race's computers) is let go on its thread, before it
        // counts as ended: once it has, nothing of it is left to free.
        travail(arret_);
        travail = nullptr;
        fini_ = true;
    });
}

void TTravailFond::Arreter(bool attendre) {
    arret_ = true;
    if (!attendre) return;
    if (fil_.joinable()) fil_.join();
    arret_ = false;
}
