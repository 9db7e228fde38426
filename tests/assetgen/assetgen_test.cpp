// Runs assetgen into a temporary folder and loads what the game loads from it through
// the engine's resource store: every resource path is there, pictures decode at their
// documented size and are not blank, sounds are well-formed clips that sound like their
// names, and the output is the same on every run. Also checks that the build copied the
// source tree's hand-written assets (the scene files) into the build's asset folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/resources.h"

namespace {

namespace fs = std::filesystem;

// Returns a folder that now belongs to the caller, which must delete it. A failed run is recorded
// with EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value; the
// caller goes on and sees the missing files as further failures.
fs::path runGenerator(const std::string& tag, const std::string& extraArgs = "") {
  // The process id keeps two test processes running at once apart, and the tag keeps the runs
  // within one process apart ("main" and "again").
  fs::path dir = fs::temp_directory_path() / ("baize_assetgen_" + tag + "_" + std::to_string(getpid()));
  // Process ids are reused, so a folder left by an interrupted run could have this name. Its stale
  // files would then show up as undocumented ones in the exact file list.
  fs::remove_all(dir);
  // Normal output is dropped, but the error stream is left alone so that the generator's
  // complaints reach the test log.
  std::string cmd = std::string(ASSETGEN_EXE) + " " + dir.string() + " " + extraArgs + " > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return dir;
}

// ---- What the game and the scene expect -------------------------------------------

struct PictureSpec {
  // Resource path without its extension, as the engine's loader takes it; the file list test
  // appends ".png".
  std::string path;
  int width, height;
  float minContrast;  // standard deviation over all channels, in 8-bit levels
};

// Pictures meant to be nearly one colour (plain ball surfaces) only need grain.
constexpr float kGrain = 0.8f, kDesign = 12.0f, kTexture = 3.0f;

// The one list behind three tests: the exact set of files, the size and contrast of each picture,
// and the build's asset folder. A picture added to the generator must be added here too, or the
// file list test reports it as not documented.
std::vector<PictureSpec> expectedPictures() {
  std::vector<PictureSpec> p;
  auto num = [](const std::string& prefix, int n) { return prefix + std::to_string(n); };
  // Numbering differs from set to set: these start at 1, while avatars and cloths start at 0. The
  // bounds are inclusive, so this makes 24 entries and the avatars make 9, the sizes of the arrays
  // that hold them in UiState.
  for (int i = 1; i <= 24; ++i) p.push_back({num("GuiBalls/", i), 128, 128, kDesign});
  for (int i = 0; i <= 8; ++i) p.push_back({num("Avatars/", i), 256, 256, kDesign});
  for (int i = 0; i <= 7; ++i) p.push_back({num("TableTextures/", i), 512, 512, kTexture});
  for (int i = 1; i <= 10; ++i) p.push_back({num("TablePatterns/", i), 512, 512, kTexture});
  for (int i = 1; i <= 15; ++i) {
    p.push_back({num("BallFaces/pool/", i), 256, 128, kDesign});
    // Face 8 has to reach the design contrast of 12 levels; the other fourteen are plain surfaces
    // and pass with 0.8.
    p.push_back({num("BallFaces/uk/", i), 256, 128, i == 8 ? kDesign : kGrain});
  }
  for (int i = 1; i <= 21; ++i) p.push_back({num("BallFaces/snooker/", i), 256, 128, kGrain});
  // Same numbers and size as the plain snooker faces above, but held to the design contrast, so a
  // plain face written here by mistake would fail.
  for (int i = 1; i <= 21; ++i) p.push_back({num("BallFaces/snookerValue/", i), 256, 128, kDesign});
  // The banded set has no faces below 9, so this adds seven files, 9 to 15.
  for (int i = 9; i <= 15; ++i) p.push_back({num("BallFaces/ukBanded/", i), 256, 128, kDesign});
  p.push_back({"BallFaces/cue/0", 256, 128, kGrain});
  p.push_back({"BallFaces/cue/1", 256, 128, kGrain});
  for (int i = 0; i <= 5; ++i) p.push_back({num("Cues/", i), 64, 1024, kDesign});
  for (auto [name, w, h] : std::vector<std::tuple<const char*, int, int>>{{"wood", 512, 512},
                                                                          {"rail", 512, 128},
                                                                          {"diamond", 64, 64},
                                                                          {"pocket", 128, 128},
                                                                          {"pocketRim", 128, 128},
                                                                          {"floor", 512, 512},
                                                                          {"blobShadow", 128, 128},
                                                                          {"nap", 256, 256},
                                                                          {"cueShadow", 64, 256}})
    p.push_back({std::string("Table/") + name, w, h, kTexture});
  for (auto [name, w, h] : std::vector<std::tuple<const char*, int, int>>{{"wall", 512, 512},
                                                                          {"skirting", 256, 64},
                                                                          {"frame", 128, 128},
                                                                          {"lampGlow", 64, 128},
                                                                          {"painting0", 512, 352},
                                                                          {"painting1", 512, 352}})
    p.push_back({std::string("Room/") + name, w, h, kTexture});
  for (auto [name, w, h] : std::vector<std::tuple<const char*, int, int>>{{"button", 256, 96},
                                                                          {"buttonGray", 256, 96},
                                                                          {"buttonRed", 256, 96},
                                                                          {"panel", 256, 256},
                                                                          {"panelLight", 256, 256},
                                                                          {"tabArrow", 64, 40},
                                                                          {"powerMeterBack", 96, 512},
                                                                          {"powerMeterFill", 96, 512},
                                                                          {"spinBall", 256, 256},
                                                                          {"spinThumb", 64, 64},
                                                                          {"iconPause", 128, 128},
                                                                          {"iconPlay", 128, 128},
                                                                          {"iconBack", 128, 128},
                                                                          {"iconCamera", 128, 128},
                                                                          {"iconSpin", 128, 128},
                                                                          {"iconPlaceCue", 128, 128},
                                                                          {"iconSettings", 128, 128},
                                                                          {"iconStats", 128, 128},
                                                                          {"iconRules", 128, 128},
                                                                          {"soundOn", 128, 128},
                                                                          {"soundOff", 128, 128},
                                                                          {"hand", 128, 128},
                                                                          {"star", 64, 64},
                                                                          {"ballInHandRing", 256, 256},
                                                                          {"winnerBadge", 256, 256},
                                                                          {"circle", 128, 128},
                                                                          {"toggleOn", 128, 64},
                                                                          {"toggleOff", 128, 64},
                                                                          {"sliderTrack", 256, 32},
                                                                          {"sliderKnob", 64, 64},
                                                                          {"check", 64, 64},
                                                                          {"groupPlain", 64, 64},
                                                                          {"groupStriped", 64, 64},
                                                                          {"sliderFill", 256, 32},
                                                                          {"iconPlayAgain", 128, 128},
                                                                          {"iconHome", 128, 128},
                                                                          {"notification", 512, 128},
                                                                          {"title", 1024, 256},
                                                                          {"background", 1024, 512},
                                                                          {"icon", 256, 256}})
    p.push_back({std::string("UI/") + name, w, h, kDesign});
  for (int i = 0; i <= 3; ++i) p.push_back({num("GuideTypes/", i), 256, 160, kDesign});
  for (int i = 0; i <= 1; ++i) p.push_back({num("ControlTypes/", i), 256, 160, kDesign});
  return p;
}

// ---- Decoding, through the engine ------------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // Rows are stored top to bottom with four bytes a pixel: in a picture 256 wide, (64, 2) starts
  // at byte (2 * 256 + 64) * 4 = 2304. Nothing checks the bounds, and the pointer is good only
  // while this Picture lives.
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A null texture becomes a 0 x 0 picture with no pixels, which callers detect through
// rgba.empty(). The pixels are copied, so the result doesn't depend on the texture staying loaded.
Picture toPicture(const std::shared_ptr<engine::Texture>& t) {
  Picture p;
  if (t) p.width = t->width(), p.height = t->height(), p.rgba = t->pixels();
  return p;
}

// Standard deviation in one pass, as the root of the mean square less the squared mean. Values
// half 0 and half 200 give sqrt(20000 - 10000) = 100. All four channels go into one pool, so a
// shape on a transparent ground also gains contrast from its alpha.
float contrast(const Picture& p) {
  double sum = 0, sq = 0;
  for (std::uint8_t v : p.rgba) sum += v, sq += double(v) * v;
  double n = static_cast<double>(p.rgba.size());
  // Rounding can push the variance of a flat picture just below zero, and the root would then be
  // NaN. With 0.0 as the first argument, max also turns the 0/0 of an empty picture into 0.
  return static_cast<float>(std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n))));
}

