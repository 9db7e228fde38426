// A deliberate crossing: a service reaching up into platform.
#include "engine/platform/app.h"
