// The proved par of a generated track, read from the file beside it and checked on the track.
#include "Piste_ParProuve.h"

#include "VerifierCircuit.h"
#include "Verifier_Preuve.h"

TParPiste ParAEcrire(const std::string& fichier, const TParPiste& par, std::string& avertissement) {
    avertissement.clear();
    TOptionsVerification sansRecherche;
    sansRecherche.ChercherTour = false;
    const TParProuve prouve = ParProuveDe(fichier, VerifierCircuit(fichier, sansRecherche).Circuit);
    if (prouve.Etat == TParProuve::Refuse) avertissement = prouve.Message;
    if (prouve.Etat != TParProuve::Valide) return par;
    return {static_cast<int>(prouve.Preuve.Clics.size()), 1, true};
}
