// What an interface element shows: opacity groups, pictures and texts.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/font.h"

namespace engine {

class Texture;

// Multiplies the opacity of its subtree and can switch off interaction and hit tests for it.
class CanvasGroup : public Component {
 public:
  float alpha = 1;             // 0..1, multiplied down the tree with enclosing groups
  bool interactable = true;    // false: controls below do not react
  bool blocksRaycasts = true;  // false: nothing below can be hit by the pointer
};

// Opacity of an object as drawn: the product of the alphas of the live groups on it and its
// ancestors.
float groupAlpha(const GameObject& object);
// False when a live group on the object or an ancestor is not interactable.
bool groupsAllowInteraction(const GameObject& object);

// Something drawn in an element's rectangle.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;  // can be hit by the pointer
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  // 2 top, 3 left.
  enum Origin { kOriginBottom = 0, kOriginLeft = 0, kOriginRight = 1, kOriginTop = 2 };

  std::shared_ptr<Texture> texture;  // nullptr: a plain rectangle of `color`
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;      // 0..1, used when type is Filled
  bool fillClockwise = true; // radial fills
  bool preserveAspect = false;  // fit the picture's aspect inside the rectangle
};

class Text : public Graphic {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
  };

  std::string text;
  float fontSize = 14;  // canvas units to the em
  Alignment alignment = Alignment::UpperLeft;
  bool bold = false;
  bool wrap = true;      // break lines at the rectangle's width
  bool richText = true;  // colour tags
  float lineSpacing = 1;

  void setText(std::string value) { text = std::move(value); }
  // Height the text needs at its rectangle's current width (wrapped when `wrap`).
  float preferredHeight() const;
  // Width of its longest line, unwrapped.
  float preferredWidth() const;
  // The lines as laid out in the current rectangle, or wrapped at `wrapWidth`. The layout
  // is kept and handed out again until the text, its colour, font, size, wrapping, line
  // spacing or the width change, so drawing an unchanged text every frame lays nothing out
  // and allocates nothing. The reference holds until this text is next laid out.
  const TextLayout& layout() const;
  const TextLayout& layoutAt(float wrapWidth) const;
  const Font& font() const;
  std::vector<TextRun> runs() const;

 private:
  // What the kept layout was made from.
  struct LaidOut {
    bool valid = false;
    std::string text;
    Color color;
    const Font* font = nullptr;
    float fontSize = 0;
    float wrapWidth = 0;  // 0: not wrapped
    float lineSpacing = 0;
    bool richText = false;
    TextLayout layout;
  };
  mutable LaidOut laidOut_;
};

}  // namespace engine