// Walks both pictures by the size of the first, so the second must hold at least as many bytes.
// Alpha counts as a channel: a change of 40 in red alone, over the whole picture, gives 40 / 4 =
// 10. Two empty pictures give NaN, which fails a greater-than check.
float meanDifference(const Picture& a, const Picture& b) {
  double d = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return static_cast<float>(d / a.rgba.size());
}

struct Rgb {
  float r, g, b;
};
// Mean colour of the opaque pixels in a box.
Rgb meanColour(const Picture& p, int x0, int y0, int x1, int y1) {
  // The pixel count is kept as a double beside the sums, so the divisions below need no casts.
  double r = 0, g = 0, b = 0, n = 0;
  // The upper bounds are left out, so 0, 0, 512, 512 covers a whole 512 x 512 picture.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* px = p.at(x, y);
      // Soft edges and see-through parts would mix in colours that don't belong to the surface, so
      // nearly opaque pixels are the ones counted. A box without such pixels yields 0, 0, 0.
      if (px[3] < 250) continue;
      r += px[0], g += px[1], b += px[2], ++n;
    }
  return n > 0 ? Rgb{float(r / n), float(g / n), float(b / n)} : Rgb{0, 0, 0};
}

struct Clip {
  int sampleRate = 0, channels = 0;
  std::vector<float> samples;  // -1..1
  // Counts every sample as one moment in time, which holds for mono clips; the sound test checks
  // that there is one channel. A clip that didn't load has rate 0 and lasts 0 seconds.
  float seconds() const { return sampleRate ? float(samples.size()) / sampleRate : 0.0f; }
};

