// Helpers that change one component of a node's placement and keep the other two.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace game {

struct ExtensionMethods {
  static void SetLocalPositionY(engine::Transform& t, float y) {
    engine::Vec3 p = t.localPosition();
    t.setLocalPosition({p.x, y, p.z});
  }
  // The world rotation about the vertical axis.
  static void SetEulerAnglesY(engine::Transform& t, float y) {
    engine::Vec3 e = t.eulerAngles();
    t.setEulerAngles({e.x, y, e.z});
  }
  static void SetScaleX(engine::Transform& t, float x) {
    engine::Vec3 s = t.localScale();
    t.setLocalScale({x, s.y, s.z});
  }
  static void SetAnchoredPositionX(engine::RectTransform& r, float x) {
    r.anchoredPosition = engine::Vec2({x, r.anchoredPosition.y});
  }
  static void SetLocalEulerAnglesZ(engine::Transform& t, float z) {
    engine::Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({e.x, e.y, z});
  }
};

}  // namespace game
