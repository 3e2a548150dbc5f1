// The checker's lap search, on the solver: beams for a good lap, then the exact search below it.
#include "Verifier_Recherche.h"

#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "Solveur.h"

#include <algorithm>
#include <limits>

namespace {
using Horloge = std::chrono::steady_clock;
// Laps of at most this many moves are short enough for the exact search to hope to prove.
constexpr std::size_t TourCourt = 20;
} // namespace

std::unique_ptr<TPartieCourse> PartieUnJoueur(const TRenseignementCircuit& circuit, int depart) {
    auto partie = std::make_unique<TPartieCourse>();
    partie->Circuit = circuit;
    partie->Joueurs.push_back(
        std::make_unique<TJoueurInfos>(circuit.Departs[static_cast<std::size_t>(depart)]));
    CalculerCibles(*partie);
    return partie;
}

bool RejouerTour(const TRenseignementCircuit& circuit, const std::vector<TPoint>& coups,
                 int depart) {
    TBoiteMessageTemporaire boite;
    auto partie = PartieUnJoueur(circuit, depart);
    for (const TPoint& p : coups) {
        if (partie->Joueur(0).Tours != 0) return false; // the lap came before the last click
        if (!CoupValide(*partie, 0, p)) return false;
        JouerCoup(*partie, 0, p);
    }
    return partie->Joueur(0).Tours == 1 && boite->messages.size() == 1 &&
           boite->messages[0].texte == "Vous avez fait 1 tour(s).";
}

TResultatRecherche ChercherTour(const TRenseignementCircuit& circuit,
                                const TOptionsRecherche& options, int depart) {
    const auto debut = Horloge::now();
    TResultatRecherche resultat;
    auto fin = [&] {
        resultat.Secondes = std::chrono::duration<double>(Horloge::now() - debut).count();
        return resultat;
    };
    if (!circuit.Zones || circuit.Zones->Vide()) return fin();
    const TSolveur solveur(circuit, 1);
    const TEtatVoiture etat = solveur.Carte().EtatDepart(depart);
    // At most a third of the time for a good lap (beams widened while time remains: the
    // nearer its lap to the best, the less the exact search has to do), the rest to prove it
    // or to find a shorter one, on every core. A short lap, which the exact search can hope
    // to prove, gets its beams' first tenth only: the proof needs the time more.
    TOptionsSolveur o;
    o.LigneConnue =
        solveur.LigneRapide(etat, 4096, options.Duree / 10, options.Arret, 0, 0, options.Fils);
    if (o.LigneConnue.empty() || o.LigneConnue.size() > TourCourt) {
        std::vector<TPoint> l =
            solveur.LigneRapide(etat, 4096, options.Duree / 3 - (Horloge::now() - debut),
                                options.Arret, 0, 0, options.Fils);
        if (!l.empty() && (o.LigneConnue.empty() || l.size() < o.LigneConnue.size()))
            o.LigneConnue = std::move(l);
    }
    o.Duree = options.Duree - (Horloge::now() - debut);
    o.Arret = options.Arret;
    o.OctetsMax = options.OctetsMax;
    o.Fils = options.Fils;
    o.EtatsMax = std::numeric_limits<std::size_t>::max(); // the memory decides
    o.Cellules = true;
    const TResultatSolveur r = solveur.Resoudre(etat, o);
    resultat.Etats = r.Etats;
    resultat.BorneInferieure = r.BorneInferieure;
    resultat.Impossible = r.Impossible;
    resultat.MemoirePleine = r.MemoirePleine;
    resultat.Octets = r.Octets;
    if (r.Trouve && RejouerTour(circuit, r.Clics, depart)) {
        resultat.Trouve = true;
        resultat.Prouve = r.Prouve;
        resultat.Coups = r.Clics;
    }
    return fin();
}
