// The par a generated track file states: its proved par when one kept beside it holds.
#pragma once

#include "Course_FichePiste.h"

#include <string>

// The par line's par for the track file written at `fichier`: the proved one when its NAME.par
// holds for the track (ParProuveDe), else `par`. `avertissement`: why a NAME.par there is
// ignored, in French, else empty.
TParPiste ParAEcrire(const std::string& fichier, const TParPiste& par, std::string& avertissement);
