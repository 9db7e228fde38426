#include "game/control/guide_colours.h"

#include <algorithm>
#include <initializer_list>

#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "game/core/colour_difference.h"
#include "game/core/game_manager.h"
#include "game/core/table_colours.h"

namespace game {

namespace {

// The difference a guide colour must make on the cloth to count as visible.
constexpr float kVisible = 45.0f;
// The guide is see-through; where that hides it, it may be drawn this opaque, and the last
// choice of colour further.
constexpr float kOpaque = 0.75f, kMostOpaque = 0.9f;

// The first candidate that shows at no more than kOpaque; failing all, the last made as
// opaque as it needs (up to kMostOpaque).
engine::Color visibleOn(engine::Color cloth, std::initializer_list<engine::Color> candidates) {
  engine::Color last{};
  for (engine::Color c : candidates) {
    for (float a : {c.a, kOpaque}) {
      engine::Color tried{c.r, c.g, c.b, std::max(c.a, a)};
      if (colourDifference(blendedOn(tried, cloth), cloth) >= kVisible) return tried;
    }
    last = c;
  }
  for (float a : {kOpaque, kMostOpaque}) {
    engine::Color tried{last.r, last.g, last.b, std::max(last.a, a)};
    if (colourDifference(blendedOn(tried, cloth), cloth) >= kVisible) return tried;
  }
  return {last.r, last.g, last.b, std::max(last.a, kMostOpaque)};
}

}  // namespace

GuideColours guideColoursOn(engine::Color cloth) {
  const engine::Color white{1, 1, 1, 120.0f / 255};
  const engine::Color red{1, 0, 0, 130.0f / 255};
  const engine::Color amber{1, 0.85f, 0, 130.0f / 255};  // where red would sink into a red cloth
  return {visibleOn(cloth, {white}), visibleOn(cloth, {red, amber})};
}

// The cloth has changed: the guide takes the colours that show on it, at once.
void GameManager::chooseGuideColours() {
  const auto table = static_cast<std::size_t>(selectedTable);
  if (table >= kClothColours.size()) return;
  const GuideColours colours = guideColoursOn(rgb(kClothColours[table]));
  guideWhiteColor = colours.allowed;
  guideRedColor = colours.notAllowed;
  if (guideLineIsRed)
    setGuideColorRed();
  else
    setGuideColorWhite();
  // The cue ball's way after contact is never red.
  if (guideDirCueBallRenderer && guideDirCueBallRenderer->sharedMaterial)
    guideDirCueBallRenderer->sharedMaterial->setColor(guideWhiteColor);
}

}  // namespace game
