// Keeps to its layer: the check must name only the two crossings beside it.
#include "engine/core/math.h"
