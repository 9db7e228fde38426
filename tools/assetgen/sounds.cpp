// The ten sound clips, synthesised: struck modes for the cue and the balls, a low bump
// for the cushion, a thud and a rattle for the pockets, a tick for buttons and a plucked
// (Karplus-Strong) harp arpeggio for a win. 16-bit PCM mono at 44100 Hz.
#include <fstream>

#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

using Samples = std::vector<float>;

Samples silence(float seconds) { return Samples(static_cast<size_t>(seconds * kSampleRate), 0.0f); }

// A struck resonance: a sine that starts at `start` seconds and dies away with time
// constant `decay`; `glide` bends its pitch down by that fraction over the first 50 ms.
void addMode(Samples& s, float start, float freq, float amp, float decay, float glide = 0.0f, float phase = 0.0f) {
  size_t first = static_cast<size_t>(start * kSampleRate);
  double ph = phase;
  for (size_t i = first; i < s.size(); ++i) {
    float t = static_cast<float>(i - first) / kSampleRate;
    float env = std::exp(-t / decay);
    if (env < 1e-4f) break;
    float f = freq * (1.0f - glide * std::exp(-t / 0.05f)) / (1.0f - glide);
    ph += 2 * kPi * f / kSampleRate;
    s[i] += amp * env * static_cast<float>(std::sin(ph));
  }
}

// A burst of noise through a one-pole low-pass (cutoff in Hz; 0 = none) and an optional
// one-pole high-pass, dying away with time constant `decay`.
void addNoise(Samples& s, Rng& rng, float start, float amp, float decay, float lowCut, float highCut = 0.0f) {
  size_t first = static_cast<size_t>(start * kSampleRate);
  float a = lowCut > 0 ? 1.0f - std::exp(-2 * kPi * lowCut / kSampleRate) : 1.0f;
  float hpA = highCut > 0 ? std::exp(-2 * kPi * highCut / kSampleRate) : 0.0f;
  float lp = 0, hpIn = 0, hpOut = 0;
  for (size_t i = first; i < s.size(); ++i) {
    float t = static_cast<float>(i - first) / kSampleRate;
    float env = std::exp(-t / decay);
    if (env < 1e-4f) break;
    lp += a * (rng.range(-1, 1) - lp);
    float out = lp;
    if (highCut > 0) {
      hpOut = hpA * (hpOut + lp - hpIn);
      hpIn = lp;
      out = hpOut;
    }
    s[i] += amp * env * out;
  }
}

// Scales to the given peak and smooths the first samples and the tail so the clip starts
// and ends at silence without a click.
Samples finish(Samples s, float peak, float attack = 0.0004f) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top > 0)
    for (float& v : s) v *= peak / top;
  size_t in = static_cast<size_t>(attack * kSampleRate), out = std::min(s.size(), size_t{441});
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<float>(i) / in;
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
  return s;
}

// The leather tip meets the cue ball: a short woody tock with a sharp front.
Samples cueStrike(int variant) {
  Rng rng(7100 + variant);
  float k = variant == 0 ? 1.0f : 1.09f;
  Samples s = silence(variant == 0 ? 0.22f : 0.26f);
  addNoise(s, rng, 0.0f, 0.9f, 0.0016f, 3500.0f);
  addMode(s, 0.0f, 520 * k, 0.55f, 0.030f, 0.04f);
  addMode(s, 0.0f, 1180 * k, 0.45f, 0.018f, 0.02f);
  addMode(s, 0.0f, 2350 * k, 0.25f, 0.009f);
  addMode(s, 0.0f, 3720 * k, 0.12f, 0.005f);
  addMode(s, 0.0f, 210 * k, 0.25f, 0.035f, 0.1f);
  return finish(s, variant == 0 ? 0.85f : 0.9f);
}

// Two phenolic balls: a bright, very short click.
Samples ballClick(int variant) {
  Rng rng(7200 + variant);
  float k = variant == 0 ? 1.0f : 1.13f;
  float d = variant == 0 ? 1.0f : 0.75f;
  Samples s = silence(variant == 0 ? 0.12f : 0.10f);
  addNoise(s, rng, 0.0f, 0.6f, 0.0006f, 0.0f, 2500.0f);
  addMode(s, 0.0f, 3950 * k, 0.6f, 0.010f * d);
  addMode(s, 0.0f, 6150 * k, 0.4f, 0.006f * d, 0.0f, 1.0f);
  addMode(s, 0.0f, 8300 * k, 0.25f, 0.004f * d, 0.0f, 2.0f);
  addMode(s, 0.0f, 2480 * k, 0.3f, 0.013f * d);
  if (variant == 1) addMode(s, 0.0f, 5200, 0.2f, 0.005f);  // a second, harder resonance
  return finish(s, 0.88f);
}

// A ball into the cushion rubber: a dull low bump.
Samples cushionThud() {
  Rng rng(7300);
  Samples s = silence(0.30f);
  addMode(s, 0.0f, 92, 0.9f, 0.060f, 0.35f);
  addMode(s, 0.0f, 205, 0.35f, 0.035f, 0.2f);
  addMode(s, 0.0f, 410, 0.12f, 0.015f);
  addNoise(s, rng, 0.0f, 0.7f, 0.018f, 380.0f);
  return finish(s, 0.85f, 0.002f);
}

