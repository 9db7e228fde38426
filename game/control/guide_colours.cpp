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

// The difference a guide colour must make on the cloth to count as visible (the white guide
// on the green cloth makes 38).
constexpr float kVisible = 35.0f;
// The guide is see-through; where that hides its last choice of colour, it is drawn more opaque.
constexpr float kOpaque = 0.75f, kMostOpaque = 0.9f;

bool shows(engine::Color c, engine::Color cloth) { return colourDifference(blendedOn(c, cloth), cloth) >= kVisible; }

// The first candidate that shows as it is; failing all, the last one as opaque as it needs.
engine::Color visibleOn(engine::Color cloth, std::initializer_list<engine::Color> candidates) {
  engine::Color last{};
  for (engine::Color c : candidates) {
    if (shows(c, cloth)) return c;
    last = c;
  }
  for (float a : {kOpaque, kMostOpaque}) {
    const engine::Color opaque{last.r, last.g, last.b, std::max(last.a, a)};
    if (shows(opaque, cloth) || a == kMostOpaque) return opaque;
  }
  return last;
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
