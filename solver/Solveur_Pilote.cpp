// A computer driver: its turns and its thinking ahead; each level's own ways in a unit of its own.
#include "Solveur_Pilote.h"

#include "Solveur_PiloteChampion.h"
#include "Solveur_PiloteCommun.h"
#include "Solveur_PiloteDebutant.h"

#include <algorithm>

namespace {

using Secondes = SecondesPilote;

// A champion plans its next lap when its car is this close to the end of the current one.
constexpr Secondes AvanceTourSuivant(4);
// A turn waiting for a line looks at its stop flag this often, and waits for the line this
// long after its search's time is up.
constexpr std::chrono::milliseconds AttenteArret(20), RetardCouverture(50);
// The pace of a car's turns is taken as at most this (a person may leave the game a while).
constexpr Secondes RythmeMax(30);

} // namespace

TPoint ClicSur(const TEtatVoiture& etat) {
    const TPoint c{std::clamp(etat.Centre.X, 0, LargeurPlateau - 1),
                   std::clamp(etat.Centre.Y, 0, HauteurPlateau - 1)};
    return TCarteSolveur::Valide(etat, c) ? c : etat.Centre;
}

TPilote::TPilote(std::shared_ptr<const TSolveur> solveur, TNiveau niveau, std::uint32_t graine,
                 int toursAFaire)
    : solveur_(std::move(solveur)), niveau_(niveau), toursAFaire_(toursAFaire), alea_(graine) {
    // Each race's beginner has its own caution.
    vitesseMax_ = 13 + static_cast<int>(alea_() % 5);
    for (const TEffet& e : solveur_->Carte().Effets())
        if (e.Genre == geAdherence) {
            TEtatVoiture grip;
            grip.Rayon = TCarteSolveur::RayonAdherence(e.Valeur2 / 100.0);
            grip.Centre = TPoint{LargeurPlateau / 2, HauteurPlateau / 2};
            ciblesGeantes_ = ciblesGeantes_ || PointsDuCadre(grip) > PointsRechercheMax;
        }
    if (niveau_ == TNiveau::Pilote)
        ombre_ = std::make_unique<TPilote>(solveur_, TNiveau::Champion, graine ^ 0x5BD1E995u,
                                           toursAFaire);
}

void TPilote::DonnerTourProuve(const TEtatVoiture& depart, const std::vector<TPoint>& clics) {
    if (ombre_) ombre_->DonnerTourProuve(depart, clics);
    if (!solveur_->LigneValide(depart, clics)) return;
    departProuve_ = depart;
    tourProuve_ = clics;
}

void TPilote::Placer(const TEtatVoiture& etat) {
    if (ombre_) ombre_->Placer(etat);
    const std::lock_guard verrou(verrou_);
    voiture_ = etat;
}

void TPilote::DefinirRythme(std::chrono::duration<double> minimum) {
    if (ombre_) ombre_->DefinirRythme(minimum);
    const std::lock_guard verrou(verrou_);
    rythmeMin_ = minimum;
    rythme_ = dernierTour_ ? std::max(rythme_, minimum) : minimum;
}

void TPilote::Pousser() {
    const std::lock_guard verrou(verrou_);
    NoterTour();
    if (voiture_) {
        const TEtatVoiture voiture = *voiture_;
        Suivre(voiture);
    }
}

std::optional<TReferencePilote> TPilote::Reference(int tour) const {
    const std::lock_guard verrou(verrou_);
    return plan_.Tour(tour);
}

TPilote::TLigne TPilote::Ligne(const TEtatVoiture& depart, const std::vector<TPoint>& connue,
                               std::uint32_t graine,
                               std::optional<THorlogePilote::time_point> echeance,
                               const std::atomic<bool>* arret, bool auTour,
                               const TEtatVoiture* debutTour, int faits,
                               std::optional<TReferencePilote> reference) const {
    TLigne l;
    if (reference) l.Reference = reference->Coups;
    if (niveau_ == TNiveau::Champion && departProuve_ == depart) {
        // The proof already searched everything from there.
        l.Clics = tourProuve_;
        l.Prouvee = true;
        return l;
    }
    if (echeance && (PointsDuCadre(depart) > PointsRechercheMax || (auTour && ciblesGeantes_))) {
        // No search could look at such a circle's moves in time, nor, in a turn's time, at
        // a track where a grip can make them: the line known, if any.
        l.Clics = connue;
        return l;
    }
    if (niveau_ != TNiveau::Champion) {
        const auto fin = THorlogePilote::now() +
                         std::chrono::duration_cast<THorlogePilote::duration>(
                             echeance ? std::min(DureePilote, Reste(*echeance)) : DureePilote);
        if (niveau_ == TNiveau::Pilote) {
            TReferencePilote ref = reference.value_or(TReferencePilote{});
            l.Clics = LignePilote(*solveur_, depart, graine, fin, arret, debutTour, faits, &ref);
            l.Reference = ref.Coups;
            return l;
        }
        l.Clics = LigneDebutant(*solveur_, depart, graine, fin, arret);
        return l;
    }
    TLigne champion = LigneChampionEnCourse(*solveur_, depart, connue, echeance, arret);
    l.Prouvee = champion.Prouvee;
    l.Clics = std::move(champion.Clics);
    return l;
}

