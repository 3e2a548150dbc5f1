// The start points of the eight slots.
#pragma once

#include "Verifier_Etat.h"

void VerifierDeparts(TVerification& verif);
