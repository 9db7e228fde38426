// The seeded random generator, and resources that are missing or cannot be decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "test_support.h"

using namespace engine;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

// Checks number ranges, seeding, file loading and texture shrinking, mostly against exact expected
// values. The generator tests use fixed seeds, so their results repeat from run to run, and one
// compares a World's generator with a standalone one. The loading tests write small files into a
// temporary folder, ask a Resources rooted there for them, and look at both the returned handle
// and the captured log. The last test needs no folder and builds its textures from pixels in
// memory.
TEST(RandomTest, IntegersFillTheHalfOpenRangeAndFloatsTheClosedOne) {
  Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    seen.insert(v);
  }
  // Each of the five values is expected about 400 times in 2000 draws, so a missing one points to
  // a wrong range, not bad luck.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(r.range(-2, -1), -2);  // one value
  EXPECT_EQ(r.range(5, 5), 5);     // empty ranges give the low end
  EXPECT_EQ(r.range(5, 2), 5);

  // Both start far outside the range, so the first draw replaces them.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    float v = r.range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Spread over the whole range, not bunched at one end.
  EXPECT_LT(lo, -1.49f);
  // The 0.01 margin is 1/400 of a range 4 wide, so about 50 of the 20000 draws should land in it
  // at each end.
  EXPECT_GT(hi, 2.49f);
  EXPECT_EQ(r.range(0.75f, 0.75f), 0.75f);
  for (int i = 0; i < 1000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(RandomTest, TheSameSeedRepeatsTheSequenceAndAnotherSeedDoesNot) {
  // Even steps draw an integer and odd steps a float, so the two overloads are tested on one
  // shared sequence. Integers below 1000 fit a float exactly, so the vectors can be compared for
  // equality.
  auto draw = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) out.push_back(i % 2 ? r.range(0.0f, 100.0f) : static_cast<float>(r.range(0, 1000)));
    return out;
  };
  Random a(7), b(7), c(8);
  auto first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // The generator is 50 draws along by now, and seeding must bring it back to the start with
  // nothing carried over.
  a.seed(7);
  EXPECT_EQ(first, draw(a));
  // The world's one generator starts from the configured seed.
  World w(WorldConfig{"", 7});
  // This also requires that constructing the world uses up no draws.
  EXPECT_EQ(first, draw(w.random()));
}

// A RIFF WAVE file with one format chunk and the given sample bytes.
std::string wav(int format, int channels, int rate, int bits, const std::string& data) {
  // Writes the low n bytes of v, least significant first: le(22050, 2) gives 0x22 0x56.
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  // Two fields are derived, bytes per second and bytes per frame: 22050 Hz, 2 channels and 16 bits
  // give 88200 and 4.
  std::string fmt = le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
                    le(channels * bits / 8, 2) + le(bits, 2);
  std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(data.size(), 4) + data;
  // The RIFF size leaves out its own 8-byte header: 8 sample bytes make a 44-byte body and a
  // 52-byte file.
  return "RIFF" + le(body.size(), 4) + body;
}

class ResourcesTest : public ::testing::Test {
 protected:
  LogCapture logs_;
  TempDir dir_{"res"};
};

TEST_F(ResourcesTest, SoundClipsDecodeFromPcmWav) {
  // Two 16-bit stereo frames, then the same as 8-bit mono.
  const std::string pcm16("\x00\x40\x00\xC0\xFF\x7F\x00\x80", 8);
  // Samples are stored low byte first, so 00 40 is 0x4000 = 16384 and 00 80 is -32768. The
  // explicit lengths keep the zero bytes in the strings.
  dir_.write("Sounds/s16.wav", wav(1, 2, 22050, 16, pcm16));
  dir_.write("Sounds/u8.wav", wav(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)));
  Resources res(dir_.str());
  auto s16 = res.loadClip("Sounds/s16");
  ASSERT_NE(s16, nullptr) << logs_.text();
  EXPECT_EQ(s16->channels(), 2);
  EXPECT_EQ(s16->sampleRate(), 22050);
  EXPECT_EQ(s16->samples(), (std::vector<std::int16_t>{16384, -16384, 32767, -32768}));
  // Length counts frames, not samples: four samples on two channels last 2/22050 s.
  EXPECT_FLOAT_EQ(s16->length(), 2.0f / 22050);
  auto u8 = res.loadClip("Sounds/u8");
  ASSERT_NE(u8, nullptr) << logs_.text();
  // 8-bit samples are unsigned around 128 and are widened by 256: 0x80 becomes 0, 0xFF becomes
  // 32512 and 0x00 becomes -32768.
  EXPECT_EQ(u8->samples(), (std::vector<std::int16_t>{0, 127 << 8, -128 << 8}));
  // Loaded once and shared.
  EXPECT_EQ(res.loadClip("Sounds/s16"), s16);
  EXPECT_EQ(logs_.count(log::Level::Warning), 0) << logs_.text();
}

