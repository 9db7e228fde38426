// A deliberate crossing: core reaching up into a service.
#include "engine/physics/rigidbody.h"
