// Layout: elements that state a preferred height, and a group that stacks its children
// top to bottom. The event system runs the layout before hit tests and before drawing.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;   // a layout group leaves this element where it is
  float preferredWidth = -1;   // negative: not given
  float preferredHeight = -1;  // negative: not given
};

// Stacks the active children from the top, `spacing` apart, inside the padding.
class VerticalLayoutGroup : public Component {
 public:
  float spacing = 0;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  bool childControlWidth = true;   // children span the width inside the padding
  bool childControlHeight = true;  // children get their preferred height
  // Resize the group itself to the height of its content (when not stretched vertically).
  bool fitHeight = false;

  // Places the children; returns the content's preferred height, padding included.
  float arrange();
  float preferredHeight() const;

  void onActivated() override;  // the interface arranges live groups only
  void onDeactivated() override;
};

// The height an element asks for: its LayoutElement's, else its layout group's content,
// else its text's, else its current height.
float preferredHeightOf(const GameObject& object);

}  // namespace engine