// A null clip becomes an empty one, which the sound test reports as "does not load".
Clip toClip(const std::shared_ptr<engine::AudioClip>& a) {
  Clip c;
  if (!a) return c;
  c.sampleRate = a->sampleRate(), c.channels = a->channels();
  // Dividing by 32768 maps the lowest 16-bit value to exactly -1, while the highest, 32767, stays
  // just under 1.
  for (std::int16_t v : a->samples()) c.samples.push_back(v / 32768.0f);
  return c;
}

// Root-mean-square level of [from, to) seconds.
float rms(const Clip& c, float from, float to) {
  // Times are cut down to whole samples, so 5 ms at 44100 Hz starts at sample 220. The end is held
  // to the clip's length, and a stretch wholly past the end gives level 0. `from` must not be
  // negative, since it is converted to an unsigned index.
  size_t a = size_t(from * c.sampleRate), z = std::min(c.samples.size(), size_t(to * c.sampleRate));
  double s = 0;
  for (size_t i = a; i < z; ++i) s += double(c.samples[i]) * c.samples[i];
  return z > a ? float(std::sqrt(s / (z - a))) : 0.0f;
}

// Power-weighted mean frequency of a Hann-windowed stretch starting at `from`.
float spectralCentroid(const Clip& c, float from, float seconds) {
  // A plain Fourier sum, whose cost grows with the square of the length: 0.1 s at 44100 Hz is
  // about 4410 samples times 2200 frequencies, near ten million steps. Keep the stretches short.
  size_t a = size_t(from * c.sampleRate);
  // `from` must lie inside the clip: the subtraction is unsigned and would wrap round to a huge
  // length. A stretch that runs past the end is shortened.
  size_t n = std::min(size_t(seconds * c.sampleRate), c.samples.size() - a);
  std::vector<float> x(n);
  // The window fades the stretch to zero at both ends. Without it, the hard cut in the middle of a
  // ringing sound would spread energy over all frequencies and pull the mean away. It needs at
  // least two samples, because of n - 1.
  for (size_t i = 0; i < n; ++i) x[i] = c.samples[a + i] * 0.5f * (1 - std::cos(2 * M_PI * i / (n - 1)));
  double num = 0, den = 0;
  // Starts at 1 so that a constant offset in the samples, which sits at frequency 0, can't drag
  // the mean down. Stops at half the sample rate, above which the spectrum of real samples is a
  // mirror image.
  for (size_t k = 1; k < n / 2; ++k) {
    // `rot` is turned by the fixed step `w` at each sample, which saves a sine and a cosine per
    // step of the inner loop.
    std::complex<double> acc = 0, w = std::polar(1.0, -2 * M_PI * k / n), rot = 1;
    for (size_t i = 0; i < n; ++i, rot *= w) acc += double(x[i]) * rot;
    // Frequencies lie sampleRate / n apart: a stretch of 0.03 s has 1323 samples, so the steps are
    // 33.3 Hz.
    double power = std::norm(acc), freq = double(k) * c.sampleRate / n;
    // Power 3 at 1000 Hz with power 1 at 5000 Hz gives (3000 + 5000) / 4 = 2000 Hz. Silence has no
    // power, and the return below gives 0 for it.
    num += power * freq, den += power;
  }
  return den > 0 ? float(num / den) : 0.0f;
}

