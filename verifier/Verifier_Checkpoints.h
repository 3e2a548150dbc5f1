// A lap's checkpoints: their count, the effects that carry them, the lines a car can go around.
#pragma once

#include "Verifier_Etat.h"

// The checkpoint count and the effects that carry each checkpoint of a lap.
void VerifierCheckpoints(TVerification& verif);
// The checkpoint lines that do not bar the road, each with where a car gets past it.
void VerifierBarrages(TVerification& verif);
