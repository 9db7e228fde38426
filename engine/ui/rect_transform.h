// Interface rectangles. An element's rectangle is placed inside its parent's rectangle by
// anchors (fractions of the parent, min and max corner), a pivot (fraction of its own
// rectangle), the pivot's offset from the anchors (anchoredPosition) and the amount by
// which it is larger than the anchors' span (sizeDelta). Scale and z-rotation are the
// Transform's own local scale and local rotation, applied about the pivot.
//
// Units are canvas units: the root Canvas is 480 units high whatever the screen, and
// canvas units times the canvas scale factor are screen pixels (origin bottom-left).
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const;
  float determinant() const { return a * d - b * c; }
  // False when the mapping collapses (a scale of 0); `out` is then untouched.
  bool inverse(Affine2& out) const;
  static Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 scaling(float s) { return {s, 0, 0, s, 0, 0}; }
};

class Canvas;
class Services;

// Where an element is: its rectangle in its own space (origin at the pivot) and the
// mapping from that space to screen pixels.
struct ResolvedRect {
  Rect rect;
  Affine2 toScreen;
  Canvas* canvas = nullptr;
  float scaleFactor = 1;  // screen pixels per canvas unit of the canvas it is in
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Helpers that change one component and leave the others as they are.
  void setAnchoredPositionX(float x) { anchoredPosition.x = x; }
  void setAnchoredPositionY(float y) { anchoredPosition.y = y; }
  void setSizeDeltaX(float x) { sizeDelta.x = x; }
  void setSizeDeltaY(float y) { sizeDelta.y = y; }
  void setAnchorsX(float minX, float maxX) { anchorMin.x = minX; anchorMax.x = maxX; }
  void setAnchorsY(float minY, float maxY) { anchorMin.y = minY; anchorMax.y = maxY; }
  void setPivotX(float x) { pivot.x = x; }
  void setPivotY(float y) { pivot.y = y; }
  // Sets the size along one axis so the rectangle is `size` units wide or high.
  void setWidth(float size);
  void setHeight(float size);

  // The rectangle in its own space (canvas units, origin at the pivot).
  Rect rect() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> worldCorners() const;
  // True when the screen point lies inside the rectangle as drawn (scale and rotation
  // included); false for a rectangle collapsed by a scale of 0.
  bool contains(Vec2 screenPoint) const;
  // Screen point to this rectangle's own space; false when the mapping collapses.
  bool screenToLocal(Vec2 screenPoint, Vec2& local) const;
  ResolvedRect resolve() const;
};

// The root of an interface: it spans the screen and scales it from the reference
// resolution. With match 1 (height) the canvas is always referenceResolution.y units high,
// unless the screen is too narrow (or too low) for minimumSize: then the whole interface
// scales down with the narrower side, so that the canvas is still that wide (or high).
class Canvas : public Component {
 public:
  Vec2 referenceResolution{854, 480};
  float matchWidthOrHeight = 1;  // 0 matches the width, 1 the height
  Vec2 minimumSize{0, 0};        // canvas units the canvas keeps on each side at least; 0: none
  int sortingOrder = 0;          // canvases with a higher order are drawn over lower ones

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // (0, 0, width, height) in canvas units: (480 × aspect, 480) with the defaults; at least
  // minimumSize.
  Rect canvasRect() const;

 protected:
  void onActivated() override;
  void onDeactivated() override;
};

// Resolves any object's rectangle through the hierarchy. An object without a
// RectTransform takes its parent's rectangle; one outside any canvas is placed in a
// screen-sized space of scale 1.
ResolvedRect resolveRect(const GameObject& object);
// One step of that: the object's placement given its parent's.
ResolvedRect resolveIn(const GameObject& object, const ResolvedRect& parent);
// The space outside every canvas: screen pixels, scale 1.
ResolvedRect screenSpace(Services& services);
// The local placement of a RectTransform inside a parent rectangle.
Affine2 localPlacement(const RectTransform& rt, const Rect& parentRect, Rect& ownRect);

}  // namespace engine
