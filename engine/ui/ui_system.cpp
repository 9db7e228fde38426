#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UiSystem::UiSystem(Services& services) : services_(services) {}
UiSystem::~UiSystem() = default;

void UiSystem::addCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UiSystem::addLayoutGroup(VerticalLayoutGroup& group) {
  if (std::find(liveGroups_.begin(), liveGroups_.end(), &group) == liveGroups_.end()) liveGroups_.push_back(&group);
}

void UiSystem::removeLayoutGroup(VerticalLayoutGroup& group) { std::erase(liveGroups_, &group); }

void UiSystem::forget(Selectable& control) {
  if (pressed_ == &control) pressed_ = nullptr;
  if (keyFocus_ == &control) keyFocus_ = nullptr;
  if (focused_ == &control) {
    focused_->setFocused(false);
    focused_ = nullptr;
  }
}

namespace {

// Where an object stands among its siblings, or among the roots for a root.
int orderAmongSiblings(const Scene& scene, const GameObject& object) {
  if (object.parent()) return object.transform().siblingIndex();
  const auto& roots = scene.roots();
  return static_cast<int>(std::find(roots.begin(), roots.end(), &object) - roots.begin());
}

int depthOf(const GameObject& object) {
  int depth = 0;
  for (const GameObject* o = object.parent(); o; o = o->parent()) ++depth;
  return depth;
}

// True when `a` comes before `b` in hierarchy order: an ancestor before its descendants,
// earlier siblings (and their subtrees) before later ones.
bool comesBefore(const Scene& scene, const GameObject& a, const GameObject& b) {
  if (&a == &b) return false;
  const GameObject* x = &a;
  const GameObject* y = &b;
  int dx = depthOf(a), dy = depthOf(b);
  if (dx > dy) {
    for (; dx > dy; --dx) x = x->parent();
    if (x == y) return false;  // b is an ancestor of a
  } else if (dy > dx) {
    for (; dy > dx; --dy) y = y->parent();
    if (x == y) return true;  // a is an ancestor of b
  }
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return orderAmongSiblings(scene, *x) < orderAmongSiblings(scene, *y);
}

bool insideAnotherCanvas(const Canvas& canvas) {
  bool inside = false;
  for (GameObject* o = canvas.gameObject().parent(); o && !inside; o = o->parent())
    o->forEachComponent<Canvas>([&](const Canvas& c) { inside = inside || c.isActiveAndEnabled(); });
  return inside;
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

const std::vector<Canvas*>& UiSystem::canvases() const {
  std::vector<Canvas*>& out = drawOrder_;
  out.clear();
  // Insertion keeps canvases of equal order in activation order; there are only a few, and
  // unlike std::stable_sort it needs no scratch memory.
  auto before = [&](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return comesBefore(services_.scene(), a->gameObject(), b->gameObject());
  };
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || insideAnotherCanvas(*c)) continue;
    auto at = out.end();
    while (at != out.begin() && before(c, *(at - 1))) --at;
    out.insert(at, c);
  }
  return out;
}

GameObject* UiSystem::raycast(Vec2 screenPoint) const {
  GameObject* hit = nullptr;
  auto visit = [&](GameObject& o, const ResolvedRect& r) {
    bool blocked = false;
    o.forEachComponent<CanvasGroup>(
        [&](const CanvasGroup& g) { blocked = blocked || (g.isActiveAndEnabled() && !g.blocksRaycasts); });
    if (blocked) return false;
    o.forEachComponent<Graphic>([&](const Graphic& g) {
      if (!g.isActiveAndEnabled() || !g.raycastTarget) return;
      Affine2 inv;
      if (r.toScreen.inverse(inv) && r.rect.contains(inv.apply(screenPoint))) hit = &o;  // later draws are in front
    });
    return true;
  };
  for (Canvas* c : canvases()) walk(c->gameObject(), screenSpace(services_), visit);
  return hit;
}