TEST_F(ResourcesTest, MissingOrUndecodableFilesGiveAnEmptyHandleAndOneWarning) {
  dir_.write("Pics/junk.png", "this is not a picture");
  // The 16 bytes are the PNG signature, a chunk length and the chunk name, so the file ends just
  // before the picture's width.
  dir_.write("Pics/cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  dir_.write("Sounds/junk.wav", "RIFF....WAVEnope");
  dir_.write("Sounds/empty.wav", "");
  // The first 36 bytes are the 12-byte RIFF header and the 24-byte format chunk, which cuts the
  // file right before "data".
  dir_.write("Sounds/nodata.wav", wav(1, 1, 8000, 16, "").substr(0, 36));
  dir_.write("Sounds/adpcm.wav", wav(2, 1, 8000, 4, "abcd"));
  dir_.write("Sounds/zero.wav", wav(1, 0, 8000, 16, "abcd"));
  struct Case {
    const char* path;
    bool picture;
    const char* warning;
  };
  const Case cases[] = {
      {"Pics/none", true, "picture 'Pics/none': cannot read"},
      {"Pics/junk", true, "picture 'Pics/junk': cannot decode"},
      {"Pics/cut", true, "picture 'Pics/cut': cannot decode"},
      {"../outside", true, "picture '../outside': not a path inside the asset folder"},
      {"Sounds/none", false, "sound clip 'Sounds/none': cannot read"},
      {"Sounds/junk", false, "sound clip 'Sounds/junk': cannot decode"},
      {"Sounds/empty", false, "sound clip 'Sounds/empty': cannot decode"},
      {"Sounds/nodata", false, "(no data chunk)"},
      {"Sounds/adpcm", false, "only 8- and 16-bit PCM"},
      {"Sounds/zero", false, "unsupported channel count"},
      {"/etc/passwd", false, "not a path inside the asset folder"},
  };
  Resources res(dir_.str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clearing here ties the count of one warning below to this path alone.
    logs_.clear();
    if (c.picture)
      EXPECT_EQ(res.loadTexture(c.path), nullptr);
    else
      EXPECT_EQ(res.loadClip(c.path), nullptr);
    EXPECT_EQ(logs_.count(log::Level::Warning), 1) << logs_.text();
    EXPECT_TRUE(logs_.contains(c.warning)) << logs_.text();
    // Asking again gives the same empty handle without another warning.
    logs_.clear();
    if (c.picture)
      EXPECT_EQ(res.loadTexture(c.path), nullptr);
    else
      EXPECT_EQ(res.loadClip(c.path), nullptr);
    // No entry of any level is allowed, so a failed load has to be remembered as well as a
    // successful one.
    EXPECT_TRUE(logs_.entries.empty()) << logs_.text();
  }
  EXPECT_EQ(logs_.count(log::Level::Error), 0);
}

TEST_F(ResourcesTest, TextFilesAreReadOnlyFromInsideTheAssetFolder) {
  dir_.write("scenes/a.json", "{}");
  Resources res(dir_.str());
  std::string text;
  EXPECT_TRUE(res.readText("scenes/a.json", text));
  EXPECT_EQ(text, "{}");
  EXPECT_FALSE(res.readText("scenes/none.json", text));
  EXPECT_FALSE(res.readText("../a.json", text));
  // The path starts inside the folder but climbs one level above it, so checking just the
  // beginning would not catch it.
  EXPECT_FALSE(res.readText("scenes/../../a.json", text));
  EXPECT_FALSE(res.readText("", text));
}

}  // namespace

// The mipmap chain made on the CPU: each level halves each side (at least 1) and each
// texel averages what it stands for, rounded to the nearest.
TEST(TextureMipChain, EachLevelAveragesTheTexelsItStandsFor) {
  auto grey = [](std::initializer_list<int> values) {
    std::vector<std::uint8_t> rgba;
    for (int v : values)
      for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<std::uint8_t>(c == 3 ? 255 : v));
    return rgba;
  };
  struct Case {
    int width, height;
    std::vector<std::uint8_t> pixels;
    std::vector<int> chain;  // the red channel of every level after the first, in order
  };
  // In the first case the right block averages 182/4 = 45.5, rounded to 46. The last level is (25
  // + 46)/2 = 35.5, rounded to 36; averaging all eight original pixels would give 35, so each
  // level must be made from the one before.
  const Case cases[] = {
      {4, 2, grey({0, 10, 20, 30, 40, 50, 60, 72}), {25, 46, 36}},  // 2x1, then 1x1
      {3, 1, grey({10, 20, 200}), {15}},                            // the odd last column is left out
      {1, 3, grey({10, 21, 200}), {16}},
      {1, 1, grey({7}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Texture t(c.width, c.height, c.pixels);
    t.buildMipChain();
    std::vector<int> red;
    // The levels lie one after another in a single buffer, four bytes per texel.
    for (std::size_t i = 0; i < t.mipChain().size(); i += 4) {
      red.push_back(t.mipChain()[i]);
      EXPECT_EQ(t.mipChain()[i + 3], 255);
    }
    EXPECT_EQ(red, c.chain);
    // A 1x1 texture is already the smallest level, so building its chain leaves it empty.
    EXPECT_EQ(t.hasMipChain(), !c.chain.empty());
    // Freed with the pixels once uploaded.
    t.releasePixels();
    EXPECT_FALSE(t.hasPixels());
    EXPECT_FALSE(t.hasMipChain());
  }
}
