// The launcher's plain routines: listing the tracks, choosing one, the player count.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The bare names of the regular files of `dossier` whose extension is .pcr or .cir (letter
// case ignored; hidden files included, directories not), sorted without regard to case.
std::vector<std::string> ListerFichiersCircuits(const std::string& dossier);

// The name to start: the selected entry if any, else the first; none for an empty list.
std::optional<std::string> CircuitChoisi(const std::vector<std::string>& circuits, int selection);

// A count field's value from its text: a whole number brought into [minimum, maximum], the
// minimum for any other text.
int NombreDansBornes(const std::string& texte, int minimum, int maximum);
// The player count from the field's text: a whole number brought into 1..8, 1 otherwise.
int NombreJoueurs(const std::string& texte);

// Whether `nom` in `dossier` is a regular file (a directory does not count).
bool CircuitExiste(const std::string& dossier, const std::string& nom);