// Onsets: 5 ms windows whose level jumps to over twice the one before and is above
// `floor` of the clip's peak window.
int countOnsets(const Clip& c, float from, float floor) {
  const float w = 0.005f;
  float peak = 0;
  // The peak is taken over the whole clip, including the part before `from`, so `floor` is
  // measured against the opening attack even when counting starts after it.
  for (float t = 0; t + w < c.seconds(); t += w) peak = std::max(peak, rms(c, t, t + w));
  int onsets = 0;
  // Starting from the window just before `from` keeps a sound that is already ringing there from
  // counting as an onset. `from` must therefore be at least one window, 5 ms.
  float prev = rms(c, from - w, from);
  for (float t = from; t + w < c.seconds(); t += w) {
    float now = rms(c, t, t + w);
    // With the floor level at 0.01, windows of 0.01, 0.03 and 0.05 give one onset: 0.03 is over
    // twice 0.01, but 0.05 is not over twice 0.03. A slow swell therefore counts for nothing, and
    // the floor keeps out jumps in near silence.
    if (now > 2 * prev && now > floor * peak) ++onsets;
    prev = now;
  }
  return onsets;
}

// ---- The fixture ------------------------------------------------------------------

class AssetgenTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The tests share this one output and must leave
  // it unchanged; the store is opened after the generator has finished writing.
  static void SetUpTestSuite() {
    out_ = new fs::path(runGenerator("main"));
    resources_ = new engine::Resources(out_->string());
  }
  // The store goes before the folder it reads from, and the path is deleted last because removing
  // the folder still needs it.
  static void TearDownTestSuite() {
    delete resources_;
    fs::remove_all(*out_);
    delete out_;
  }
  static Picture picture(const std::string& path) { return toPicture(resources_->loadTexture(path)); }
  static Clip clip(const std::string& path) { return toClip(resources_->loadClip(path)); }
  static fs::path* out_;
  static engine::Resources* resources_;
};
fs::path* AssetgenTest::out_ = nullptr;
engine::Resources* AssetgenTest::resources_ = nullptr;

// Used for the exact file list and for the build's folder. kSounds further down sets the limits
// for the same ten sounds, so a new sound belongs in both lists.
const std::vector<std::string> kSoundPaths = {
    "Sounds/buttonClick", "Sounds/cueballHit0", "Sounds/cueballHit1", "Sounds/ballPocket0", "Sounds/ballPocket1",
    "Sounds/ballPocket2", "Sounds/ballHit0",    "Sounds/ballHit1",    "Sounds/railHit",     "Sounds/harpFlourish06"};

TEST_F(AssetgenTest, WritesExactlyTheDocumentedFiles) {
  std::set<std::string> expected, found;
  for (const auto& p : expectedPictures()) expected.insert(p.path + ".png");
  for (const auto& s : kSoundPaths) expected.insert(s + ".wav");
  // Directories are passed over, and paths are taken relative to the output folder so that they
  // can be compared with the resource names.
  for (const auto& e : fs::recursive_directory_iterator(*out_))
    if (e.is_regular_file()) found.insert(fs::relative(e.path(), *out_).string());
  // Checked both ways: first for files that should be there and are not, then for files nobody
  // listed. EXPECT goes on after a failure, so one run names every difference.
  for (const auto& e : expected) EXPECT_TRUE(found.count(e)) << "missing " << e;
  for (const auto& f : found) EXPECT_TRUE(expected.count(f)) << "not documented: " << f;
}

TEST_F(AssetgenTest, EveryPictureDecodesAtItsSizeAndIsNotBlank) {
  for (const auto& wanted : expectedPictures()) {
    SCOPED_TRACE(wanted.path);
    Picture p = picture(wanted.path);
    // Stops the test here, since size, contrast and colours mean nothing for a picture without
    // pixels.
    ASSERT_FALSE(p.rgba.empty()) << "does not decode";
    EXPECT_EQ(p.width, wanted.width);
    EXPECT_EQ(p.height, wanted.height);
    EXPECT_GE(contrast(p), wanted.minContrast);
    // Two or three flat colours are a fill gone wrong, even when they contrast.
    std::set<std::uint32_t> colours;
    // Stops at 64 different colours, since 8 are enough to pass. Each pixel is packed into one
    // number with its alpha, so shades of transparency count as different colours.
    for (size_t i = 0; i < p.rgba.size() && colours.size() < 64; i += 4)
      colours.insert(p.rgba[i] | p.rgba[i + 1] << 8 | p.rgba[i + 2] << 16 | std::uint32_t(p.rgba[i + 3]) << 24);
    EXPECT_GE(colours.size(), 8u) << "only a few flat colours";
  }
}

