// The beginner: slow careful moves toward the finish, a short way out when it makes no progress.
#include "Solveur_PiloteDebutant.h"

#include "Solveur_PiloteCommun.h"

#include <cmath>
#include <tuple>

namespace {

using Secondes = SecondesPilote;

// The beginner's way out: a narrow beam that sees the road through this many pixels of
// noise, or a wider one's line when the narrow one's is more than a fifth longer.
constexpr std::size_t LargeurDebutant = 12, LargeurSecoursDebutant = 128;
constexpr int BruitDebutant = 90;
constexpr double EcartSecoursDebutant = 1.2;

// The beginner looks at every clickable point of its circle, or at an even grid of them
// when the circle is huge (a grip can make it cover the whole board).
constexpr std::int64_t PointsPrudentMax = 4096;

} // namespace

std::vector<TPoint> LigneDebutant(const TSolveur& solveur, const TEtatVoiture& depart,
                                  std::uint32_t graine, THorlogePilote::time_point fin,
                                  const std::atomic<bool>* arret) {
    std::vector<TPoint> clics =
        solveur.LigneRapide(depart, LargeurDebutant, Reste(fin) / 2, arret, BruitDebutant, graine);
    std::vector<TPoint> large = solveur.LigneRapide(depart, LargeurSecoursDebutant, Reste(fin),
                                                    arret, BruitDebutant, graine);
    if (!large.empty() &&
        (clics.empty() || static_cast<double>(clics.size()) >
                              EcartSecoursDebutant * static_cast<double>(large.size())))
        clics = std::move(large);
    return clics;
}

TPoint TPilote::ChoisirDebutant(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                                std::optional<THorlogePilote::time_point> echeance) {
    bool planifier = false;
    std::uint32_t graine = 0;
    {
        const std::lock_guard verrou(verrou_);
        // A way out being followed goes on while the car is where it expects it.
        if (const auto clic = Suivre(etat)) return *clic;
        const int d = solveur_->Distance(etat);
        if (etat.Tours != toursVus_ || d < meilleureDistance_) {
            toursVus_ = etat.Tours;
            meilleureDistance_ = d;
            sansProgres_ = 0;
        } else if (++sansProgres_ > 10) {
            // Stuck against its own caution: a line to get out, then careful again.
            sansProgres_ = 0;
            planifier = true;
            graine = alea_();
        }
        plan_.Vider();
    }
    if (planifier && !Demande(arret)) {
        TLigne l = Ligne(etat, {}, graine, echeance, arret, true);
        if (!l.Clics.empty()) {
            l.Clics.resize(std::min<std::size_t>(l.Clics.size(), 4));
            const std::lock_guard verrou(verrou_);
            plan_.Installer(0, etat, l, Secondes(0), niveau_ == TNiveau::Champion,
                            solveur_->Carte());
            if (const auto clic = Suivre(etat)) return *clic;
        }
    }
    return Demande(arret) ? ClicSur(etat) : Prudent(etat, vitesseMax_);
}

TPoint TPilote::Prudent(const TEtatVoiture& etat, int vitesseMax) const {
    const TCarteSolveur& carte = solveur_->Carte();
    struct TChoix {
        int rang = 3; // 0: completes the lap, 1: slow and free, 2: free, 3: anything
        int distance = TBornesSolveur::Infini;
        int vitesse = 0;
        TPoint clic;
    } meilleur;
    meilleur.clic = ClicSur(etat);
    const TCadre c = Cadre(etat);
    // Every point of the circle's frame on the board, or an even grid of them.
    std::int64_t pas = 1;
    while (PointsDuCadre(etat) > 0 &&
           ((c.x1 - c.x0) / pas + 1) * ((c.y1 - c.y0) / pas + 1) > PointsPrudentMax)
        ++pas;
    for (std::int64_t y = c.y0; y <= c.y1; y += pas)
        for (std::int64_t x = c.x0; x <= c.x1; x += pas) {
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
                c.rang = issue.Arrete ? 3 : (c.vitesse <= vitesseMax ? 1 : 2);
            }
            if (std::tie(c.rang, c.distance, c.vitesse) <
                std::tie(meilleur.rang, meilleur.distance, meilleur.vitesse))
                meilleur = c;
        }
    return meilleur.clic;
}
