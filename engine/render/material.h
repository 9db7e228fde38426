// Materials shared by name between renderers: changing a shared material's colour or
// picture changes every renderer that uses it (the guide's red and white, the table cloth).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Texture;

class Material {
 public:
  // The picture slots by their names: "_MainTex" for the main picture, "_Detail2" for the
  // detail picture multiplied over it (the table's pattern).
  static constexpr std::string_view kMainSlot = "_MainTex";
  static constexpr std::string_view kDetailSlot = "_Detail2";

  explicit Material(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

  // Sets or clears (nullptr) a picture slot; false for an unknown slot name.
  bool setTexture(std::string_view slot, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> texture(std::string_view slot) const;
  const std::shared_ptr<Texture>& mainTexture() const { return main_; }
  const std::shared_ptr<Texture>& detailTexture() const { return detail_; }

  bool unlit = false;         // colour × pictures only, no light
  bool transparent = false;   // alpha-blended, drawn after the opaque renderers, far to near
  bool doubleSided = false;   // no back-face culling (flat guide pieces seen from below)
  float specular = 0.0f;      // strength of the key light's highlight, 0 = matte
  float shininess = 32.0f;    // Blinn-Phong exponent: larger is a smaller, sharper highlight
  float reflection = 0.0f;    // strength of the fake room reflection and rim on shiny surfaces
  Vec2 uvScale{1, 1};         // main picture repeats
  Vec2 detailUvScale{1, 1};   // detail picture repeats

 private:
  std::string name_;
  Color color_ = Color::white();
  std::shared_ptr<Texture> main_;
  std::shared_ptr<Texture> detail_;
};

}  // namespace engine
