// The interface toolkit's service: canvases, layout, hit tests, the event system and the
// draw list handed to the renderer.
//
// Events come from the same input the game reads (Services::input()); nothing here consumes
// it. Each frame (frame step 4) processEvents runs the layout, then: a primary pointer
// press goes to the control under the front-most raycast target (looking up from the hit
// element to the nearest control); a release sends pointer up to the pressed control and a
// click when it happens over that same control; while held, the pressed slider follows the
// pointer; a press on a text input focuses it and a press elsewhere ends the editing; typed
// text and keys go to the focused input.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/font.h"

namespace engine {

class Services;
class Registry;
class GameObject;
class Canvas;
class Selectable;
class InputField;
class VerticalLayoutGroup;
struct UiDrawList;

class UiSystem {
 public:
  explicit UiSystem(Services& services);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Frame step 4: layout, pointer hit tests, clicks, drags, toggles and text editing.
  void processEvents();
  // Places the children of every live layout group (outer groups first).
  void layout();

  // Live root canvases in drawing order (sorting order, then hierarchy order). The list is
  // rebuilt on every call in a buffer the system keeps, and holds until the next call.
  const std::vector<Canvas*>& canvases() const;
  // The object of the front-most live raycast-target graphic under the point (screen
  // pixels), skipping subtrees whose groups do not block raycasts; nullptr over nothing.
  GameObject* raycast(Vec2 screenPoint) const;
  // The control that a hit on `object` reaches: the nearest live one on it or above it.
  static Selectable* controlFor(GameObject& object);

  // Text editing focus.
  InputField* focusedInput() const { return focused_; }
  // Moves the focus; the field losing it fires its end-edit event.
  void focus(InputField* field);
  Selectable* pressedControl() const { return pressed_; }

  // Quads for every live image and text of every canvas, in drawing order.
  void buildDrawList(UiDrawList& out);

  FontSet& fonts() { return fonts_; }
  GlyphAtlas& glyphAtlas() { return atlas_; }

 private:
  friend class Canvas;
  friend class Selectable;
  friend class VerticalLayoutGroup;
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  void addLayoutGroup(VerticalLayoutGroup& group);
  void removeLayoutGroup(VerticalLayoutGroup& group);
  // A control going away (deactivated or destroyed) is no longer pressed or focused.
  void forget(Selectable& control);
  bool drawCanvases(UiDrawList& out);

  Services& services_;
  std::vector<Canvas*> canvases_;                 // live Canvas components, in activation order
  std::vector<VerticalLayoutGroup*> liveGroups_;  // live layout groups, in activation order
  // Buffers refilled every frame; clearing keeps their capacity, so a warm frame allocates
  // nothing.
  mutable std::vector<Canvas*> drawOrder_;          // what canvases() hands out
  std::vector<VerticalLayoutGroup*> layoutGroups_;  // layout(): the live groups, outer first
  std::vector<int> depths_;                         // layout(): how deep each of them lies
  std::vector<bool> glyphBatches_;                  // the draw list's batches that use the atlas
  Selectable* pressed_ = nullptr;
  InputField* focused_ = nullptr;
  FontSet fonts_;
  GlyphAtlas atlas_;
};

void registerUiTypes(Registry& registry);

}  // namespace engine
