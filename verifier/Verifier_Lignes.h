// The track file's lines and keys, as the game reads them: numbers, overrides, missing keys.
#pragma once

#include "Verifier_Etat.h"

#include <string>
#include <vector>

// The file's lines as the game reads them (up to the first 0x1A).
std::vector<TLigne> DecouperLignes(TVerification& verif, const std::string& contenu);
// One line: its key, its values into the track record, and what the game makes of it.
void AnalyserLigne(TVerification& verif, const TLigne& l);
// Once every line is read: where the load stops, and the keys that no line set.
void VerifierAbsences(TVerification& verif);
