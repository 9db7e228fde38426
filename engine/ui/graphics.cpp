/*
 * Answers what an element shows and whether it reacts. Opacity and interaction come from walking
 * up from the object through its ancestors. A text turns its string into coloured runs, lays them
 * out in its font and keeps the lines beside the inputs they were made from, so a later request
 * with equal inputs reuses them.
 */
#include "engine/ui/graphics.h"

#include "engine/core/services.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

float groupAlpha(const GameObject& object) {
  float a = 1;
  for (const GameObject* o = &object; o; o = o->parent())
    o->forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
      // Each alpha is clamped before it is multiplied, so a group can only dim: two live groups of
      // 0.5 give 0.25.
      if (g.isActiveAndEnabled()) a *= clamp01(g.alpha);
    });
  return a;
}

bool groupsAllowInteraction(const GameObject& object) {
  bool allowed = true;
  for (const GameObject* o = &object; o && allowed; o = o->parent())
    o->forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
      if (g.isActiveAndEnabled() && !g.interactable) allowed = false;
    });
  return allowed;
}

const Font& Text::font() const { return services().ui().fonts().get(bold); }

std::vector<TextRun> Text::runs() const {
  if (richText) return parseRichText(text, color);
  if (text.empty()) return {};
  return {TextRun{text, color}};
}

const TextLayout& Text::layoutAt(float wrapWidth) const {
  const Font& f = font();
  // A text that does not wrap is keyed on width 0 whatever width is asked for, so resizing its
  // rectangle causes no new layout.
  float width = wrap ? wrapWidth : 0.0f;
  LaidOut& k = laidOut_;
  if (k.valid && k.text == text && k.color == color && k.font == &f && k.fontSize == fontSize && k.wrapWidth == width &&
      k.lineSpacing == lineSpacing && k.richText == richText)
    return k.layout;
  k.layout = layoutText(f, runs(), fontSize, width, lineSpacing);
  k.text = text;
  k.color = color;
  k.font = &f;
  k.fontSize = fontSize;
  k.wrapWidth = width;
  k.lineSpacing = lineSpacing;
  k.richText = richText;
  k.valid = true;
  return k.layout;
}

const TextLayout& Text::layout() const {
  float width = resolveRect(gameObject()).rect.width;
  // A rectangle of no width cannot wrap anything; lay the text out on one line.
  return layoutAt(width > 0 ? width : 0.0f);
}

float Text::preferredHeight() const { return layout().height(); }

// Measured apart from the kept layout, which stays the one of the rectangle.
float Text::preferredWidth() const {
  if (!wrap) return layoutAt(0).width();
  return layoutText(font(), runs(), fontSize, 0.0f, lineSpacing).width();
}

}  // namespace engine
