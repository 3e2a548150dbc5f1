// What stands on the ground outside a generated track's barriers: picture only.
#pragma once

#include "Piste_Plan.h"

void DessinerTribunes(const TPlan& plan, TBitmap& image);
void DessinerBatiments(const TPlan& plan, TBitmap& image);
// Trees, or rocks where the setting has no trees, each with its shadow to the lower right.
void DessinerArbres(const TPlan& plan, TBitmap& image);
