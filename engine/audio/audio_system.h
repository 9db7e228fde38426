// Sound: audio sources play clips through a backend — SDL_mixer on a real device, or the
// null backend that records what was played (tests, --headless, a machine with no sound
// device). Whether a source "is playing" is kept here from the clips' lengths and the
// world's real clock, so it reads the same with either backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Registry;
class AudioClip;

// One play of a clip, as the null backend records it.
struct PlayRecord {
  std::string clip;  // the clip's resource name
  float volume;      // 0..1 after the source's volume and the one-shot scale
  float pan;         // -1 left .. 1 right, relative to the camera
  double time;       // real time of the play, seconds
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const std::shared_ptr<AudioClip>& clip, float volume, float pan, double time) = 0;
  virtual bool isDevice() const = 0;  // false for the null backend
};

class NullAudioBackend : public AudioBackend {
 public:
  void play(const std::shared_ptr<AudioClip>& clip, float volume, float pan, double time) override;
  bool isDevice() const override { return false; }
  // The latest plays, at most kPlaysKept: a headless run, or a machine with no sound device,
  // plays for as long as the program runs (the oldest half goes when the record is full).
  static constexpr std::size_t kPlaysKept = 4096;
  std::vector<PlayRecord> plays;
};

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the sound device through SDL_mixer. With no device the null backend stays in
  // place and this returns false after a warning; that is not an error.
  bool openDevice();
  void closeDevice();
  bool hasDevice() const { return backend_->isDevice(); }
  AudioBackend& backend() { return *backend_; }
  // What the null backend has recorded (empty while a device is open).
  const std::vector<PlayRecord>& recordedPlays() const;
  void clearRecordedPlays();

 private:
  std::unique_ptr<AudioBackend> backend_;
  NullAudioBackend* null_ = nullptr;  // backend_ while no device is open
  std::vector<PlayRecord> none_;
};

// A sound source on an object: plays clips once with overlap; panned by where its object
// stands relative to the main camera.
class AudioSource : public Component {
 public:
  float volume = 1.0f;              // 0..1
  float spatialBlend = 1.0f;        // 0 = centred, 1 = fully panned by position
  std::shared_ptr<AudioClip> clip;  // the default clip for play()

  void setVolume(float v) { volume = clamp01(v); }
  // Plays `clip` once at volume × volumeScale, overlapping anything already playing here.
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void play() { playOneShot(clip); }
  // While any clip this source started is still sounding.
  bool isPlaying() const;
  // Left/right balance of the source's position seen from the main camera, -1..1.
  float pan() const;

 private:
  double playingUntil_ = -1;
};

void registerAudioTypes(Registry& registry);

}  // namespace engine