Selectable* UiSystem::controlFor(GameObject& object) {
  Selectable* found = nullptr;
  for (GameObject* o = &object; o && !found; o = o->parent())
    o->forEachComponent<Selectable>([&](Selectable& s) {
      if (!found && s.isActiveAndEnabled()) found = &s;
    });
  return found;
}

void UiSystem::focus(InputField* field) {
  if (focused_ == field) return;
  if (InputField* old = focused_) {
    focused_ = nullptr;
    old->setFocused(false);
    old->onEndEdit.invoke(services_, old->text());
  }
  if (field) {
    focused_ = field;
    field->setFocused(true);
  }
}

void UiSystem::layout() {
  // The live groups on a live canvas, outer groups first: an outer group sizes the element
  // an inner one arranges within. Groups apart from each other do not touch each other's
  // elements, so their order among themselves does not matter. Looking the groups up by
  // walking every element each frame cost more than the rest of a headless frame's
  // interface work.
  std::vector<VerticalLayoutGroup*>& groups = layoutGroups_;
  groups.clear();
  depths_.clear();
  for (VerticalLayoutGroup* g : liveGroups_) {
    if (!g->isActiveAndEnabled()) continue;
    bool onCanvas = false;
    int depth = 0;
    for (GameObject* o = &g->gameObject(); o; o = o->parent(), ++depth)
      o->forEachComponent<Canvas>([&](const Canvas& c) { onCanvas = onCanvas || c.isActiveAndEnabled(); });
    if (!onCanvas) continue;
    auto at = groups.end();
    while (at != groups.begin() && depths_[static_cast<std::size_t>(at - groups.begin()) - 1] > depth) --at;
    depths_.insert(depths_.begin() + (at - groups.begin()), depth);
    groups.insert(at, g);
  }
  for (VerticalLayoutGroup* g : groups) g->arrange();
}

void UiSystem::processEvents() {
  layout();
  const Input& in = services_.input();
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
    bool canceled = std::any_of(in.touches().begin(), in.touches().end(),
                                [](const Touch& t) { return t.fingerId == 0 && t.phase == TouchPhase::Canceled; });
    GameObject* hit = canceled ? nullptr : raycast(p);
    bool over = hit && controlFor(*hit) == control && control->isInteractable();
    control->pointerUp(p, over);
  }

  if (in.pointerDown()) keyFocusShown_ = false;
  // The Return that starts editing a field is not also the field's own Return.
  const bool keysTaken = navigate();

  // Typing goes to the focused input: the text first, then the keys in the order pressed.
  if (InputField* field = focused_) {
    if (!field->isInteractable()) {
      focus(nullptr);
    } else {
      if (!in.textTyped().empty()) field->typeText(in.textTyped());
      for (Key k : keysTaken ? std::vector<Key>{} : in.keysPressedThisFrame()) {
        if (focused_ != field) break;  // Return or Escape ended the editing
        field->pressKey(k);
      }
    }
  }
}

// ---- keyboard and controller navigation ---------------------------------------------------

namespace {

Vec2 centreOf(const Selectable& control) {
  const RectTransform* r = control.gameObject().getComponent<RectTransform>();
  if (!r) return {};
  auto c = r->worldCorners();
  return (c[0] + c[2]) * 0.5f;
}

bool pressed(const std::vector<Key>& keys, std::initializer_list<Key> any) {
  for (Key k : keys)
    for (Key a : any)
      if (k == a) return true;
  return false;
}

}  // namespace

bool UiSystem::focusable(Selectable& control) const {
  if (!control.isInteractable() || !control.gameObject().getComponent<RectTransform>()) return false;
  GameObject* hit = raycast(centreOf(control));
  return hit && controlFor(*hit) == &control;
}