std::optional<TPoint> TPilote::Suivre(const TEtatVoiture& etat) {
    const std::ptrdiff_t j = plan_.Trouver(etat);
    if (j < 0) return std::nullopt;
    // The car will stand at the next state of the plan: thinking ahead goes on from there.
    plan_.Indice = static_cast<std::size_t>(j) + 1;
    voiture_ = plan_.Etats[plan_.Indice];
    return plan_.Clics[plan_.Indice - 1];
}

bool TPilote::Greffer(const TEtatVoiture& depart, TLigne ligne, Secondes effort) {
    // Only at a state the car has still to play from (the plan's last state included).
    std::size_t j = plan_.Indice;
    while (j + 1 < plan_.Etats.size() && plan_.Etats[j] != depart)
        ++j;
    const bool tenu = j < plan_.Etats.size() && plan_.Etats[j] == depart;
    if (!tenu && (!voiture_ || depart != *voiture_)) return false; // the car is past it
    const bool valide = !ligne.Clics.empty() && solveur_->LigneValide(depart, ligne.Clics);
    if (!valide && (!tenu || j == plan_.Clics.size())) {
        // Nothing found where the plan has nothing: the next try gets more time.
        echec_ = depart;
        effortEchec_ = effort;
        return false;
    }
    if (tenu && j < plan_.Clics.size() && niveau_ != TNiveau::Champion) {
        // A pilot drives the line its level's whole time finds, shorter or not: one found
        // in less time (a first turn's) gives way to it, and so does one drawn from a shorter
        // lap of its champion. A search that found nothing is not made again.
        const bool redessinee = ligne.Reference > 0 && ligne.Reference < plan_.References[j] &&
                                effort.count() >= plan_.Efforts[j];
        if (effort.count() <= plan_.Efforts[j] && !redessinee) return false;
        if (!valide) {
            const auto debut = static_cast<std::ptrdiff_t>(j);
            const auto fin =
                static_cast<std::ptrdiff_t>(std::min(plan_.FinDuTour(j), plan_.Clics.size()));
            std::fill(plan_.Efforts.begin() + debut, plan_.Efforts.begin() + fin,
                      std::max(plan_.Efforts[j], static_cast<float>(effort.count())));
            if (redessinee)
                std::fill(plan_.References.begin() + debut, plan_.References.begin() + fin,
                          ligne.Reference);
            return false;
        }
    } else if (tenu && j < plan_.Clics.size()) {
        // A search from a state looks at the states after it too.
        const std::size_t fin = plan_.FinDuTour(j);
        for (std::size_t k = j; k < std::min(fin, plan_.Clics.size()); ++k)
            plan_.Efforts[k] =
                std::max(plan_.Efforts[k], Effort(effort, static_cast<double>(fin - k),
                                                  static_cast<double>(fin - j)));
        if (!valide) return false;
        if (fin < plan_.Etats.size() && ligne.Clics.size() >= fin - j) {
            // No shorter: a proof of that length still tells that the plan's is the best.
            if (ligne.Prouvee && ligne.Clics.size() == fin - j)
                std::fill(plan_.Prouve.begin() + static_cast<std::ptrdiff_t>(j),
                          plan_.Prouve.begin() + static_cast<std::ptrdiff_t>(fin), 1);
            return false;
        }
    }
    plan_.Installer(tenu ? j : plan_.Etats.size(), depart, ligne, effort,
                    niveau_ == TNiveau::Champion, solveur_->Carte());
    echec_.reset();
    return true;
}

TPilote::Secondes TPilote::Delai(const TMoment& m, std::size_t k) const {
    return std::min(EtapeMax, (rythme_ * static_cast<double>(k) - m.Ecoule) / m.Partage);
}

void TPilote::Prevoir(TEtape& e, const TMoment& m, TEtape::TGenre genre, const TEtatVoiture& depart,
                      Secondes duree, std::vector<TPoint> connue) {
    e.Genre = genre;
    e.Depart = depart;
    e.Connue = std::move(connue);
    e.Graine = alea_();
    e.Effort = std::max(duree, EtapeMin);
    e.Echeance = m.Maintenant + std::chrono::duration_cast<THorlogePilote::duration>(e.Effort);
}