// A ball dropping into a leather-lined net pocket: a thud, then a short rattle of the
// ball settling against the liner and the balls already there.
Samples pocketDrop(int variant) {
  Rng rng(7400 + variant);
  const float lengths[3] = {0.62f, 0.75f, 0.55f};
  Samples s = silence(lengths[variant]);
  addMode(s, 0.0f, 118 + 14 * variant, 0.9f, 0.075f, 0.3f);
  addMode(s, 0.0f, 260 + 20 * variant, 0.35f, 0.04f, 0.15f);
  addNoise(s, rng, 0.0f, 0.6f, 0.03f, 520.0f);
  // The rattle: a few knocks, each softer, at uneven gaps.
  const int knocks[3] = {5, 7, 4};
  float t = 0.07f + 0.015f * variant, amp = 0.45f;
  for (int i = 0; i < knocks[variant]; ++i) {
    float f = rng.range(1500, 3200);
    addMode(s, t, f, amp, 0.006f);
    addMode(s, t, f * 1.57f, amp * 0.4f, 0.004f);
    addMode(s, t, rng.range(300, 500), amp * 0.6f, 0.012f);
    addNoise(s, rng, t, amp * 0.3f, 0.002f, 4000.0f);
    t += rng.range(0.035f, 0.085f);
    amp *= rng.range(0.55f, 0.8f);
  }
  // The ball rolling round the net.
  addNoise(s, rng, 0.05f, 0.05f, 0.12f, 300.0f);
  return finish(s, 0.85f, 0.001f);
}

// A soft interface tick.
Samples buttonTick() {
  Rng rng(7500);
  Samples s = silence(0.06f);
  addMode(s, 0.0f, 1750, 0.6f, 0.006f);
  addMode(s, 0.0f, 3500, 0.25f, 0.003f);
  addNoise(s, rng, 0.0f, 0.15f, 0.001f, 6000.0f);
  return finish(s, 0.45f, 0.0008f);
}

// A rising arpeggio of plucked strings (Karplus-Strong), left to ring out. Each pluck
// has a quick drop after its attack, as a finger leaves a harp string, so every note of
// the run stands out over the ones still ringing.
Samples harpFlourish() {
  Rng rng(7600);
  Samples s = silence(2.6f);
  // C major arpeggio from C4 over two octaves and a third.
  const int notes[] = {60, 64, 67, 72, 76, 79, 84, 88};
  float onset = 0.0f;
  for (int note : notes) {
    float freq = 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
    // The averaging in the loop delays by half a sample more than the line is long.
    size_t period = static_cast<size_t>(std::lround(kSampleRate / freq - 0.5f));
    std::vector<float> line(period);
    // The pluck: a noise burst low-passed a few harmonics above the note (a finger, not a
    // pick), centred so the string carries no offset.
    float soft = 1.0f - std::exp(-2 * kPi * 4 * freq / kSampleRate), lp = 0, mean = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (float& v : line) lp += soft * (rng.range(-1, 1) - lp), v = lp;
    for (float v : line) mean += v / period;
    for (float& v : line) v -= mean;
    float loss = 0.9975f - 0.0003f * (note - 60) / 4.0f;
    size_t first = static_cast<size_t>(onset * kSampleRate);
    for (size_t i = first, k = 0; i < s.size(); ++i, k = (k + 1) % period) {
      float t = static_cast<float>(i - first) / kSampleRate;
      float cur = line[k];
      line[k] = loss * 0.5f * (cur + line[(k + 1) % period]);
      // A 2 ms rise keeps the start of each note from clicking.
      float rise = std::min(1.0f, t / 0.002f);
      s[i] += cur * rise * (0.3f + 0.7f * std::exp(-t / 0.025f));
    }
    onset += 0.09f;
  }
  // Fade the last half second so the ring dies to nothing.
  size_t fade = static_cast<size_t>(0.6f * kSampleRate);
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= std::pow(static_cast<float>(i) / fade, 1.5f);
  return finish(s, 0.8f, 0.0005f);
}

}  // namespace

bool writeWav(const std::vector<float>& samples, const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](std::uint32_t v) {
    char b[4] = {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char((v >> 24) & 255)};
    out.write(b, 4);
  };
  auto u16 = [&](std::uint16_t v) {
    char b[2] = {char(v & 255), char((v >> 8) & 255)};
    out.write(b, 2);
  };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float v : samples)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
  return static_cast<bool>(out);
}

void addSounds(Jobs& jobs) {
  jobs.sounds.push_back({"Sounds/buttonClick", buttonTick});
  jobs.sounds.push_back({"Sounds/cueballHit0", [] { return cueStrike(0); }});
  jobs.sounds.push_back({"Sounds/cueballHit1", [] { return cueStrike(1); }});
  for (int i = 0; i < 3; ++i)
    jobs.sounds.push_back({"Sounds/ballPocket" + std::to_string(i), [i] { return pocketDrop(i); }});
  jobs.sounds.push_back({"Sounds/ballHit0", [] { return ballClick(0); }});
  jobs.sounds.push_back({"Sounds/ballHit1", [] { return ballClick(1); }});
  jobs.sounds.push_back({"Sounds/railHit", cushionThud});
  jobs.sounds.push_back({"Sounds/harpFlourish06", harpFlourish});
}

}  // namespace assetgen