// Sets whose members stand for different things must look different from each other.
TEST_F(AssetgenTest, PicturesOfOneSetDifferFromEachOther) {
  struct Set {
    std::string prefix;
    int first, last;
    float minDifference;  // mean absolute difference per channel, 8-bit levels
  };
  // GuiBalls is split in two: a ball from 1 to 15 is not compared with one from 16 to 24, so the
  // two ranges may hold look-alikes. The low limit for GuideTypes allows pictures that share most
  // of their area: 0.3 over 256 x 160 x 4 bytes is 49152 levels, about 193 bytes going from 0 to
  // 255.
  for (const Set& set : std::vector<Set>{{"GuiBalls/", 1, 15, 3.0f},
                                         {"GuiBalls/", 16, 24, 3.0f},
                                         {"Avatars/", 0, 8, 8.0f},
                                         {"TableTextures/", 0, 7, 10.0f},
                                         {"TablePatterns/", 1, 10, 3.0f},
                                         {"Cues/", 0, 5, 8.0f},
                                         {"BallFaces/pool/", 1, 15, 3.0f},
                                         {"GuideTypes/", 0, 3, 0.3f}}) {
    // Loads each picture once and then compares every pair once, 105 pairs for a set of 15.
    std::vector<Picture> pics;
    for (int i = set.first; i <= set.last; ++i) pics.push_back(picture(set.prefix + std::to_string(i)));
    for (size_t a = 0; a < pics.size(); ++a)
      for (size_t b = a + 1; b < pics.size(); ++b)
        EXPECT_GT(meanDifference(pics[a], pics[b]), set.minDifference)
            << set.prefix << (set.first + a) << " vs " << set.prefix << (set.first + b);
  }
}

enum class Hue { Red, Yellow, Green, Brown, Blue, Pink, Black, Gray, Teal, Purple };

// Judges mostly by the ratios between channels, so a colour may be lighter or darker and still
// pass. The hues are not exclusive: (150, 80, 70) passes as both Red and Brown. The answer says
// that a colour is acceptable for `h`, not which hue it is.
bool looksLike(Rgb c, Hue h) {
  float r = c.r, g = c.g, b = c.b, hi = std::max({r, g, b}), lo = std::min({r, g, b});
  switch (h) {
    case Hue::Red:
      return r > 1.8f * g && r > 1.8f * b && r > 100;
    case Hue::Yellow:
      return r > 120 && g > 0.7f * r && b < 0.4f * g;
    case Hue::Green:
      return g > 1.3f * r && g > 1.2f * b;
    case Hue::Brown:
      return r > g && g > b && r < 160 && r > 1.3f * b;
    case Hue::Blue:
      return b > 1.5f * r && b > 1.2f * g;
    case Hue::Pink:
      // Blue above green tells pink from brown and orange, and the floor on green keeps out a deep
      // red.
      return r > 130 && r > 1.3f * g && b > g && g > 60;
    case Hue::Black:
      return hi < 60;
    case Hue::Gray:
      return hi - lo < 20 && hi > 60;
    case Hue::Teal:
      // Asks for green and blue both well above red without comparing them with each other, so it
      // takes in everything from greenish to bluish teal.
      return g > 1.4f * r && b > 1.4f * r;
    case Hue::Purple:
      return r > 1.2f * g && b > 1.2f * g;
  }
  // Reached only by a value outside the enumerators, since each of them returns in the switch.
  return false;
}

