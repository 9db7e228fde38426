// Sound: audio sources over the null backend (what tests and headless runs hear) and over
// SDL_mixer on SDL's dummy sound driver, which mixes in real time without a speaker; and a
// machine without any sound device.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/platform/world.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone at 22050 samples a second.
void writeTone(const std::string& file, float seconds) {
  const int rate = 22050;
  auto n = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::int16_t> samples(n);
  for (std::uint32_t i = 0; i < n; ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_TRUE(f) << file;
  auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  put32(36 + n * 2);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  std::fwrite("data", 1, 4, f);
  put32(n * 2);
  std::fwrite(samples.data(), 2, n, f);
  std::fclose(f);
}

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("baize-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Sounds");
    writeTone((dir_ / "Sounds" / "railHit.wav").string(), 0.25f);
    writeTone((dir_ / "Sounds" / "ballPocket0.wav").string(), 0.5f);
    world = std::make_unique<World>(WorldConfig{dir_.string(), 1, 1280, 720});
    // The camera at the origin looking along +z: +x is its right.
    GameObject& cam = world->createObject("Main Camera");
    cam.setTag("MainCamera");
    camera = &cam.addComponent<Camera>();
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(dir_);
    unsetenv("SDL_AUDIODRIVER");
  }

  AudioSource& source(const std::string& name, Vec3 at) {
    GameObject& o = world->createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<AudioSource>();
  }
  std::shared_ptr<AudioClip> clip(const char* path) { return world->resources().loadClip(path); }
  void advance(double seconds) { world->clock().beginFrame(seconds); }

  std::filesystem::path dir_;
  std::unique_ptr<World> world;
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(Sound, NullBackendRecordsPlaysWithVolumeAndPanFromTheCamera) {
  ASSERT_FALSE(world->audio().hasDevice());
  auto rail = clip("Sounds/railHit");
  ASSERT_TRUE(rail) << "clips come from the resource store";
  EXPECT_EQ(clip("Sounds/railHit"), rail) << "loaded once and shared";
  EXPECT_NEAR(rail->length(), 0.25f, 1e-3);

  struct Case {
    const char* name;
    Vec3 at;
    float spatialBlend;
    float expectedPan;
  };
  const Case cases[] = {
      {"right", {10, 0, 0}, 1, 1},
      {"left", {-10, 0, 0}, 1, -1},
      {"ahead", {0, 0, 10}, 1, 0},
      {"aheadRight", {10, 0, 10}, 1, std::sqrt(0.5f)},
      {"rightHalfBlend", {10, 0, 0}, 0.5f, 0.5f},
      {"rightUnpanned", {10, 0, 0}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    world->audio().clearRecordedPlays();
    AudioSource& s = source(k.name, k.at);
    s.spatialBlend = k.spatialBlend;
    s.setVolume(0.8f);
    s.playOneShot(rail, 0.5f);
    const auto& plays = world->audio().recordedPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Sounds/railHit");
    EXPECT_NEAR(plays[0].volume, 0.4f, 1e-6);
    EXPECT_NEAR(plays[0].pan, k.expectedPan, 1e-4);
  }

  // The pan follows the camera: turned round, the right-hand source sounds on the left.
  world->audio().clearRecordedPlays();
  camera->transform().setEulerAngles({0, 180, 0});
  source("behind", {10, 0, 0}).playOneShot(rail);
  ASSERT_EQ(world->audio().recordedPlays().size(), 1u);
  EXPECT_NEAR(world->audio().recordedPlays()[0].pan, -1, 1e-4);
  EXPECT_NEAR(world->audio().recordedPlays()[0].volume, 1, 1e-6);
}

TEST_F(Sound, PlaysOverlapAndTheSourceIsPlayingUntilTheLastOneEnds) {
  AudioSource& s = source("cueBall", {0, 0, 5});
  auto rail = clip("Sounds/railHit"), pocket = clip("Sounds/ballPocket0");
  EXPECT_FALSE(s.isPlaying());
  s.playOneShot(pocket);  // 0.5 s
  advance(0.1);
  s.playOneShot(rail);  // 0.25 s, overlapping: both are heard
  s.playOneShot(rail);
  EXPECT_EQ(world->audio().recordedPlays().size(), 3u);
  advance(0.3);  // 0.4 s: the rail hits are over, the pocket still sounds
  EXPECT_TRUE(s.isPlaying());
  advance(0.15);
  EXPECT_FALSE(s.isPlaying());

  // Volume is clamped; an inactive source is silent; no clip is a warning, not a crash.
  s.setVolume(3);
  EXPECT_EQ(s.volume, 1);
  s.setVolume(-1);
  EXPECT_EQ(s.volume, 0);
  world->audio().clearRecordedPlays();
  s.gameObject().setActive(false);
  s.playOneShot(rail);
  EXPECT_TRUE(world->audio().recordedPlays().empty());
  EXPECT_FALSE(s.isPlaying());
  s.gameObject().setActive(true);
  s.playOneShot(nullptr);
  EXPECT_TRUE(world->audio().recordedPlays().empty());
}

// Without a device the record of plays is bounded: the soak found a headless game's memory
// growing by every sound it had played. The latest plays are the ones kept.
TEST_F(Sound, TheRecordOfPlaysKeepsOnlyTheLatest) {
  AudioSource& s = source("cueBall", {0, 0, 5});
  auto rail = clip("Sounds/railHit");
  constexpr int kPlays = 3 * static_cast<int>(NullAudioBackend::kPlaysKept);
  for (int i = 1; i <= kPlays; ++i) s.playOneShot(rail, static_cast<float>(i) / kPlays);
  const auto& plays = world->audio().recordedPlays();
  EXPECT_LE(plays.size(), NullAudioBackend::kPlaysKept);
  EXPECT_GE(plays.size(), NullAudioBackend::kPlaysKept / 2);
  EXPECT_NEAR(plays.back().volume, 1.0f, 1e-6);
  EXPECT_NEAR(plays.front().volume, static_cast<float>(kPlays - plays.size() + 1) / kPlays, 1e-6);
}

TEST_F(Sound, NoSoundDeviceIsNotAnError) {
  for (const char* driver : {"none", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    EXPECT_FALSE(world->audio().openDevice());
    EXPECT_FALSE(world->audio().hasDevice());
    AudioSource& s = source("src", {0, 0, 1});
    s.playOneShot(clip("Sounds/railHit"));
    EXPECT_TRUE(s.isPlaying()) << "the source still keeps its clock";
    EXPECT_FALSE(world->audio().recordedPlays().empty()) << "plays fall back to the null backend";
    world->audio().closeDevice();
  }
}

TEST_F(Sound, MixerPlaysOverlappingClipsOnTheDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(world->audio().openDevice()) << "SDL's dummy driver opens like a real device";
  ASSERT_TRUE(world->audio().hasDevice());
  AudioSource& s = source("src", {10, 0, 0});
  auto rail = clip("Sounds/railHit");
  const int before = Mix_AllocateChannels(-1);
  // More plays at once than the mixer has channels: none is dropped.
  const int plays = before + 4;
  for (int i = 0; i < plays; ++i) s.playOneShot(rail, 0.5f);
  EXPECT_TRUE(world->audio().recordedPlays().empty()) << "the device plays, nothing is recorded";
  EXPECT_EQ(Mix_Playing(-1), plays);
  EXPECT_GT(Mix_AllocateChannels(-1), before);
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
  EXPECT_TRUE(s.isPlaying());
  // The dummy device consumes samples in real time: the clips end after their 0.25 s.
  auto start = std::chrono::steady_clock::now();
  while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Mix_Playing(-1), 0);
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(took, 0.15);
  world->audio().closeDevice();
  EXPECT_FALSE(world->audio().hasDevice());
  // Once closed, plays are recorded again.
  s.playOneShot(rail);
  EXPECT_EQ(world->audio().recordedPlays().size(), 1u);
}
