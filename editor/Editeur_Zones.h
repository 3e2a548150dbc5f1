// The zone map that the workshop writes beside a track's picture, and the checkpoint lines
// that close their road on it.
#pragma once

#include "Bitmap.h"
#include "Point.h"

// Whether a colour stops the cars of a track written by the workshop: "Falaise", drawn or as
// a GIF stores it.
bool EstObstacle(TCouleur c);

// The drawing without its outlines: each black pixel takes the colour of the regions that
// its outline separates, an obstacle before a checkpoint line, a checkpoint line before any
// other colour, else the nearest. So an outline between road and cliff is cliff, one that
// a checkpoint line crosses carries the line on, one inside a terrain is that terrain. A
// drawing that is black all over stays black.
TBitmap CarteDesZones(const TBitmap& dessin);

// How far past a drawn end a checkpoint line is carried to meet an obstacle.
constexpr int ProlongementCheckpoint = 20;

struct TSegment {
    TPoint A, B;
};
// The line from a to b with each end carried on along the line to the first obstacle of
// `zones`, when one lies at most ProlongementCheckpoint pixels further (the board's edge
// counts as one), then a line's width into it, so that no corner is left open where the
// line meets the obstacle slantwise. An end already on an obstacle, or outside the board,
// stays.
TSegment ProlongerCheckpoint(const TBitmap& zones, TPoint a, TPoint b);

// Draws the line from a to b, 4 pixels wide, round-capped, in `couleur`: over every pixel
// that a car can reach from the part drawn between `debut` and `fin` (the line as the user
// drew it) without crossing an obstacle of `zones`, black outlines excepted, which stay
// closed for later fills. So a line never spills over a wall onto the road beyond it.
void PeindreCheckpoint(TBitmap& dessin, const TBitmap& zones, TSegment ligne, TSegment trace,
                       TCouleur couleur);
