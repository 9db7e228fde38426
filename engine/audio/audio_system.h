// Sound: audio sources play clips through a backend (SDL_mixer, or the null backend that
// records what was played).
#pragma once

namespace engine {

class World;
class Registry;

class AudioSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

 private:
  World& world_;
};

void registerAudioTypes(Registry& registry);

}  // namespace engine
