/*
 * Sends each sound request from a source to the one installed backend, either an SDL_mixer device
 * or an in-memory recorder. The recorder is installed at construction, so there is a backend to
 * call before a device opens and after it closes. Opening or closing a device swaps the owning
 * pointer, and null_ has to change with it because it aliases the recorder only while that is
 * installed. A source works out volume and pan, hands them to the backend with the clip, and
 * tracks the end time itself.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <string>

#include "engine/core/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/quiet_stderr.h"
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/time/clock.h"

namespace engine {

void NullAudioBackend::play(const std::shared_ptr<AudioClip>& clip, float volume, float pan, double time) {
  // Dropping half at once keeps the costly front erase rare: at 4096 records the oldest 2048 go,
  // and the next erase is 2048 plays away.
  if (plays.size() >= kPlaysKept)
    plays.erase(plays.begin(), plays.begin() + static_cast<std::ptrdiff_t>(kPlaysKept / 2));
  plays.push_back({clip->name(), volume, pan, time});
}

namespace {

// SDL_mixer: one chunk per clip, made on first play by handing the mixer a WAV image so it
// converts the clip to the device's format; chunks are freed when the device closes.
class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override {
    // Channels read chunk memory while they sound, so they are halted before any chunk is freed.
    // Clips still alive lose their handle, which makes the next device build a fresh chunk instead
    // of using a freed one.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) {
      if (auto c = clip.lock()) c->backendHandle = nullptr;
      Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(const std::shared_ptr<AudioClip>& clip, float volume, float pan, double) override {
    auto* chunk = static_cast<Mix_Chunk*>(clip->backendHandle);
    if (!chunk) {
      chunk = makeChunk(*clip);
      // The handle stays null after a failed conversion, so the next play of the clip tries again.
      if (!chunk) return;
      clip->backendHandle = chunk;
      // The weak pointer lets a clip die while the backend lives; its chunk then stays allocated
      // until the destructor.
      chunks_.emplace_back(clip, chunk);
    }
    // A free channel gets its volume and balance before it starts, so no sample plays at
    // the last play's settings. Every channel busy: allocate more, so overlapping plays are
    // never dropped.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
      // An argument of -1 only asks for the count. With 16 channels all busy this grows to 32 and
      // uses channel 16, the first new one.
      int count = Mix_AllocateChannels(-1);
      Mix_AllocateChannels(std::max(count * 2, 8));
      channel = count;
    }
    Mix_Volume(channel, static_cast<int>(clamp01(volume) * MIX_MAX_VOLUME + 0.5f));
    float p = clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, while pan 0 leaves
    // both at 255.
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1 - p));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1 + p));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
      log::warn("sound clip \"" + clip->name() + "\" did not play: " + Mix_GetError());
  }
  bool isDevice() const override { return true; }

 private:
  static Mix_Chunk* makeChunk(const AudioClip& clip) {
    const auto& s = clip.samples();
    auto dataBytes = static_cast<Uint32>(s.size() * sizeof(std::int16_t));
    std::vector<Uint8> wav(44 + dataBytes);
    auto put32 = [&](std::size_t at, Uint32 v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](std::size_t at, Uint16 v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data.
    put32(4, 36 + dataBytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<Uint16>(clip.channels()));
    put32(24, static_cast<Uint32>(clip.sampleRate()));
    put32(28, static_cast<Uint32>(clip.sampleRate() * clip.channels() * 2));
    put16(32, static_cast<Uint16>(clip.channels() * 2));
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, dataBytes);
    if (dataBytes) std::memcpy(&wav[44], s.data(), dataBytes);
    // The mixer converts into its own buffer, so `wav` may go at return; the final 1 makes it
    // close the stream too.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) log::warn("sound clip \"" + clip.name() + "\" could not be prepared: " + Mix_GetError());
    return chunk;
  }
  std::vector<std::pair<std::weak_ptr<AudioClip>, Mix_Chunk*>> chunks_;
};

}  // namespace

AudioSystem::AudioSystem() {
  auto null = std::make_unique<NullAudioBackend>();
  null_ = null.get();
  backend_ = std::move(null);
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::openDevice() {
  if (hasDevice()) return true;
  // The reason is carried out of the block because a warning written inside it would be silenced
  // with the rest of standard error.
  std::string failure;
  {
    // ALSA above all writes a screenful to the terminal on a machine with no sound card.
    QuietStderr quiet("the sound libraries");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = SDL_GetError();
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      failure = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!failure.empty()) {
    log::warn("no sound device, playing without sound (" + failure + ")");
    return false;
  }
  Mix_AllocateChannels(16);
  backend_ = std::make_unique<MixerBackend>();
  // The assignment above destroyed the recorder and its plays, so this pointer would dangle.
  null_ = nullptr;
  return true;
}

void AudioSystem::closeDevice() {
  if (!hasDevice()) return;
  auto null = std::make_unique<NullAudioBackend>();
  null_ = null.get();
  backend_ = std::move(null);
}

const std::vector<PlayRecord>& AudioSystem::recordedPlays() const { return null_ ? null_->plays : none_; }

void AudioSystem::clearRecordedPlays() {
  if (null_) null_->plays.clear();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) {
    log::warn("sound source on \"" + gameObject().path() + "\" was asked to play no clip");
    return;
  }
  // A source on an inactive object stays silent, as a switched-off speaker would.
  if (!isActiveAndEnabled()) return;
  double now = services().clock().realTime();
  services().audio().backend().play(c, clamp01(volume * volumeScale), pan(), now);
  // The later end wins: a 3 s clip started at 10 ends at 13, and a 1 s clip started at 11 leaves
  // that unchanged.
  playingUntil_ = std::max(playingUntil_, now + static_cast<double>(c->length()));
}

bool AudioSource::isPlaying() const { return services().clock().realTime() < playingUntil_; }

float AudioSource::pan() const {
  Camera* cam = services().render().mainCamera();
  if (!cam || spatialBlend <= 0) return 0.0f;
  Vec3 toSource = transform().position() - cam->transform().position();
  float d = toSource.length();
  if (d < kEpsilon) return 0.0f;
  // Dividing by distance leaves only direction: a source 3 right and 4 ahead is 5 away and pans
  // 0.6, or 0.3 at a blend of 0.5.
  return clamp(dot(toSource, cam->transform().right()) / d, -1.0f, 1.0f) * clamp01(spatialBlend);
}

void registerAudioTypes(Registry& registry) {
  registry.add<AudioSource>("AudioSource")
      .setting("volume", &AudioSource::volume)
      .setting("spatialBlend", &AudioSource::spatialBlend)
      .setting("clip", &AudioSource::clip);
}

}  // namespace engine
