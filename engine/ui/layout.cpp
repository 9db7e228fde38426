/*
 * Stacks a group's children from top to bottom and works out the heights this takes. Height
 * requests recurse through nested groups: preferredHeightOf asks a group, which asks
 * preferredHeightOf for its own children. The results are written into the children's
 * RectTransforms, where later rectangle lookups find them.
 */
#include "engine/ui/layout.h"

#include "engine/core/services.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
bool takesPart(const GameObject& child) {
  if (!child.activeSelf() || !child.getComponent<RectTransform>()) return false;
  const LayoutElement* le = child.getComponent<LayoutElement>();
  return !(le && le->isActiveAndEnabled() && le->ignoreLayout);
}
}  // namespace

float preferredHeightOf(const GameObject& object) {
  const LayoutElement* le = object.getComponent<LayoutElement>();
  // Only a negative value means not given; 0 is a real request for no height.
  if (le && le->enabled() && le->preferredHeight >= 0) return le->preferredHeight;
  if (const auto* group = object.getComponent<VerticalLayoutGroup>(); group && group->enabled())
    return group->preferredHeight();
  if (const Text* text = object.getComponent<Text>(); text && text->enabled()) return text->preferredHeight();
  if (const RectTransform* rt = object.getComponent<RectTransform>()) return rt->rect().height;
  return 0;
}

float VerticalLayoutGroup::preferredHeight() const {
  float h = paddingTop + paddingBottom;
  int n = 0;
  for (Transform* t : transform().children()) {
    const GameObject& child = t->gameObject();
    if (!takesPart(child)) continue;
    h += preferredHeightOf(child);
    ++n;
  }
  // Gaps lie between children only: three children of 20 with spacing 5 and no padding need 60 + 2
  // * 5 = 70.
  if (n > 1) h += spacing * static_cast<float>(n - 1);
  return h;
}

float VerticalLayoutGroup::arrange() {
  auto* own = gameObject().getComponent<RectTransform>();
  if (!own) return 0;
  Rect area = own->rect();
  float innerWidth = area.width - paddingLeft - paddingRight;
  float y = paddingTop;
  int n = 0;
  for (Transform* t : transform().children()) {
    GameObject& child = t->gameObject();
    if (!takesPart(child)) continue;
    auto* rt = child.getComponent<RectTransform>();
    // Children hang from the group's top-left corner.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {0, 1};
    if (childControlWidth) rt->sizeDelta.x = innerWidth;
    // The width is set first: a wrapped text's height depends on it.
    float h = childControlHeight ? preferredHeightOf(child) : rt->sizeDelta.y;
    rt->sizeDelta.y = h;
    if (n > 0) y += spacing;
    // The position places the pivot, not the corner, so the part of the child above the pivot is
    // added. With y 10, height 20 and pivot.y 0.5 the result is -(10 + 10) = -20, negative because
    // y points up.
    rt->anchoredPosition = {paddingLeft + rt->pivot.x * rt->sizeDelta.x, -(y + (1 - rt->pivot.y) * h)};
    y += h;
    ++n;
  }
  float content = y + paddingBottom;
  // With both vertical anchors equal the anchors' span is 0, so sizeDelta.y is the height itself.
  if (fitHeight && own->anchorMin.y == own->anchorMax.y) own->sizeDelta.y = content;
  return content;
}

void VerticalLayoutGroup::onActivated() { services().ui().addLayoutGroup(*this); }
void VerticalLayoutGroup::onDeactivated() { services().ui().removeLayoutGroup(*this); }

}  // namespace engine
