/*
 * Carries the value of a field on some behaviour in the scene to a text or a toggle on this
 * element. Registration takes the three names from the scene and queues a check of them; at run
 * time readField resolves them again whenever the element is enabled or OnChangeValue is called.
 * awake has to run first, because it finds the Text or Toggle, and the later calls return at once
 * without it.
 */
#include "game/ui/field_bindings.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

namespace {

// The three settings of a field source. A name that does not resolve is a fault of the
// scene, reported at load with the JSON path of the binding once every component exists.
template <class T>
void addFieldSourceSettings(engine::TypeBuilder<T>& type, bool needsBool) {
  type.setting("targetObject", [](T& b, const engine::SceneValue& v) { v.read(b.targetObject); })
      .setting("targetScript", [](T& b, const engine::SceneValue& v) { v.read(b.targetScript); })
      .setting("targetVariable", [needsBool](T& b, const engine::SceneValue& v) {
        v.read(b.targetVariable);
        // The check is put off because the target's component may not exist yet while settings are
        // being read. The lambda holds b by reference, so the binding must not move before it
        // runs.
        v.later([&b, needsBool](const engine::SceneValue& at) {
          if (!b.targetObject) return at.fail("no targetObject given");
          const engine::TypeInfo* info = at.world().registry().find(b.targetScript);
          if (!info) return at.fail("unknown class '" + b.targetScript + "'");
          engine::Component* c = b.targetObject->getComponent(b.targetScript);
          if (!c) return at.fail(b.targetObject->path() + " has no " + b.targetScript);
          const engine::FieldInfo* f = info->findField(b.targetVariable);
          if (!f) return at.fail("class " + b.targetScript + " has no readable field '" + b.targetVariable + "'");
          // A static field is read without an instance. The value is fetched only to see which
          // type it holds.
          if (needsBool && !std::holds_alternative<bool>(f->get(f->isStatic ? nullptr : c)))
            at.fail("field '" + b.targetVariable + "' of " + b.targetScript + " is not a bool");
        });
      });
}

// Looks the names up and reads the field; nullopt (with an error naming the element) when
// the scene changed under the binding.
std::optional<engine::FieldValue> readField(const engine::Behaviour& self, const FieldSource& source) {
  // The component is looked up on every read and no pointer to it is kept, so one removed since
  // the last read is noticed here.
  engine::Component* c = source.targetObject ? source.targetObject->getComponent(source.targetScript) : nullptr;
  if (!c) {
    engine::log::error(self.gameObject().path() + ": no " + source.targetScript + " to read '" + source.targetVariable +
                       "' from");
    return std::nullopt;
  }
  return self.world().registry().readField(*c, source.targetVariable);
}

}  // namespace

// ---- setTextFromVariable ---------------------------------------------------------------

void setTextFromVariable::registerType(engine::Registry& registry) {
  auto type = registry.add<setTextFromVariable>("setTextFromVariable");
  // Any field type will do, since the value is written out as text.
  addFieldSourceSettings(type, false);
}

void setTextFromVariable::awake() {
  text_ = gameObject().getComponent<engine::Text>();
  if (!text_) engine::log::error("setTextFromVariable on " + gameObject().path() + ": the element has no Text");
}

void setTextFromVariable::onEnable() {
  if (!text_) return;
  // A failed read leaves the text that was there before.
  if (auto value = readField(*this, *this)) text_->setText(engine::fieldValueText(*value));
}

// ---- toggleOnEnabled -------------------------------------------------------------------

void toggleOnEnabled::registerType(engine::Registry& registry) {
  auto type = registry.add<toggleOnEnabled>("toggleOnEnabled");
  type.op("OnChangeValue", &toggleOnEnabled::OnChangeValue);
  addFieldSourceSettings(type, true);
}

void toggleOnEnabled::awake() {
  toggle_ = gameObject().getComponent<engine::Toggle>();
  if (engine::GameObject* bg = gameObject().find("Background")) graphic = bg->getComponent<engine::Image>();
  if (!toggle_) {
    engine::log::error("toggleOnEnabled on " + gameObject().path() + ": the element has no Toggle");
    return;
  }
  // The listener keeps the picture in step with later changes of the toggle; the state it already
  // has raises no event, so the next line applies that directly.
  toggle_->onValueChanged.addListener([this](const bool& on) { showGraphicFor(on); });
  showGraphicFor(toggle_->isOn());
}

void toggleOnEnabled::onEnable() { OnChangeValue(); }

void toggleOnEnabled::OnChangeValue() {
  if (!toggle_) return;
  auto value = readField(*this, *this);
  // std::get would throw on a value that is not a bool, so the type is tested again at each read.
  if (!value || !std::holds_alternative<bool>(*value)) return;
  // Setting the toggle fires its change event only when the state really changes.
  toggle_->setIsOn(std::get<bool>(*value));
  // Needed when the toggle already had the field's value and so no event came.
  showGraphicFor(toggle_->isOn());
}

// Only the Image is switched, so the Background object itself stays active.
void toggleOnEnabled::showGraphicFor(bool on) {
  if (graphic) graphic->setEnabled(!on);
}

}  // namespace game
