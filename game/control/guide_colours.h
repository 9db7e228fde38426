// The aiming guide's two colours chosen against the cloth under them: white for a ball that
// may be hit first and red for one that may not, each kept where it shows and replaced (more
// opaque, or another colour) where it would vanish into the cloth.
#pragma once

#include "engine/core/math.h"

namespace game {

struct GuideColours {
  engine::Color allowed;     // the first ball may be hit
  engine::Color notAllowed;  // hitting it first is a foul
};

// The guide's colours on a cloth of colour `cloth`.
GuideColours guideColoursOn(engine::Color cloth);

}  // namespace game
