// The board's scale in a race window: window coordinates to board pixels, the window's place
// when it grows or shrinks, and the scale remembered for the next race of the run.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

constexpr int EchelleMaximale = 3;

// The board pixel under a window coordinate at that scale (negative ones too).
std::int32_t PointPlateau(double coordonnee, int echelle);

// Where a frame of the new size goes: about the old frame's middle, kept inside the zone
// (its top-left corner first, when it is larger).
QPoint PlaceAgrandie(const QRect& cadre, const QSize& nouvelle, const QRect& zone);

// The scale last set in a race window of this run (1 at first).
int EchelleRetenue();
void RetenirEchelle(int echelle);