std::vector<Selectable*> UiSystem::focusableControls() const {
  std::vector<Selectable*> out;
  auto visit = [&](GameObject& o, const ResolvedRect&) {
    bool blocked = false;
    o.forEachComponent<CanvasGroup>(
        [&](const CanvasGroup& g) { blocked = blocked || (g.isActiveAndEnabled() && !g.blocksRaycasts); });
    if (blocked) return false;
    o.forEachComponent<Selectable>([&](Selectable& s) {
      if (s.isActiveAndEnabled() && focusable(s)) out.push_back(&s);
    });
    return true;
  };
  for (Canvas* c : canvases()) walk(c->gameObject(), screenSpace(services_), visit);
  return out;
}

void UiSystem::setKeyFocus(Selectable* control) {
  keyFocus_ = control;
  keyFocusShown_ = control != nullptr;
}

void UiSystem::setKeyNavigation(bool on) {
  if (on == keyNavigation_) return;
  keyNavigation_ = on;
  if (!on) keyFocus_ = nullptr;
}

// The nearest control whose centre lies that way, favouring those straight ahead.
void UiSystem::moveFocus(Vec2 direction) {
  std::vector<Selectable*> controls = focusableControls();
  if (controls.empty()) return;
  if (!keyFocus_) {
    setKeyFocus(controls.front());
    return;
  }
  Vec2 from = centreOf(*keyFocus_);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* c : controls) {
    if (c == keyFocus_) continue;
    Vec2 d = centreOf(*c) - from;
    float along = d.x * direction.x + d.y * direction.y;
    if (along <= 1.0f) continue;
    float across = std::fabs(d.x * direction.y - d.y * direction.x);
    float score = along + 2.0f * across;
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  if (best) setKeyFocus(best);
  else keyFocusShown_ = true;
}

bool UiSystem::navigate() {
  if (!keyNavigation_) return false;
  const Input& in = services_.input();
  const std::vector<Key>& keys = in.keysPressedThisFrame();
  // A focus that has gone (its screen left, a question over it) is dropped.
  if (keyFocus_ && !focusable(*keyFocus_)) keyFocus_ = nullptr;
  if (keys.empty()) return false;

  if (focused_) {
    // Editing a text: the keys are the text's, except Tab, which moves on.
    if (!pressed(keys, {Key::Tab})) return false;
    focus(nullptr);
  }
  if (pressed(keys, {Key::Tab})) {
    std::vector<Selectable*> controls = focusableControls();
    if (controls.empty()) return true;
    auto at = std::find(controls.begin(), controls.end(), keyFocus_);
    bool back = in.shiftHeld();
    if (at == controls.end()) at = back ? controls.end() - 1 : controls.begin();
    else if (back) at = at == controls.begin() ? controls.end() - 1 : at - 1;
    else at = at + 1 == controls.end() ? controls.begin() : at + 1;
    setKeyFocus(*at);
    return true;
  }
  auto* slider = dynamic_cast<Slider*>(keyFocus_);
  if (slider && pressed(keys, {Key::Left, Key::Right, Key::DpadLeft, Key::DpadRight})) {
    float step = slider->wholeNumbers() ? 1.0f : (slider->maxValue() - slider->minValue()) / 10.0f;
    bool up = pressed(keys, {Key::Right, Key::DpadRight});
    slider->setValue(slider->value() + (up ? step : -step));
    keyFocusShown_ = true;
    return true;
  }
  if (pressed(keys, {Key::Up, Key::DpadUp})) moveFocus({0, 1});
  else if (pressed(keys, {Key::Down, Key::DpadDown})) moveFocus({0, -1});
  else if (pressed(keys, {Key::Left, Key::DpadLeft})) moveFocus({-1, 0});
  else if (pressed(keys, {Key::Right, Key::DpadRight})) moveFocus({1, 0});
  else if (keyFocus_ && pressed(keys, {Key::Return, Key::Space, Key::GamepadA})) {
    Selectable* control = keyFocus_;
    keyFocusShown_ = true;
    if (auto* button = dynamic_cast<Button*>(control)) button->click();
    else if (auto* toggle = dynamic_cast<Toggle*>(control)) toggle->setIsOn(!toggle->isOn());
    else if (auto* field = dynamic_cast<InputField*>(control)) focus(field);
  }
  return true;
}

}  // namespace engine
