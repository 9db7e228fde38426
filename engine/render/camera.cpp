/*
 * Turns a camera's settings and transform into matrices, and converts points between world,
 * viewport and screen through them. Projecting and casting rays both use the same view and
 * projection matrices, so a custom projection changes picking as well as drawing. Activation adds
 * the camera to the render scene and, for one with a target size, prepares its picture;
 * deactivation only removes it from the scene.
 */
#include "engine/render/camera.h"

#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/texture.h"
#include "engine/render/render_scene.h"
#include "engine/ui/graphics.h"

namespace engine {

Vec2 Camera::screenSize() const {
  // Whole pixels, at least 1 each way, since drawsToTexture() asks for 1 or more.
  if (drawsToTexture()) return {std::floor(targetSize.x), std::floor(targetSize.y)};
  const Screen& s = services().screen();
  // A screen reported as 0 wide or high counts as 1, so aspect() and screenToViewportPoint() never
  // divide by zero.
  return {static_cast<float>(std::max(s.width, 1)), static_cast<float>(std::max(s.height, 1))};
}

float Camera::aspect() const {
  Vec2 s = screenSize();
  return s.x / s.y;
}

Mat4 Camera::projectionMatrix() const {
  if (hasCustomProjection_) return customProjection_;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return Mat4::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip);
}

void Camera::setProjectionMatrix(const Mat4& m) {
  customProjection_ = m;
  hasCustomProjection_ = true;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Mat4 worldToCamera = Mat4::rotation(t.rotation().inverse()) * Mat4::translation(-t.position());
  return Mat4::scaling({1, 1, -1}) * worldToCamera;
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  Vec4 eye = viewMatrix() * Vec4{world.x, world.y, world.z, 1};
  Vec4 clip = projectionMatrix() * eye;
  // A point level with a perspective camera has w near 0; the floor keeps the division finite.
  float w = std::fabs(clip.w) > kEpsilon ? clip.w : kEpsilon;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -eye.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  Vec2 s = screenSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

Vec2 Camera::screenToViewportPoint(Vec2 p) const {
  Vec2 s = screenSize();
  return {p.x / s.x, p.y / s.y};
}

Ray Camera::viewportPointToRay(Vec2 v) const {
  Mat4 inv = viewProjectionMatrix().inverse();
  // Undoes the 0..1 mapping of worldToViewportPoint(): 0.25 becomes -0.5.
  float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  Vec3 nearPoint = inv.transformPoint({nx, ny, -1});
  Vec3 farPoint = inv.transformPoint({nx, ny, 1});
  return {nearPoint, (farPoint - nearPoint).normalized()};
}

Ray Camera::screenPointToRay(Vec2 p) const { return viewportPointToRay(screenToViewportPoint(p)); }

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  Ray r = viewportPointToRay({v.x, v.y});
  // The ray's direction is not the forward axis off centre: walk to the plane at depth z.
  float along = dot(r.direction, transform().forward());
  float nearDepth = dot(r.origin - transform().position(), transform().forward());
  // With z 10, a near depth of 0.3 and a ray at 60 degrees to forward (along 0.5), it walks 19.4
  // units.
  return r.point(along > kEpsilon ? (v.z - nearDepth) / along : 0.0f);
}

void Camera::onActivated() {
  services().render().add(*this);
  if (!drawsToTexture()) return;
  int w = static_cast<int>(std::min(targetSize.x, 4096.0f)), h = static_cast<int>(std::min(targetSize.y, 4096.0f));
  // A camera activated again at the same size keeps its picture.
  if (!target_ || target_->width() != w || target_->height() != h) {
    // The pixels stay on the GPU; the picture in memory is only its placeholder.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    target_ = std::make_shared<Texture>(w, h, std::move(clear), "camera view " + gameObject().name());
  }
  if (targetImage)
    if (auto* image = targetImage->getComponent<Image>()) image->texture = target_;
}
void Camera::onDeactivated() { services().render().remove(*this); }

}  // namespace engine
