// Things drawn in the 3D scene: mesh renderers, the lights, the reflection probe and the
// camera's blur.
#pragma once

#include <cstdint>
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
  // A surface that never moves (the cloth, the floor, a wall): the world direction its seen
  // face looks along. Its lamps' light is then baked into a light map over that face and
  // read instead of worked out per pixel; zero (the default) lights it per pixel. Moved or
  // re-lit, it is lit per pixel until its map is baked again.
  Vec3 bakedLight{0, 0, 0};

  // The world radius of the blob shadow.
  float blobRadius() const;

 protected:
  void onActivated() override;
  void onDeactivated() override;
};

// A light. The first live one is the key light (its blobs are the shadows on the cloth), the
// second a fill light; the renderer uses those two. A directional light shines along its
// object's forward axis; a lamp shines from its object's position, and its light falls off
// with the distance from it, axis by axis, so one over a long table can light the cloth
// from end to end while the room around falls dark.
class Light : public Component {
 public:
  enum class Kind { Directional, Lamp };
  Kind kind = Kind::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  // A lamp's light halves at these distances from it along x, y and z (world units); an
  // axis of 0 does not weaken it. Unused by a directional light.
  Vec3 falloff{0, 0, 0};
  // Half the size of a lamp's glowing box round its position (world units): a point lights
  // from the nearest point of it, so a long lamp over a long table lights every ball from
  // above. Zero is a point lamp.
  Vec3 extent{0, 0, 0};
  // Blob shadows fall on the horizontal plane at this world height (the cloth).
  float shadowPlaneHeight = 0.0f;
  float shadowStrength = 0.55f;  // darkness of a blob's centre, 0..1

  // Where a directional light shines: its forward axis; a lamp: straight down.
  Vec3 direction() const { return kind == Kind::Lamp ? Vec3{0, -1, 0} : transform().forward(); }
  // The share of the light that reaches `point`: 1 for a directional light.
  float attenuation(Vec3 point) const;
  // Where a lamp's light comes from for `point`: the nearest point of its glowing box.
  Vec3 sourceFor(Vec3 point) const;

 protected:
  void onActivated() override;
  void onDeactivated() override;
};

// A small cube map of the room drawn once from the object's position (the middle of the
// table, at the height of a ball's centre): shiny materials reflect it. Everything is drawn
// but renderers whose object, or an ancestor, is on one of `excludeLayers` (the balls and
// the cue, which move). It is drawn again when a material of the scene changes (the
// settings change the cloth) and while a picture it shows is still on its way.
class ReflectionProbe : public Component {
 public:
  int size = 128;                   // pixels a side of each of the six faces
  std::uint32_t excludeLayers = 0;  // bit n set: renderers on layer n (or below it) are left out
  float nearClip = 0.3f;
  float farClip = 600.0f;

 protected:
  void onActivated() override;
  void onDeactivated() override;
};

// A full-screen separable Gaussian blur on the camera of the same object, switched by its
// enabled flag (the pause and result screens blur the table behind them).
class BlurEffect : public Component {
 public:
  int downsample = 1;     // each step halves the blurred picture's size (0..3)
  float blurSize = 3.0f;  // spread of the kernel in blurred-picture pixels
  int iterations = 2;     // horizontal + vertical passes
};

}  // namespace engine
