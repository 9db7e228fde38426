// How different two colours look, for choosing what shows on a cloth.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace game {

// The distance between two colours in CIE L*a*b* (about 2 is the least difference one sees,
// 40 an obvious one). Alpha is ignored.
float colourDifference(engine::Color a, engine::Color b);

// The colour seen where `over`, with its alpha, is blended on `under`.
engine::Color blendedOn(engine::Color over, engine::Color under);

// 0xRRGGBB as an opaque colour.
engine::Color rgb(std::uint32_t hex);

// Snooker's reds are hard to pick out on a cloth nearer them than this.
inline constexpr float kRedsVisibleOnCloth = 40.0f;

}  // namespace game
