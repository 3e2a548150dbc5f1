// The way of a lap from the solver's fields: a walk down them from the start, and the
// road still to run before and after a car's moves.
#include "Course_Sens.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

int DistanceEn(const TSolveur& solveur, TPoint p, std::uint8_t checkpoints) {
    TEtatVoiture e;
    e.Position = p;
    e.CheckpointsPasses = checkpoints;
    return solveur.Distance(e);
}

bool Fini(int d) {
    return d != TBornesSolveur::Infini;
}

} // namespace

std::optional<std::string> SensDepart(const TSolveur& solveur, int depart) {
    TPoint p = solveur.Carte().EtatDepart(depart).Position;
    const TPoint debut = p;
    int d = DistanceEn(solveur, p, 0);
    if (!Fini(d)) return std::nullopt;
    // The straight steps first: on a road along an axis, a diagonal step goes down the
    // fields as fast, and would drift across it.
    constexpr std::array<TPoint, 8> pas = {TPoint{-1, 0}, TPoint{1, 0},   TPoint{0, -1},
                                           TPoint{0, 1},  TPoint{-1, -1}, TPoint{1, -1},
                                           TPoint{-1, 1}, TPoint{1, 1}};
    for (int k = 0; k < PasDepart; ++k) {
        TPoint meilleur = p;
        int dm = d;
        for (const TPoint& s : pas) {
            const TPoint q{p.X + s.X, p.Y + s.Y};
            const int dq = DistanceEn(solveur, q, 0);
            if (Fini(dq) && dq < dm) meilleur = q, dm = dq;
        }
        if (dm >= d) break; // the goal, or a pit of the fields
        p = meilleur, d = dm;
    }
    const int dx = p.X - debut.X, dy = p.Y - debut.Y;
    if (dx == 0 && dy == 0) return std::nullopt;
    if (std::abs(dx) >= std::abs(dy)) return dx < 0 ? "gauche" : "droite";
    return dy < 0 ? "haut" : "bas";
}

std::string TexteDepart(const std::string& sens) {
    return "Départ : vers " + std::string(sens == "haut" || sens == "bas" ? "le " : "la ") + sens;
}

bool ContreSens(const TSolveur& solveur, const TJournalCourse& journal, const TPartieCourse& partie,
                int joueur) {
    if (joueur < 0 || joueur >= partie.NombreJoueurs()) return false;
    // The player's last two moves, newest first.
    std::array<const TCoupJoue*, 2> coups{};
    std::size_t n = 0;
    for (std::size_t k = journal.Taille(); k > 0 && n < coups.size(); --k)
        if (journal[k - 1].Joueur == joueur) coups[n++] = &journal[k - 1];
    if (n < 2 || coups[1]->ToursAvant != coups[0]->ToursApres) return false;
    const TJoueurInfos& j = partie.Joueur(joueur);
    // Positions: start or the move before, then each move's end; the checkpoints passed at
    // each are those before the next move, and the car's own now.
    const std::size_t p = j.Positions.size();
    if (p < 3) return false;
    const int avant = DistanceEn(solveur, j.Positions[p - 3], coups[1]->CheckpointsAvant);
    const int milieu = DistanceEn(solveur, j.Positions[p - 2], coups[0]->CheckpointsAvant);
    const int apres = DistanceEn(solveur, j.Positions[p - 1], j.CheckpointsPasses);
    return Fini(avant) && Fini(milieu) && Fini(apres) && milieu - avant > SeuilContreSens &&
           apres - milieu > SeuilContreSens;
}
