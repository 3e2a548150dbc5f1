// Computer drivers. The champion follows the solver's line; the pilot a beam's line with
// some noise in what it sees; the beginner drives slowly toward the finish, choosing moves
// that no obstacle stops, and asks for a line when it stops making progress.
#include "Solveur_Pilote.h"

#include "Course_Moteur.h"

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::duration;
using std::chrono::milliseconds;

bool Demande(const std::atomic<bool>* arret) {
    return arret && arret->load(std::memory_order_relaxed);
}

} // namespace

TPoint ClicSur(const TEtatVoiture& etat) {
    const TPoint c{std::clamp(etat.Centre.X, 0, LargeurPlateau - 1),
                   std::clamp(etat.Centre.Y, 0, HauteurPlateau - 1)};
    return TCarteSolveur::Valide(etat, c) ? c : etat.Centre;
}

std::vector<TPoint> LigneChampion(const TSolveur& solveur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret, bool* prouve) {
    // Bounded by widths and states rather than time (the time bounds only guard against a
    // pathological track), so that a champion drives the same line on any machine.
    TOptionsSolveur o;
    o.LigneConnue = solveur.LigneRapide(etat, 512, duration<double>(8), arret);
    o.Duree = duration<double>(2);
    o.EtatsMax = 200'000;
    o.Arret = arret;
    const TResultatSolveur r = solveur.Resoudre(etat, o);
    if (prouve) *prouve = r.Prouve;
    return r.Trouve ? r.Clics : o.LigneConnue;
}

TPilote::TPilote(std::shared_ptr<const TSolveur> solveur, TNiveau niveau, std::uint32_t graine)
    : solveur_(std::move(solveur)), niveau_(niveau), alea_(graine) {
    // Each race's beginner has its own caution.
    vitesseMax_ = 13 + static_cast<int>(alea_() % 5);
}

bool TPilote::Planifier(const TEtatVoiture& etat, const std::atomic<bool>* arret) {
    plan_.clear();
    attendus_.clear();
    suivant_ = 0;
    switch (niveau_) {
    case TNiveau::Champion:
        plan_ = LigneChampion(*solveur_, etat, arret);
        break;
    case TNiveau::Pilote:
        plan_ = solveur_->LigneRapide(etat, 12, duration<double>(1.0), arret, 90, alea_());
        break;
    case TNiveau::Debutant:
        plan_ = solveur_->LigneRapide(etat, 12, duration<double>(1.0), arret, 90, alea_());
        break;
    }
    if (plan_.empty()) return false;
    TEtatVoiture e = etat;
    for (const TPoint& clic : plan_) {
        attendus_.push_back(e);
        e = solveur_->Carte().Jouer(e, clic);
    }
    return true;
}

TPoint TPilote::Prudent(const TEtatVoiture& etat) {
    const TCarteSolveur& carte = solveur_->Carte();
    struct TChoix {
        int rang = 3; // 0: completes the lap, 1: slow and free, 2: free, 3: anything
        int distance = TBornesSolveur::Infini;
        int vitesse = 0;
        TPoint clic;
    } meilleur;
    meilleur.clic = ClicSur(etat);
    const std::int64_t r = etat.Rayon;
    for (std::int64_t y = std::max<std::int64_t>(etat.Centre.Y - r, 0);
         y <= std::min<std::int64_t>(etat.Centre.Y + r, HauteurPlateau - 1); ++y)
        for (std::int64_t x = std::max<std::int64_t>(etat.Centre.X - r, 0);
             x <= std::min<std::int64_t>(etat.Centre.X + r, LargeurPlateau - 1); ++x) {
            const TPoint clic{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
            if (!TCarteSolveur::Valide(etat, clic)) continue;
            const TIssueCoup issue = carte.JouerDetaille(etat, clic);
            const double dx = issue.Etat.Position.X - etat.Position.X;
            const double dy = issue.Etat.Position.Y - etat.Position.Y;
            TChoix c;
            c.vitesse = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
            c.clic = clic;
            if (issue.ToursFaits > 0) {
                c.rang = 0, c.distance = 0;
            } else {
                c.distance = solveur_->Distance(issue.Etat);
                if (c.distance == TBornesSolveur::Infini) continue;
                c.rang = issue.Arrete ? 3 : (c.vitesse <= vitesseMax_ ? 1 : 2);
            }
            if (std::tie(c.rang, c.distance, c.vitesse) <
                std::tie(meilleur.rang, meilleur.distance, meilleur.vitesse))
                meilleur = c;
        }
    return meilleur.clic;
}

TPoint TPilote::Choisir(const TEtatVoiture& etat, const std::atomic<bool>* arret) {
    // A plan being followed goes on while the car is where the plan expects it.
    if (suivant_ < plan_.size() && attendus_[suivant_] == etat) return plan_[suivant_++];
    if (niveau_ == TNiveau::Debutant) {
        const int d = solveur_->Distance(etat);
        if (etat.Tours != toursVus_ || d < meilleureDistance_) {
            toursVus_ = etat.Tours;
            meilleureDistance_ = d;
            sansProgres_ = 0;
        } else if (++sansProgres_ > 10) {
            // Stuck against its own caution: a line to get out, then careful again.
            sansProgres_ = 0;
            if (Planifier(etat, arret)) {
                plan_.resize(std::min<std::size_t>(plan_.size(), 4));
                attendus_.resize(plan_.size());
                return plan_[suivant_++];
            }
        }
        plan_.clear();
        return Prudent(etat);
    }
    if (!Demande(arret) && Planifier(etat, arret)) return plan_[suivant_++];
    return Demande(arret) ? ClicSur(etat) : Prudent(etat);
}
