// The lap search and its report: the par from each start asked for, or why no lap was found.
#include "Verifier_Tour.h"

#include "Verifier_Preuve.h"

#include <cmath>
#include <filesystem>

namespace {

// Why a search ended without its proof: its time, or the memory it may take, both said as
// plain facts: the bound it proved is what the note is about.
std::string Limite(const TVerification& verif, const TResultatRecherche& r) {
    if (r.MemoirePleine) return "recherche arrêtée après " + Decimal(r.Secondes) + " s";
    return "limite de " +
           std::to_string(
               static_cast<long long>(std::lround(verif.Options.Recherche.Duree.count()))) +
           " s atteinte";
}

// "par : 41 coups (optimal, prouvé en 3,1 s)" or "par : 44 coups, au moins 39 (limite...)".
std::string TextePar(const TVerification& verif, const TResultatRecherche& r) {
    const std::string coups = "par : " + std::to_string(r.Coups.size()) + " coups";
    return r.Prouve ? coups + " (optimal, prouvé en " + Decimal(r.Secondes) + " s)"
                    : coups + ", au moins " + std::to_string(r.BorneInferieure) + " (" +
                          Limite(verif, r) + ")";
}

// The other slots' pars, each from its own search: slots share a grid, but one can sit
// a move further from the line than another.
void ParDesAutresDeparts(TVerification& verif) {
    for (int k = 2; k <= 8; ++k) {
        const int ligne = verif.LigneDepart[static_cast<std::size_t>(k)];
        if (ligne == 0) continue; // already reported as never set
        const TResultatRecherche r = ChercherTour(verif.Circuit, verif.Options.Recherche, k);
        const std::string depart = "départ " + std::to_string(k) + " : ";
        if (r.Trouve)
            verif.Constat(ligne, TGravite::Note, "par-depart", depart + TextePar(verif, r));
        else if (r.Impossible)
            verif.Constat(ligne, TGravite::Avertissement, "tour-impossible",
                          depart + "aucun tour possible : tous les coups ont été essayés (" +
                              std::to_string(r.Etats) + " états)");
        else
            verif.Constat(ligne, TGravite::Note, "par-depart",
                          depart + "aucun tour trouvé, au moins " +
                              std::to_string(r.BorneInferieure) + " coups (" + Limite(verif, r) +
                              ")");
    }
}

} // namespace

void VerifierTour(TVerification& verif) {
    if (!verif.Options.ChercherTour) return;
    const int ligne = verif.LigneDepart[1];
    if (!verif.Circuit.Zones || verif.RechercheImpossible) {
        verif.Constat(ligne, TGravite::Note, "recherche-non-faite",
                      "tour non cherché : la piste n'en permet aucun tel qu'elle est écrite");
        return;
    }
    // A proved par kept beside the track says it at once; one that does not hold is said
    // and the search goes on as without it.
    const TParProuve prouve = ParProuveDe(verif.Rapport.Fichier, verif.Circuit);
    if (prouve.Etat == TParProuve::Refuse)
        verif.Constat(0, TGravite::Avertissement, "par-prouve-ignore",
                      prouve.Message + " : ce par prouvé est ignoré");
    if (prouve.Etat == TParProuve::Valide) {
        const TFichierPreuve& p = prouve.Preuve;
        verif.Rapport.Par = static_cast<int>(p.Clics.size());
        verif.Rapport.ParProuve = true;
        verif.Rapport.ParMinimum = p.Borne;
        verif.Rapport.LigneIdeale = p.Clics;
        verif.Constat(
            ligne, TGravite::Note, "par",
            "par : " + std::to_string(p.Clics.size()) + " coups (optimal, prouvé par " +
                std::filesystem::path(CheminParProuve(verif.Rapport.Fichier)).filename().string() +
                ")");
        if (verif.Options.TousDeparts) ParDesAutresDeparts(verif);
        return;
    }
    const TResultatRecherche r = ChercherTour(verif.Circuit, verif.Options.Recherche);
    verif.Rapport.ParMinimum = r.BorneInferieure;
    if (r.Trouve) {
        verif.Rapport.Par = static_cast<int>(r.Coups.size());
        verif.Rapport.ParProuve = r.Prouve;
        verif.Rapport.LigneIdeale = r.Coups;
        verif.Constat(ligne, TGravite::Note, "par", TextePar(verif, r));
    } else if (r.Impossible) {
        verif.Constat(ligne, TGravite::Avertissement, "tour-impossible",
                      "aucun tour possible depuis le départ 1 : tous les coups ont été essayés "
                      "(" +
                          std::to_string(r.Etats) + " états) ; l'arrivée est inaccessible");
    } else {
        verif.Constat(ligne, TGravite::Avertissement, "tour-non-prouve",
                      "tour non prouvé : aucun tour trouvé, au moins " +
                          std::to_string(r.BorneInferieure) + " coups (" + Limite(verif, r) + ")");
    }
    if (verif.Options.TousDeparts) ParDesAutresDeparts(verif);
}
