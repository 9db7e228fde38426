// The camera: looks along its object's +z. The view matrix flips z so that projection
// matrices follow the GL clip convention (right-handed eye space, clip z in [-1, 1]).
// The projection is computed from the settings below until code sets one; a set
// projection holds until resetProjectionMatrix().
//
// A camera with a target size draws into a picture instead of the screen: a view of the
// table shown on the interface. The picture is made when the camera becomes live and given
// to the Image of `targetImage`; such a camera is never the main camera.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Texture;

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  Color backgroundColor{0.1f, 0.09f, 0.08f, 1.0f};
  Vec2 targetSize;                    // pixels of the picture drawn into; (0, 0) = the screen
  GameObject* targetImage = nullptr;  // interface element whose Image shows the picture
  // Bit n set: renderers on layer n, or below an object on it, are not drawn by this camera
  // (the lamp over the table, seen only in the balls' reflection).
  std::uint32_t hiddenLayers = 0;

  // True for a camera that draws into its picture rather than the screen.
  bool drawsToTexture() const { return targetSize.x >= 1 && targetSize.y >= 1; }
  // The picture it draws into (nullptr until it first becomes live, or when drawing to the screen).
  const std::shared_ptr<Texture>& targetTexture() const { return target_; }

  // Width / height of the screen the camera draws to.
  float aspect() const;
  Mat4 projectionMatrix() const;
  void setProjectionMatrix(const Mat4& m);
  void resetProjectionMatrix() { hasCustomProjection_ = false; }
  bool hasCustomProjection() const { return hasCustomProjection_; }
  // World to eye space (z flipped: the camera looks down eye -z).
  Mat4 viewMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // Viewport points run 0..1 from the bottom-left; z is the distance in front of the camera
  // along its forward axis, in world units.
  Vec3 worldToViewportPoint(Vec3 world) const;
  Vec3 worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }
  Vec3 viewportToScreenPoint(Vec3 viewport) const;
  Vec2 screenToViewportPoint(Vec2 screen) const;
  // A point at `viewport.z` in front of the camera.
  Vec3 viewportToWorldPoint(Vec3 viewport) const;
  // The ray from the near plane through a screen point (pixels from the bottom-left).
  Ray screenPointToRay(Vec2 screen) const;
  Ray viewportPointToRay(Vec2 viewport) const;

  // The size it draws at: the screen, or its picture.
  Vec2 screenSize() const;

 protected:
  void onActivated() override;
  void onDeactivated() override;

 private:
  Mat4 customProjection_;
  bool hasCustomProjection_ = false;
  std::shared_ptr<Texture> target_;
};

}  // namespace engine
