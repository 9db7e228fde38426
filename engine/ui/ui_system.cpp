#include "engine/ui/ui_system.h"

#include <algorithm>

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