TPilote::TEtape TPilote::ProchaineEtape(int partage) {
    TEtape e;
    if (!voiture_ || niveau_ == TNiveau::Debutant) return e;
    TMoment m;
    m.Maintenant = THorlogePilote::now();
    m.Ecoule = dernierTour_ ? Secondes(m.Maintenant - *dernierTour_) : Secondes(0);
    m.Partage = partage;
    const auto delai = [&](std::size_t k) { return Delai(m, k); };
    // A line from a state that has none: in the time the car leaves, and twice as long as
    // the last try that found nothing.
    const auto ligneDepuis = [&](TEtape::TGenre genre, const TEtatVoiture& depart, Secondes duree) {
        if ((toursAFaire_ > 0 && depart.Tours >= toursAFaire_) ||
            solveur_->Borne(depart) == TBornesSolveur::Infini)
            return false;
        if (echec_ && *echec_ == depart) {
            if (2 * effortEchec_ > EtapeMax) return false;
            duree = std::max(duree, 2 * effortEchec_);
        }
        Prevoir(e, m, genre, depart, duree);
        return true;
    };
    const std::ptrdiff_t trouve = plan_.Trouver(*voiture_);
    const bool champion = niveau_ == TNiveau::Champion;
    if (trouve < 0) {
        // A line for the car's next turn, in the time until then (a turn coming sooner
        // waits for it): bettered afterwards, a pilot's one with all its level's time.
        if (enCouverture_ != *voiture_)
            ligneDepuis(TEtape::Couvrir, *voiture_,
                        std::min(champion ? EtapeMax : DureePilote, delai(1)));
        return e;
    }
    const auto j = static_cast<std::size_t>(trouve);
    plan_.Indice = j;
    const std::size_t finTour = plan_.FinDuTour(j);
    // The next lap: a pilot's as soon as it can (its lap's line is final at once), a
    // champion's once the end of the current one comes near or is the best there is.
    const bool suivant = finTour + 1 == plan_.Etats.size() &&
                         (!champion || plan_.Prouve[j] || delai(finTour - j) < AvanceTourSuivant);
    if (suivant && ligneDepuis(TEtape::Prolonger, plan_.Etats.back(),
                               champion ? delai(finTour - j) : DureePilote))
        return e;
    if (champion)
        EtapeChampion(e, m, j);
    else
        EtapePilote(e, m, j);
    return e;
}

bool TPilote::Avancer(const std::atomic<bool>* arret, int partage) {
    TEtape e;
    {
        const std::lock_guard verrou(verrou_);
        e = ProchaineEtape(std::max(partage, 1));
        if (e.Genre == TEtape::Couvrir || e.Genre == TEtape::Prolonger) {
            // A turn that comes meanwhile for that state waits for this line.
            enCouverture_ = e.Depart;
            finCouverture_ = e.Echeance;
        }
    }
    // With nothing of its own to do, a pilot's thinking goes to its champion's plan.
    if (e.Genre == TEtape::Rien) return ombre_ && ombre_->Avancer(arret, partage);
    TLigne l;
    if (!Demande(arret))
        l = Ligne(e.Depart, e.Connue, e.Graine, e.Echeance, arret, false,
                  e.DebutTour ? &*e.DebutTour : nullptr, e.Faits, e.Reference);
    {
        const std::lock_guard verrou(verrou_);
        if (!Demande(arret)) Greffer(e.Depart, std::move(l), e.Effort);
        if (enCouverture_ == e.Depart) enCouverture_.reset();
    }
    couvert_.notify_all();
    return !Demande(arret);
}

void TPilote::NoterTour() {
    // The time between two turns of the car, smoothed: other players' turns and the
    // window's pause included.
    const auto maintenant = THorlogePilote::now();
    if (dernierTour_) {
        const Secondes ecart = maintenant - *dernierTour_;
        rythme_ = std::clamp(0.75 * rythme_ + 0.25 * ecart, rythmeMin_, RythmeMax);
    }
    dernierTour_ = maintenant;
}

TPoint TPilote::Choisir(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                        std::optional<THorlogePilote::time_point> echeance) {
    if (niveau_ == TNiveau::Debutant) return ChoisirDebutant(etat, arret, echeance);
    std::uint32_t graine = 0;
    {
        if (ombre_) ombre_->Pousser();
        std::unique_lock verrou(verrou_);
        NoterTour();
        voiture_ = etat;
        if (const auto clic = Suivre(etat)) return *clic;
        // The line from this state is being looked for ahead of the turn: it is waited for
        // until its search's time is up, when that comes before the turn's.
        if (enCouverture_ == etat && (!echeance || finCouverture_ <= *echeance)) {
            const auto limite = finCouverture_ + RetardCouverture;
            while (enCouverture_ == etat && THorlogePilote::now() < limite && !Demande(arret))
                couvert_.wait_for(verrou, AttenteArret);
        }
        if (const auto clic = Suivre(etat)) return *clic;
        graine = alea_();
        enCouverture_ = etat;
        finCouverture_ = echeance.value_or(THorlogePilote::time_point::max());
    }
    std::optional<TPoint> clic;
    if (!Demande(arret)) {
        const Secondes effort = echeance ? Reste(*echeance) : EtapeMax;
        TLigne l = Ligne(etat, {}, graine, echeance, arret, true);
        const std::lock_guard verrou(verrou_);
        Greffer(etat, std::move(l), effort);
        clic = Suivre(etat);
    }
    // No line in time: a careful move.
    if (!clic) clic = Demande(arret) ? ClicSur(etat) : Prudent(etat, vitesseMax_);
    {
        const std::lock_guard verrou(verrou_);
        if (enCouverture_ == etat) enCouverture_.reset();
        // Thinking ahead goes on from where this click takes the car.
        if (voiture_ == etat) voiture_ = solveur_->Carte().Jouer(etat, *clic);
    }
    couvert_.notify_all();
    return *clic;
}
