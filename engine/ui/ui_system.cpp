#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;

void UiSystem::addCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UiSystem::forget(Selectable& control) {
  if (pressed_ == &control) pressed_ = nullptr;
  if (focused_ == &control) {
    focused_->setFocused(false);
    focused_ = nullptr;
  }
}

namespace {

// Sibling indices from the scene root down to the object: sorts objects in hierarchy order.
std::vector<int> hierarchyKey(const World& world, const GameObject& object) {
  std::vector<int> key;
  const GameObject* o = &object;
  for (; o->parent(); o = o->parent()) key.push_back(o->transform().siblingIndex());
  const auto& roots = world.roots();
  key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

bool insideAnotherCanvas(const Canvas& canvas) {
  for (GameObject* o = canvas.gameObject().parent(); o; o = o->parent())
    for (Canvas* c : o->getComponents<Canvas>())
      if (c->isActiveAndEnabled()) return true;
  return false;
}

// Visits the active objects of a subtree in drawing order with their resolved rectangles.
// `visit` returns false to skip an object's children.
template <class Visit>
void walk(GameObject& object, const ResolvedRect& parent, Visit& visit) {
  if (!object.activeInHierarchy()) return;
  ResolvedRect r = resolveIn(object, parent);
  if (!visit(object, r)) return;
  for (Transform* child : object.transform().children()) walk(child->gameObject(), r, visit);
}

}  // namespace

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<std::pair<std::pair<int, std::vector<int>>, Canvas*>> order;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && !insideAnotherCanvas(*c))
      order.push_back({{c->sortingOrder, hierarchyKey(world_, c->gameObject())}, c});
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  for (auto& [key, c] : order) out.push_back(c);
  return out;
}

GameObject* UiSystem::raycast(Vec2 screenPoint) const {
  GameObject* hit = nullptr;
  auto visit = [&](GameObject& o, const ResolvedRect& r) {
    for (CanvasGroup* g : o.getComponents<CanvasGroup>())
      if (g->isActiveAndEnabled() && !g->blocksRaycasts) return false;
    for (Graphic* g : o.getComponents<Graphic>()) {
      if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
      Affine2 inv;
      if (r.toScreen.inverse(inv) && r.rect.contains(inv.apply(screenPoint))) hit = &o;  // later draws are in front
    }
    return true;
  };
  for (Canvas* c : canvases()) walk(c->gameObject(), screenSpace(world_), visit);
  return hit;
}

Selectable* UiSystem::controlFor(GameObject& object) {
  for (GameObject* o = &object; o; o = o->parent())
    for (Selectable* s : o->getComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

void UiSystem::focus(InputField* field) {
  if (focused_ == field) return;
  if (InputField* old = focused_) {
    focused_ = nullptr;
    old->setFocused(false);
    old->onEndEdit.invoke(world_, old->text());
  }
  if (field) {
    focused_ = field;
    field->setFocused(true);
  }
}

void UiSystem::layout() {
  std::vector<VerticalLayoutGroup*> groups;
  auto visit = [&](GameObject& o, const ResolvedRect&) {
    for (auto* g : o.getComponents<VerticalLayoutGroup>())
      if (g->isActiveAndEnabled()) groups.push_back(g);
    return true;
  };
  for (Canvas* c : canvases()) walk(c->gameObject(), screenSpace(world_), visit);
  for (VerticalLayoutGroup* g : groups) g->arrange();  // outer groups come first
}

void UiSystem::processEvents() {
  layout();
  const Input& in = world_.input();
  const Vec2 p = in.pointerPosition();

  // Press: the control under the front-most target; a press anywhere else ends editing.
  if (in.pointerDown()) {
    GameObject* hit = raycast(p);
    Selectable* control = hit ? controlFor(*hit) : nullptr;
    if (control && !control->isInteractable()) control = nullptr;
    if (focused_ && control != focused_) focus(nullptr);
    if (control) {
      pressed_ = control;
      control->pointerDown(p);
    }
  }

  // Drag: the pressed control follows the pointer while it is held and on its release.
  if (pressed_ && !in.pointerDown() && (in.pointerHeld() || in.pointerUp())) pressed_->drag(p);

  // Release: pointer up for the pressed control, and a click when still over it. A touch
  // the system cancelled releases the control without a click.
  if (in.pointerUp() && pressed_) {
    Selectable* control = pressed_;
    pressed_ = nullptr;
    bool canceled = std::any_of(in.touches().begin(), in.touches().end(), [](const Touch& t) {
      return t.fingerId == 0 && t.phase == TouchPhase::Canceled;
    });
    GameObject* hit = canceled ? nullptr : raycast(p);
    bool over = hit && controlFor(*hit) == control && control->isInteractable();
    control->pointerUp(p, over);
  }

  // Typing goes to the focused input: the text first, then the keys in the order pressed.
  if (InputField* field = focused_) {
    if (!field->isInteractable()) {
      focus(nullptr);
    } else {
      if (!in.textTyped().empty()) field->typeText(in.textTyped());
      for (Key k : in.keysPressedThisFrame()) {
        if (focused_ != field) break;  // Return or Escape ended the editing
        field->pressKey(k);
      }
    }
  }
}

}  // namespace engine
