// What the game knows of the device: screen size, sleep time-out, version, quitting.
#pragma once

namespace engine {

struct Screen {
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  int sleepTimeout = kSystemSetting;
  bool interactive = true;  // someone sees the screen and can answer it (false: a headless run)
};

}  // namespace engine
