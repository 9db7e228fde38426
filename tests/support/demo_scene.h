// A small scene for the window tests and the render benchmark: balls on a cloth inside
// wooden rails under one key light, with a title text and a button drawn over it. Built in
// code with procedural pictures, so it needs no asset folder.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class World;
class GameObject;
class Camera;
class Light;
class BlurEffect;
class MeshRenderer;
class DemoGlyphAtlas;
class Texture;

struct DemoScene {
  static constexpr float kClothTop = 13.45f;   // the cloth's surface height
  static constexpr float kBallY = 13.95f;      // a resting ball's centre
  static constexpr float kClothHalfX = 11.5f;  // play area half width
  static constexpr float kClothHalfZ = 24.3f;  // play area half length

  Camera* camera = nullptr;
  Light* light = nullptr;
  BlurEffect* blur = nullptr;
  MeshRenderer* cloth = nullptr;
  std::vector<MeshRenderer*> balls;
  // Screen rectangles (pixels from the bottom-left) of the title text and the button.
  Rect textRect;
  Rect buttonRect;
};

// Builds the scene into `world` with `ballCount` balls (at most 22) racked near the far end
// and the cue ball in front, and draws the title and button into the render overlay with
// `atlas` (kept by the caller). The camera looks down the table from behind the cue ball.
DemoScene buildDemoScene(World& world, DemoGlyphAtlas& atlas, int ballCount = 16);

// Procedural pictures: an equirectangular ball face (number disc front and back, a white
// band for stripes), a cloth with a faint weave, and a wood grain.
std::shared_ptr<Texture> makeBallTexture(Color color, bool stripe, int size = 256);
std::shared_ptr<Texture> makeClothTexture(Color color, int size = 256);
std::shared_ptr<Texture> makeWoodTexture(int size = 256);

struct UiDrawList;

// Appends an untextured rectangle of `color` (two triangles, corners from the top left) to
// `list`; the caller adds the batch that draws it.
void addQuad(UiDrawList& list, Rect r, Color color);

// Redraws the demo's title and button into the world's render overlay for the current
// screen size (call after a resize).
void drawDemoOverlay(World& world, DemoGlyphAtlas& atlas, DemoScene& scene);

}  // namespace engine
