// Materials shared by name between renderers: changing a shared material's colour or
// picture changes every renderer that uses it (the guide's red and white, the table cloth).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Texture;

class Material {
 public:
  // The picture slots by their names: "_MainTex" for the main picture, "_Detail2" for the
  // detail picture multiplied over it (the table's pattern), "_Nap" for a fine grey texture
  // multiplied over both at its own repeat (the cloth's nap: mid grey leaves it as it is).
  static constexpr std::string_view kMainSlot = "_MainTex";
  static constexpr std::string_view kDetailSlot = "_Detail2";
  static constexpr std::string_view kNapSlot = "_Nap";

  explicit Material(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // Counts the changes of its pictures: a reflection of the room redraws on one (the
  // settings change the cloth), not on a colour (the guide turns red and white as it aims).
  std::uint64_t version() const { return version_; }

  // Sets or clears (nullptr) a picture slot; false for an unknown slot name.
  bool setTexture(std::string_view slot, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> texture(std::string_view slot) const;
  const std::shared_ptr<Texture>& mainTexture() const { return main_; }
  const std::shared_ptr<Texture>& detailTexture() const { return detail_; }
  const std::shared_ptr<Texture>& napTexture() const { return nap_; }

  bool unlit = false;        // colour × pictures only, no light
  bool transparent = false;  // alpha-blended, drawn after the opaque renderers, far to near
  bool doubleSided = false;  // no back-face culling (flat guide pieces seen from below)
  float specular = 0.0f;     // strength of the key light's highlight, 0 = matte
  float shininess = 32.0f;   // Blinn-Phong exponent: larger is a smaller, sharper highlight
  float reflection = 0.0f;   // strength of the fake room reflection and rim on shiny surfaces
  Vec2 uvScale{1, 1};        // main picture repeats
  Vec2 detailUvScale{1, 1};  // detail picture repeats
  Vec2 napUvScale{1, 1};     // nap picture repeats
  bool anisotropic = false;  // sampled with anisotropic filtering where the GPU has it (cloth seen at a slant)
  // Darkening of the upward faces near the edges of a rectangle centred on the world origin,
  // below a height: the cloth where it meets the cushions, not the cushions' tops.
  struct EdgeShade {
    Vec2 halfSize{0, 0};     // half width in x, half length in z (world units)
    float width = 0.5f;      // distance from the edge over which it fades (world units)
    float strength = 0.0f;   // darkening at the edge, 0..1 (0 = none)
    float maxHeight = 0.0f;  // faces above this world height are left alone
    bool operator==(const EdgeShade&) const = default;
  } edgeShade;

 private:
  std::string name_;
  Color color_ = Color::white();
  std::shared_ptr<Texture> main_;
  std::shared_ptr<Texture> detail_;
  std::shared_ptr<Texture> nap_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
