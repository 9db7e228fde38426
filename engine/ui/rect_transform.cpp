/*
 * Works out where interface rectangles land on the screen. resolveRect recurses to the topmost
 * object, starts there from the screen's space and lets resolveIn place one object per level on
 * the way back. The first Canvas met sets scale and origin, and each RectTransform below it
 * multiplies its placement onto the parent's mapping. No result is kept between calls, so a query
 * sees the current anchors, sizes and screen, at the cost of walking the ancestors again.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/ui/ui_system.h"

namespace engine {

// The right operand applies first: (m * o).apply(p) is m.apply(o.apply(p)). A parent's mapping
// therefore goes on the left of its child's.
Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::inverse(Affine2& out) const {
  float det = determinant();
  if (std::fabs(det) < 1e-12f) return false;
  float id = 1.0f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  // The translation is carried through the inverted linear part and negated, so out.a to out.d
  // must be set before it.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

namespace {

// The scale and rotation of a node seen on the screen plane: the images of its local x and
// y axes, dropping depth. A z-rotation turns counter-clockwise; a y-rotation of 180 mirrors.
Affine2 linearPart(const Transform& t) {
  Vec3 s = t.localScale();
  Quat q = t.localRotation();
  Vec3 x = q * Vec3(s.x, 0, 0);
  Vec3 y = q * Vec3(0, s.y, 0);
  return {x.x, x.y, y.x, y.y, 0, 0};
}

}  // namespace

Affine2 localPlacement(const RectTransform& rt, const Rect& parent, Rect& own) {
  Vec2 aMin{parent.x + rt.anchorMin.x * parent.width, parent.y + rt.anchorMin.y * parent.height};
  Vec2 aMax{parent.x + rt.anchorMax.x * parent.width, parent.y + rt.anchorMax.y * parent.height};
  Vec2 size = aMax - aMin + rt.sizeDelta;
  Vec2 span = aMax - aMin;
  // The pivot's fraction is taken of the anchors' span here, but of the element's own size below.
  // For a parent from x -100 to 100, anchors 0 and 1, pivot 0.5 and sizeDelta.x -20, the reference
  // is 0, the width 180 and own.x -90.
  Vec2 reference{aMin.x + span.x * rt.pivot.x, aMin.y + span.y * rt.pivot.y};
  Vec2 at = reference + rt.anchoredPosition;
  own = Rect(-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y);
  Affine2 m = linearPart(rt.transform());
  m.tx = at.x;
  m.ty = at.y;
  return m;
}

ResolvedRect screenSpace(Services& services) {
  ResolvedRect r;
  const Screen& screen = services.screen();
  r.rect = Rect(0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height));
  return r;
}

ResolvedRect resolveIn(const GameObject& object, const ResolvedRect& parent) {
  // Only the outermost Canvas sets up a canvas space; one nested inside it is placed like any
  // other element.
  if (!parent.canvas) {
    if (Canvas* canvas = object.getComponent<Canvas>()) {
      ResolvedRect r;
      Rect cr = canvas->canvasRect();
      r.canvas = canvas;
      r.scaleFactor = canvas->scaleFactor();
      r.rect = Rect(-cr.width * 0.5f, -cr.height * 0.5f, cr.width, cr.height);
      // The canvas has its origin at its centre, the screen at its bottom-left corner, so the
      // shift comes before the scale. On a 960 by 480 canvas at scale 2, (0, 0) moves to (480,
      // 240) and lands on pixel (960, 480).
      r.toScreen = Affine2::scaling(r.scaleFactor) * Affine2::translation({cr.width * 0.5f, cr.height * 0.5f});
      return r;
    }
  }
  const RectTransform* rt = object.getComponent<RectTransform>();
  if (!rt) return parent;
  ResolvedRect r = parent;
  Affine2 local = localPlacement(*rt, parent.rect, r.rect);
  r.toScreen = parent.toScreen * local;
  return r;
}

ResolvedRect resolveRect(const GameObject& object) {
  GameObject* p = object.parent();
  return resolveIn(object, p ? resolveRect(*p) : screenSpace(object.scene().services()));
}

// ---- RectTransform ----------------------------------------------------------------------

ResolvedRect RectTransform::resolve() const { return resolveRect(gameObject()); }

Rect RectTransform::rect() const { return resolve().rect; }

std::array<Vec2, 4> RectTransform::worldCorners() const {
  ResolvedRect r = resolve();
  const Rect& k = r.rect;
  return {r.toScreen.apply({k.x, k.y}), r.toScreen.apply({k.x, k.yMax()}), r.toScreen.apply({k.xMax(), k.yMax()}),
          r.toScreen.apply({k.xMax(), k.y})};
}

bool RectTransform::screenToLocal(Vec2 screenPoint, Vec2& local) const {
  ResolvedRect r = resolve();
  Affine2 inv;
  if (!r.toScreen.inverse(inv)) return false;
  local = inv.apply(screenPoint);
  return true;
}

bool RectTransform::contains(Vec2 screenPoint) const {
  ResolvedRect r = resolve();
  Affine2 inv;
  if (!r.toScreen.inverse(inv)) return false;
  return r.rect.contains(inv.apply(screenPoint));
}

void RectTransform::setWidth(float size) {
  GameObject* p = gameObject().parent();
  float parentWidth = p ? resolveRect(*p).rect.width : 0;
  // Solves width = anchors' span + sizeDelta.x: with anchors 0 and 1 in a parent 300 wide, a width
  // of 200 needs -100.
  sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parentWidth;
}

void RectTransform::setHeight(float size) {
  GameObject* p = gameObject().parent();
  float parentHeight = p ? resolveRect(*p).rect.height : 0;
  sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parentHeight;
}

// ---- Canvas -----------------------------------------------------------------------------

float Canvas::scaleFactor() const {
  const Screen& s = services().screen();
  // The logarithms below need positive ratios and canvasRect divides by the result, so a missing
  // size gives scale 1.
  if (s.width <= 0 || s.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blends the width and height ratios in log space, so a match of 0.5 is their geometric mean.
  float logW = std::log2(s.width / referenceResolution.x);
  float logH = std::log2(s.height / referenceResolution.y);
  float m = clamp01(matchWidthOrHeight);
  // For a reference of 800 by 400 on a 1600 by 1600 screen the ratios are 2 and 4, their
  // logarithms 1 and 2; a match of 0.5 gives exp2(1.5), about 2.83.
  float f = std::exp2(logW + (logH - logW) * m);
  // A screen narrower (or lower) than the interface needs scales it by that side instead.
  if (minimumSize.x > 0) f = std::min(f, s.width / minimumSize.x);
  if (minimumSize.y > 0) f = std::min(f, s.height / minimumSize.y);
  return f;
}

Rect Canvas::canvasRect() const {
  const Screen& s = services().screen();
  float f = scaleFactor();
  return Rect(0, 0, s.width / f, s.height / f);
}

void Canvas::onActivated() { services().ui().addCanvas(*this); }
void Canvas::onDeactivated() { services().ui().removeCanvas(*this); }

}  // namespace engine
