// Trails over a copy of the board: where every car has been, and what obstacles cut short.
#pragma once

#include "Course_Journal.h"

#include <cstdint>
#include <functional>
#include <vector>

// The colour of a player's trail by its index (the race window gives its players' own
// colours, for instance CouleurJoueur(joueur, 1)).
using TCouleurTrace = std::function<TCouleur(std::uint8_t joueur)>;

// Draws over `image` (a copy of the board, never the race's render buffer), for each player
// in turn order: its positions joined by 1-pixel lines in its colour; then, for each of its
// moves in `coups` that an obstacle stopped, the part not driven (from the stop point to
// the click) dashed, and a small cross where the obstacle was met. `coups` is the race's
// journal; the n-th move of a player is the one from its position n to position n + 1.
void DessinerTraces(TBitmap& image, const TPartieCourse& partie,
                    const std::vector<TCoupJoue>& coups, const TCouleurTrace& couleur);

// Dashes of the part not driven: pixels along the major axis, so many drawn then so many
// skipped; and the cross's half size (a cross covers 2 x BrasCroix + 1 pixels a diagonal).
constexpr int TiretTrace = 3;
constexpr int BrasCroix = 2;
