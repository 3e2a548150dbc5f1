// The champion: the solver's line, bettered ahead of the car from the states it is still to reach.
#include "Solveur_PiloteChampion.h"

#include "Solveur_PiloteCommun.h"

namespace {

using Secondes = SecondesPilote;

// The champion's whole effort from one state: its beam's width, the states of the exact
// search below the beam's line, and their time guards.
constexpr std::size_t LargeurChampion = 512;
// Beams planned within a time, for a race: as wide as that time allows.
constexpr std::size_t LargeurCourse = std::size_t{1} << 15;
constexpr std::size_t EtatsChampion = 200'000;
constexpr Secondes DureeFaisceauChampion(8), DureeRechercheChampion(2);
// The part of a step's time given to the beam before the exact search, all of it when
// the step is shorter than this.
constexpr double PartFaisceau = 0.7;
constexpr Secondes FaisceauSeul(1);

} // namespace

std::vector<TPoint> LigneChampion(const TSolveur& solveur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret, bool* prouve) {
    // Bounded by widths and states rather than time (the time bounds only guard against a
    // pathological track), so that a champion drives the same line on any machine.
    TOptionsSolveur o;
    o.LigneConnue = solveur.LigneRapide(etat, LargeurChampion, DureeFaisceauChampion, arret);
    o.Duree = DureeRechercheChampion;
    o.EtatsMax = EtatsChampion;
    o.Arret = arret;
    const TResultatSolveur r = solveur.Resoudre(etat, o);
    if (prouve) *prouve = r.Prouve;
    return r.Trouve ? r.Clics : o.LigneConnue;
}

TLignePilote LigneChampionEnCourse(const TSolveur& solveur, const TEtatVoiture& depart,
                                   const std::vector<TPoint>& connue,
                                   std::optional<THorlogePilote::time_point> echeance,
                                   const std::atomic<bool>* arret) {
    TLignePilote l;
    TOptionsSolveur o;
    o.Arret = arret;
    o.EtatsMax = EtatsChampion;
    if (echeance) {
        // The beams widen while the time lasts; the exact search takes what is left. A
        // short time goes to the beams alone: a line first.
        const Secondes reste = Reste(*echeance);
        o.LigneConnue = solveur.LigneRapide(
            depart, LargeurCourse, reste < FaisceauSeul ? reste : reste * PartFaisceau, arret);
        o.Duree = std::min(DureeRechercheChampion, Reste(*echeance));
    } else {
        o.LigneConnue = solveur.LigneRapide(depart, LargeurChampion, DureeFaisceauChampion, arret);
        o.Duree = DureeRechercheChampion;
    }
    if (!connue.empty() && (o.LigneConnue.empty() || connue.size() < o.LigneConnue.size()))
        o.LigneConnue = connue;
    if (o.Duree.count() <= 0 || Demande(arret)) {
        l.Clics = o.LigneConnue;
        return l;
    }
    TResultatSolveur r = solveur.Resoudre(depart, o);
    l.Prouvee = r.Prouve;
    l.Clics = r.Trouve ? std::move(r.Clics) : std::move(o.LigneConnue);
    return l;
}

void TPilote::EtapeChampion(TEtape& e, const TMoment& m, std::size_t j) {
    // A better line from a state ahead, searched for as long as the car takes to get
    // there. A state is searched again only with twice the time it had: the nearest such
    // state first, whose moves come first. Searches thus go farther and farther ahead with
    // more and more time, and stop where the time left gains nothing.
    for (std::size_t k = j + 1; k < plan_.Clics.size(); ++k) {
        const std::size_t fin = plan_.FinDuTour(k);
        const Secondes d = Delai(m, k - j);
        if (plan_.Prouve[k] || fin - k <= 1 || d < EtapeMin || d.count() < 2 * plan_.Efforts[k])
            continue;
        Prevoir(e, m, TEtape::Raffiner, plan_.Etats[k], d,
                std::vector<TPoint>(plan_.Clics.begin() + static_cast<std::ptrdiff_t>(k),
                                    plan_.Clics.begin() + static_cast<std::ptrdiff_t>(fin)));
        return;
    }
}
