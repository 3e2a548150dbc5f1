// The lap search of a checked track and its findings: the par, or why there is none.
#pragma once

#include "Verifier_Etat.h"

// Runs last: the checks before it tell whether a lap can be searched for at all.
void VerifierTour(TVerification& verif);
