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
//
// Keyboard and game controller: while keyNavigation is on, Tab (Shift+Tab back) walks the
// controls that can be pressed where they stand (live, interactable, and the front-most under
// their own centre, so a question's buttons are reached and the screen behind it is not), the
// arrows and the d-pad move to the nearest control that way, and Return, Space or the
// controller's A press the focused control as a click would (a text input starts editing, a
// slider takes Left and Right as steps of a tenth). The focused control is outlined while the
// keys are in use; a pointer press hides the outline.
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

  // Keyboard focus (not text editing): the control the navigation keys have reached.
  Selectable* keyFocus() const { return keyFocus_; }
  bool keyFocusShown() const { return keyFocusShown_ && keyFocus_; }
  void setKeyFocus(Selectable* control);
  // The controls the navigation keys can reach now, in hierarchy order.
  std::vector<Selectable*> focusableControls() const;
  // Off while the keys play the game rather than the interface; the focus is dropped.
  void setKeyNavigation(bool on);
  bool keyNavigation() const { return keyNavigation_; }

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
  bool focusable(Selectable& control) const;
  bool navigate();  // true when the keys of this frame moved or pressed through the focus
  void moveFocus(Vec2 direction);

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
  Selectable* keyFocus_ = nullptr;
  bool keyFocusShown_ = false;
  bool keyNavigation_ = true;
  FontSet fonts_;
  GlyphAtlas atlas_;
};

void registerUiTypes(Registry& registry);

}  // namespace engine
