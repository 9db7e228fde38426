#include "engine/ui/graphics.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

float groupAlpha(const GameObject& object) {
  float a = 1;
  for (const GameObject* o = &object; o; o = o->parent())
    for (CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->isActiveAndEnabled()) a *= clamp01(g->alpha);
  return a;
}

bool groupsAllowInteraction(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    for (CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->isActiveAndEnabled() && !g->interactable) return false;
  return true;
}

const Font& Text::font() const { return world().ui().fonts().get(bold); }

std::vector<TextRun> Text::runs() const {
  if (richText) return parseRichText(text, color);
  if (text.empty()) return {};
  return {TextRun{text, color}};
}

TextLayout Text::layoutAt(float wrapWidth) const {
  return layoutText(font(), runs(), fontSize, wrap ? wrapWidth : 0.0f, lineSpacing);
}

TextLayout Text::layout() const {
  float width = resolveRect(gameObject()).rect.width;
  // A rectangle of no width cannot wrap anything; lay the text out on one line.
  return layoutAt(width > 0 ? width : 0.0f);
}

float Text::preferredHeight() const { return layout().height(); }

float Text::preferredWidth() const { return layoutAt(0).width(); }

}  // namespace engine
