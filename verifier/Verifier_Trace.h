// A picture of a lap: the track's picture with the line drawn over it, move by move.
#pragma once

#include "Bitmap.h"
#include "Course_Etat.h"
#include "Solveur_Carte.h"

#include <string>
#include <vector>

// Draws a line over an image: each move a segment (in `couleur` over a dark edge), each
// position a small marker, numbered every 5 moves, each click a small white cross, the next
// one ringed (a click that an obstacle cut short linked to where it led); the checkpoints
// crossed, the start unless `depart` is false (a car stands there), and, when the line
// completes a lap, its end marked.
void DessinerLigne(TBitmap& image, const TTraceLigne& ligne, TCouleur couleur, bool depart = true);

// The track's picture (the zone map when it has none) with the line from start slot
// `depart` drawn by DessinerLigne: its clicks, its positions, the start, the checkpoints
// crossed and the lap's end.
TBitmap ImageLigneIdeale(const TRenseignementCircuit& circuit, const std::vector<TPoint>& clics,
                         int depart = 1);
