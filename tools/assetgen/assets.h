// The list of everything assetgen makes. Each generator file adds its jobs; main() runs
// them on a few threads. A job depends only on its own inputs, so the bytes written are
// the same on every run and in any order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

struct PictureJob {
  std::string path;  // resource path without extension, "GuiBalls/3"
  std::function<Image()> draw;
};

struct SoundJob {
  std::string path;                          // "Sounds/railHit"
  std::function<std::vector<float>()> make;  // mono samples at kSampleRate, -1..1
};

constexpr int kSampleRate = 44100;

struct Jobs {
  std::vector<PictureJob> pictures;
  std::vector<SoundJob> sounds;
};

void addBallPictures(Jobs& jobs, const Fonts& fonts);       // balls.cpp
void addTablePictures(Jobs& jobs, const Fonts& fonts);      // table.cpp
void addRoomPictures(Jobs& jobs, const Fonts& fonts);       // room.cpp
void addCuePictures(Jobs& jobs, const Fonts& fonts);        // cues.cpp
void addAvatarPictures(Jobs& jobs, const Fonts& fonts);     // avatars.cpp
void addInterfacePictures(Jobs& jobs, const Fonts& fonts);  // interface.cpp
void addSounds(Jobs& jobs);                                 // sounds.cpp

bool writeWav(const std::vector<float>& samples, const std::string& file);

}  // namespace assetgen
