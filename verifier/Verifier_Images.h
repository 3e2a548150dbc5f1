// The track's images and the zone map's colours against the effect table.
#pragma once

#include "Verifier_Etat.h"

#include <memory>
#include <string>

// The image a line names, relative to the track file's folder; null when the game would
// refuse it (not found, unreadable, not the board's size).
std::shared_ptr<const TBitmap> LireImage(TVerification& verif, int n, const std::string& nom,
                                         bool zones);
// The zone map's census, and the effect colours that no pixel has or that hide each other.
void VerifierCouleurs(TVerification& verif);
