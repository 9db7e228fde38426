#include "game/platform/loading_handler.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Start of each code point in `text`.
std::vector<std::size_t> codePointStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += sequenceLength(static_cast<unsigned char>(text[i])))
    starts.push_back(i);
  return starts;
}

// Control characters (C0, DEL and the C1 range) as visible escapes; a tab or a line break
// becomes a space, since the panel lays the text out itself.
std::string withoutControlCharacters(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\n' || c == '\r') {
      out += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[++i]));
      out += hex;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string shortenedInTheMiddle(const std::string& text, std::size_t keep) {
  const std::vector<std::size_t> starts = codePointStarts(text);
  if (starts.size() <= keep) return text;
  const std::size_t head = keep > 1 ? (keep - 1) / 2 : 0;
  const std::size_t tail = keep > 1 ? keep - 1 - head : 0;
  return text.substr(0, starts[head]) + "\u2026" + text.substr(starts[starts.size() - tail]);
}

std::string loadFailureMessage(const std::vector<std::string>& faults) {
  if (faults.empty()) return "The game could not be loaded.";
  // One fault is read far beyond any box; the panel shortens it further to fit.
  constexpr std::size_t kLongestFault = 600;
  // A word longer than a line (a key of a thousand letters) is cut in its middle, so the
  // words around it, which say what is wrong, stay.
  constexpr std::size_t kLongestWord = 80;
  std::string message;
  const std::string fault = withoutControlCharacters(faults.front());
  for (std::size_t pos = 0; pos <= fault.size();) {
    const std::size_t space = std::min(fault.find(' ', pos), fault.size());
    if (pos > 0) message += ' ';
    message += shortenedInTheMiddle(fault.substr(pos, space - pos), kLongestWord);
    pos = space + 1;
  }
  message = shortenedInTheMiddle(message, kLongestFault);
  if (faults.size() == 2) message += "\n(and 1 more fault)";
  if (faults.size() > 2) message += "\n(and " + std::to_string(faults.size() - 1) + " more faults)";
  return message;
}

void LoadingHandler::registerType(engine::Registry& registry) {
  registry.add<LoadingHandler>("LoadingHandler")
      .setting("loadingScreen", &LoadingHandler::loadingScreen)
      .setting("slider", &LoadingHandler::sliderObject)
      .setting("caption", &LoadingHandler::caption)
      .setting("failurePanel", &LoadingHandler::failurePanel)
      .setting("failureText", &LoadingHandler::failureText)
      .setting("FillSpeed", &LoadingHandler::FillSpeed)
      .op("IncrementProgress", &LoadingHandler::IncrementProgress)
      .op("onClickQuit", &LoadingHandler::onClickQuit)
      .field("targetProgress", &LoadingHandler::targetProgress);
}

void LoadingHandler::start() {
  slider_ = sliderObject ? sliderObject->getComponent<engine::Slider>() : nullptr;
  if (!slider_) engine::log::error("LoadingHandler: the loading bar has no slider");
  // The game scene is read on a worker thread; it takes over only when allowed below.
  operation = world().scenes().loadSceneAsync(1);
  if (operation) operation->allowSceneActivation = false;
  targetProgress = (slider_ ? slider_->value() : 0.0f) + 1.0f;
}

void LoadingHandler::update() {
  if (failureShown_) return;
  if (operation && operation->isDone() && operation->failed()) {
    showLoadFailure(operation->errors());
    return;
  }
  float value = slider_ ? slider_->value() : targetProgress;
  if (value < targetProgress) {
    float step = FillSpeed * world().clock().deltaTime();
    if (slider_ && step > 0.0f) {
      slider_->setValue(value + step);
      // A bar whose range ends short of the target is held at its end: count it as full
      // rather than keep the player on the loading screen for ever.
      if (slider_->value() > value) return;
    } else if (slider_) {
      return;
    }
  }
  if (operation) operation->allowSceneActivation = true;
}

void LoadingHandler::showLoadFailure(const std::vector<std::string>& faults) {
  failureShown_ = true;
  // The faults are in the log already (the scene loader wrote them there).
  if (!world().screen().interactive) {
    world().requestQuit(kLoadFailedExitCode);
    return;
  }
  if (sliderObject) sliderObject->setActive(false);
  if (caption) caption->setActive(false);
  if (failurePanel) failurePanel->setActive(true);
  engine::Text* text = failureText ? failureText->getComponent<engine::Text>() : nullptr;
  if (!text) {
    engine::log::error("LoadingHandler: the failure panel has no text");
    return;
  }
  // The fault is the game's own words, not markup: a "<color=...>" in a file name shows as it is.
  text->richText = false;
  std::string message = loadFailureMessage(faults);
  text->setText(message);
  const float room = engine::resolveRect(*failureText).rect.height;
  // Shorter and shorter, a tenth at a time, until the text fits its box.
  for (std::size_t keep = codePointStarts(message).size(); room > 0 && text->preferredHeight() > room && keep > 1;) {
    keep -= std::max<std::size_t>(1, keep / 10);
    text->setText(shortenedInTheMiddle(message, keep));
  }
}

void LoadingHandler::onClickQuit() { world().requestQuit(kLoadFailedExitCode); }

void LoadingHandler::IncrementProgress(float newProgress) {
  targetProgress = (slider_ ? slider_->value() : 0.0f) + newProgress;
}

}  // namespace game
