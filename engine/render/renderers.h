// Things drawn in the 3D scene: mesh renderers, the key light and the camera's blur.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Mesh;
class Material;

// Draws a mesh with a (usually shared) material at its object's placement while live.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> sharedMaterial;
  bool castShadow = false;    // draws a soft blob shadow on the light's shadow plane
  float shadowRadius = 0.0f;  // blob radius in world units; 0 = the mesh's bounding radius × scale

  // The world radius of the blob shadow.
  float blobRadius() const;

 protected:
  void onActivated() override;
  void onDeactivated() override;
};

// The directional key light: shines along its object's forward axis.
class Light : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  // Blob shadows fall on the horizontal plane at this world height (the cloth).
  float shadowPlaneHeight = 0.0f;
  float shadowStrength = 0.55f;  // darkness of a blob's centre, 0..1

  Vec3 direction() const { return transform().forward(); }

 protected:
  void onActivated() override;
  void onDeactivated() override;
};

// A full-screen separable Gaussian blur on the camera of the same object, switched by its
// enabled flag (the pause and result screens blur the table behind them).
class BlurEffect : public Component {
 public:
  int downsample = 1;      // each step halves the blurred picture's size (0..3)
  float blurSize = 3.0f;   // spread of the kernel in blurred-picture pixels
  int iterations = 2;      // horizontal + vertical passes
};

}  // namespace engine
