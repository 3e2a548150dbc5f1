// The bundled tracks, as the generator draws them, from a first race to expert ones.
#pragma once

#include "Piste_Dessin.h"

#include <vector>

std::vector<TDescriptionPiste> PistesFournies();
