// Track images: extension rule, size check, image paths and the error box.
#include "Bac.h"