TEST_F(AssetgenTest, ClothsFollowTheTableNamesOrder) {
  // GREEN, RED, BLUE, BROWN, GRAY, PEACOCK BLUE, PURPLE, YELLOW
  const Hue hues[8] = {Hue::Green, Hue::Red, Hue::Blue, Hue::Brown, Hue::Gray, Hue::Teal, Hue::Purple, Hue::Yellow};
  for (int i = 0; i < 8; ++i) {
    // Averaging the whole 512 x 512 texture evens out its grain, which leaves the base colour to
    // judge.
    Rgb c = meanColour(picture("TableTextures/" + std::to_string(i)), 0, 0, 512, 512);
    EXPECT_TRUE(looksLike(c, hues[i])) << "TableTextures/" << i << " is " << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(AssetgenTest, SnookerInterfaceBallsFollowTheirValues) {
  // Entry 14 + v is the ball of value v; files are entry + 1.
  const Hue hues[7] = {Hue::Red, Hue::Yellow, Hue::Green, Hue::Brown, Hue::Blue, Hue::Pink, Hue::Black};
  // Value 1 reads file 16 and value 7 reads file 22.
  for (int v = 1; v <= 7; ++v) {
    // A patch on the shaded side, away from the highlight.
    Rgb c = meanColour(picture("GuiBalls/" + std::to_string(15 + v)), 70, 64, 90, 84);
    EXPECT_TRUE(looksLike(c, hues[v - 1])) << "value " << v << " is " << c.r << "," << c.g << "," << c.b;
  }
  EXPECT_TRUE(looksLike(meanColour(picture("GuiBalls/8"), 90, 70, 100, 80), Hue::Black));
  // The empty ring lets the backdrop through in its middle.
  EXPECT_LT(picture("GuiBalls/24").at(64, 61)[3], 128);
}

TEST_F(AssetgenTest, BallFacesPutTheNumberCircleOnPlusZ) {
  // u = 0.5 is the +z side, u = 0.25 the +x side, v = 0 the top; a face is 256 x 128.
  auto luma = [](const std::uint8_t* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; };
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE(n);
    Picture face = picture("BallFaces/pool/" + std::to_string(n));
    // Inside the circle, just above the digits: ivory on every ball.
    EXPECT_GT(luma(face.at(128, 49)), 200);
    // The pole is white on stripes and coloured on solids.
    if (n > 8) {
      // Row 2 is next to the top edge, which closes up into the ball's pole. Balls 9 to 15 are
      // taken as stripes and 1 to 8 as solids.
      EXPECT_GT(luma(face.at(64, 2)), 200);
    } else {
      EXPECT_LT(luma(face.at(64, 2)), 200);
    }
    // On the +x side at the equator there is only the ball's colour.
    EXPECT_LT(luma(face.at(64, 64)), 200);
  }
  Picture plain = picture("BallFaces/uk/3");
  EXPECT_TRUE(looksLike(meanColour(plain, 0, 0, 256, 128), Hue::Red));
  EXPECT_TRUE(looksLike(meanColour(picture("BallFaces/uk/12"), 0, 0, 256, 128), Hue::Yellow));
}

TEST_F(AssetgenTest, PatternsAreLightEnoughToMultiplyOverTheCloth) {
  for (int i = 1; i <= 10; ++i) {
    Picture p = picture("TablePatterns/" + std::to_string(i));
    int darkest = 255;
    double sum = 0;
    // Steps four bytes at a time and reads the first channel alone, so red stands for the
    // brightness of the pattern.
    for (size_t k = 0; k < p.rgba.size(); k += 4) darkest = std::min<int>(darkest, p.rgba[k]), sum += p.rgba[k];
    // Multiplied over the cloth, a mean of 225 keeps 225 / 255 = 88% of its brightness, and the
    // darkest allowed spot, just over 150, keeps about 59%.
    EXPECT_GT(sum / (p.rgba.size() / 4), 225) << i;
    EXPECT_GT(darkest, 150) << i;
  }
}

TEST_F(AssetgenTest, SameBytesOnEveryRunWhateverTheThreads) {
  // The first run used the default number of threads and this one is held to a single thread, so
  // output that depends on the order of work shows up as a difference.
  fs::path again = runGenerator("again", "--threads 1");
  for (const auto& e : fs::recursive_directory_iterator(*out_)) {
    if (!e.is_regular_file()) continue;
    fs::path other = again / fs::relative(e.path(), *out_);
    std::ifstream a(e.path(), std::ios::binary), b(other, std::ios::binary);
    // A file the second run didn't write reads as an empty string and so fails the comparison.
    std::string da((std::istreambuf_iterator<char>(a)), {}), db((std::istreambuf_iterator<char>(b)), {});
    // The check for empty data matters because two unreadable files would otherwise compare as
    // equal.
    EXPECT_TRUE(!da.empty() && da == db) << fs::relative(e.path(), *out_);
  }
  fs::remove_all(again);
}

TEST(AssetgenCommandLine, RefusesUnknownArgumentsAndMissingFonts) {
  EXPECT_NE(std::system((std::string(ASSETGEN_EXE) + " > /dev/null 2>&1").c_str()), 0);
  // A folder is given here, so the unknown option is left as the reason to refuse.
  EXPECT_NE(std::system((std::string(ASSETGEN_EXE) + " /tmp/x --bogus > /dev/null 2>&1").c_str()), 0);
  fs::path dir = fs::temp_directory_path() / ("baize_assetgen_nofont_" + std::to_string(getpid()));
  // The generator may have created its folder before it found the fonts missing, hence the removal
  // afterwards.
  EXPECT_NE(
      std::system((std::string(ASSETGEN_EXE) + " " + dir.string() + " --fonts /nonexistent > /dev/null 2>&1").c_str()),
      0);
  fs::remove_all(dir);
}

// ---- The build's asset folder ----------------------------------------------------

// The build generates into BAIZE_ASSET_DIR and copies the source tree's assets there.
TEST(BuildAssetFolder, HoldsTheGeneratedAssetsAndACopyOfEverySourceAsset) {
  // Reads the folder the build filled, not the temporary output of the fixture. Loading is enough
  // here, as sizes and contents are checked on the fresh output.
  engine::Resources built(BAIZE_ASSET_DIR);
  for (const auto& wanted : expectedPictures()) EXPECT_TRUE(built.loadTexture(wanted.path)) << wanted.path;
  for (const auto& path : kSoundPaths) EXPECT_TRUE(built.loadClip(path)) << path;

  const fs::path source = BAIZE_SOURCE_ASSET_DIR;
  if (!fs::exists(source)) return;  // nothing hand-written yet
  for (const auto& e : fs::recursive_directory_iterator(source)) {
    if (!e.is_regular_file()) continue;
    // The path relative to the source tree is also the resource path in the build's folder, which
    // is how the two copies are matched up. Extra files in the build's folder are no error, since
    // the generated assets live there too.
    std::string rel = fs::relative(e.path(), source).string(), copy, original;
    EXPECT_TRUE(built.readText(rel, copy)) << rel << " was not copied";
    std::ifstream in(e.path(), std::ios::binary);
    // Read in binary mode so that the comparison is byte for byte, line endings included.
    original.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(copy, original) << rel << " differs from the source tree";
  }
}

// ---- Sounds -----------------------------------------------------------------------

struct SoundSpec {
  std::string path;
  float minSeconds, maxSeconds;
  float peakBy;                  // seconds: the loudest 5 ms starts before this
  float centroidLo, centroidHi;  // Hz, over the first `centroidSpan` seconds
  float centroidSpan;
};

// The frequency limits hold for the opening span alone: for a pocket drop, the first 0.06 s must
// stay between 40 and 600 Hz, whatever follows it.
const std::vector<SoundSpec> kSounds = {
    {"Sounds/buttonClick", 0.03f, 0.15f, 0.01f, 1000, 4000, 0.03f},
    {"Sounds/cueballHit0", 0.1f, 0.4f, 0.01f, 400, 2500, 0.05f},
    {"Sounds/cueballHit1", 0.1f, 0.4f, 0.01f, 400, 2500, 0.05f},
    {"Sounds/ballHit0", 0.05f, 0.2f, 0.005f, 2500, 9000, 0.03f},
    {"Sounds/ballHit1", 0.05f, 0.2f, 0.005f, 2500, 9000, 0.03f},
    {"Sounds/railHit", 0.15f, 0.5f, 0.03f, 40, 400, 0.1f},
    {"Sounds/ballPocket0", 0.4f, 1.0f, 0.04f, 40, 600, 0.06f},
    {"Sounds/ballPocket1", 0.4f, 1.0f, 0.04f, 40, 600, 0.06f},
    {"Sounds/ballPocket2", 0.4f, 1.0f, 0.04f, 40, 600, 0.06f},
    {"Sounds/harpFlourish06", 1.5f, 3.0f, 1.0f, 200, 2500, 0.08f},
};

TEST_F(AssetgenTest, SoundsAreMonoClipsWithAnAttackAndADecay) {
  for (const SoundSpec& s : kSounds) {
    SCOPED_TRACE(s.path);
    Clip c = clip(s.path);
    ASSERT_FALSE(c.samples.empty()) << "does not load";
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_GE(c.seconds(), s.minSeconds);
    EXPECT_LE(c.seconds(), s.maxSeconds);

    float peak = 0;
    int atFull = 0, longestRun = 0;
    for (float v : c.samples) {
      peak = std::max(peak, std::abs(v));
      atFull = std::abs(v) > 0.998f ? atFull + 1 : 0;
      longestRun = std::max(longestRun, atFull);
    }
    // A peak of 0.97 leaves about a quarter of a decibel below full scale.
    EXPECT_LT(peak, 0.97f) << "clipped or no headroom";
    EXPECT_GT(peak, 0.3f) << "too quiet";
    EXPECT_EQ(longestRun, 0);
    // Starts and ends at silence, without a click.
    EXPECT_LT(std::abs(c.samples.front()), 0.02f);
    EXPECT_LT(std::abs(c.samples.back()), 0.02f);

    // Envelope: the loudest 5 ms comes early and the end is far quieter.
    float loudest = 0, loudestAt = 0;
    // The strict comparison keeps the earliest of equally loud windows.
    for (float t = 0; t + 0.005f < c.seconds(); t += 0.005f)
      if (float r = rms(c, t, t + 0.005f); r > loudest) loudest = r, loudestAt = t;
    // loudestAt is the start of a window and moves in steps of 5 ms. A limit of 0.005 therefore
    // demands the very first window, and 0.01 allows the first two.
    EXPECT_LT(loudestAt, s.peakBy);
    // The last tenth of the clip must be under a twentieth of the loudest window, about 26 dB
    // down.
    EXPECT_LT(rms(c, c.seconds() * 0.9f, c.seconds()), 0.05f * loudest);

    float centroid = spectralCentroid(c, 0, s.centroidSpan);
    EXPECT_GE(centroid, s.centroidLo);
    EXPECT_LE(centroid, s.centroidHi);
  }
}

TEST_F(AssetgenTest, SoundsHaveTheCharacterOfTheirNames) {
  // A ball click is brighter than the cue's tock, which is brighter than the cushion.
  float click = spectralCentroid(clip("Sounds/ballHit0"), 0, 0.03f);
  float tock = spectralCentroid(clip("Sounds/cueballHit0"), 0, 0.03f);
  float bump = spectralCentroid(clip("Sounds/railHit"), 0, 0.03f);
  // All three are measured over the same 0.03 s so that they compare fairly. Together the two
  // checks put the click at more than three times the cushion's frequency.
  EXPECT_GT(click, 1.5f * tock);
  EXPECT_GT(tock, 2.0f * bump);

  // The two ball clicks and the two strikes are different sounds.
  for (auto [a, b] :
       {std::pair{"Sounds/ballHit0", "Sounds/ballHit1"}, std::pair{"Sounds/cueballHit0", "Sounds/cueballHit1"}}) {
    float ca = spectralCentroid(clip(a), 0, 0.02f), cb = spectralCentroid(clip(b), 0, 0.02f);
    // The gap must exceed 5% of the higher value: 4000 and 3750 Hz differ by 250, more than the
    // 200 required, and pass.
    EXPECT_GT(std::abs(ca - cb), 0.05f * std::max(ca, cb)) << a << " and " << b;
  }

  // A pocket drop is a thud followed by a rattle of separate knocks, each variant its own.
  std::set<int> rattles;
  std::set<size_t> lengths;
  for (int i = 0; i < 3; ++i) {
    Clip c = clip("Sounds/ballPocket" + std::to_string(i));
    // Counting starts at 0.06 s, after the thud, whose loudest window must start before 0.04 s.
    // Knocks count from 2% of the thud's level, as they are much quieter.
    int knocks = countOnsets(c, 0.06f, 0.02f);
    EXPECT_GE(knocks, 2) << i;
    rattles.insert(knocks);
    lengths.insert(c.samples.size());
  }
  // A set drops duplicates, so three entries mean that no two variants have the same length.
  EXPECT_EQ(lengths.size(), 3u);

  // The harp flourish rises: later notes are higher, and it rings for a long time.
  Clip harp = clip("Sounds/harpFlourish06");
  // Compares 0.08 s near the end of the run of notes with the first 0.08 s. The harp's minimum
  // length of 1.5 s in kSounds keeps this stretch and the ones below inside the clip.
  EXPECT_GT(spectralCentroid(harp, 0.62f, 0.08f), 1.5f * spectralCentroid(harp, 0.0f, 0.08f));
  EXPECT_GT(rms(harp, 1.0f, 1.2f), 0.1f * rms(harp, 0.0f, 0.7f));
  // Counting from 0.05 s leaves out an attack at the very start, so three more plucks must follow
  // it.
  EXPECT_GE(countOnsets(harp, 0.05f, 0.05f), 3) << "separate plucks";
}

}  // namespace
