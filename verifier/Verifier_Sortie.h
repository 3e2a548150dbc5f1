// The checker's report: text lines like a compiler's, or JSON, and the exit status.
#pragma once

#include "VerifierCircuit.h"

#include <ostream>
#include <string>
#include <vector>

const char* NomGravite(TGravite gravite); // "erreur", "avertissement", "note"

// "fichier:ligne: gravité: message" a finding, then "N erreur(s), M avertissement(s)".
std::string RapportTexte(const std::vector<TRapportCircuit>& rapports);
// The same findings as one JSON array of objects {fichier, ligne, gravite, code, message}.
std::string RapportJSON(const std::vector<TRapportCircuit>& rapports);
// 2 when a file could not be read at all, else 1 when some finding is an error, else 0.
int CodeSortie(const std::vector<TRapportCircuit>& rapports);

// The whole command line program (arguments without the program's name): the report goes
// to `sortie`, usage errors and the search's progress to `erreurs`. Returns the exit status.
int ExecuterVerificateur(const std::vector<std::string>& arguments, std::ostream& sortie,
                         std::ostream& erreurs);
