// Resources by path without extension from the asset folder: "GuiBalls/3" is
// <assets>/GuiBalls/3.png as a picture and "Sounds/railHit" <assets>/Sounds/railHit.wav as a
// sound clip. A resource that is missing or cannot be decoded yields an empty handle and
// one warning; the game carries on without it.
#include "engine/platform/resources.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/printable.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

namespace engine {

namespace {

// Resource paths stay inside the asset folder.
bool safeRelativePath(std::string_view p) {
  // Backslashes are refused outright because the loop below splits only on '/', and a leading '/'
  // is refused because it marks an absolute path.
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::size_t pos = 0;
  // The bound includes p.size(), so a path ending in '/' still gets its empty last part and leaves
  // through the break. Only a part that is exactly ".." is refused: "a/../b" fails at its second
  // part, while "a..b/c" passes.
  while (pos <= p.size()) {
    std::size_t slash = p.find('/', pos);
    std::string_view part = p.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return true;
}

bool readFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit of `ss`, not the bad bit of `in`, so it counts as read and
  // gives an empty string. `out` is written only on success.
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// top byte is widened before its shift because a value of 128 or more shifted by 24 does not fit a
// signed int. Bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::string assetDirFor(const std::string& executable, const std::string& buildDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!executable.empty()) {
    // For "/usr/bin/game" this is "/usr/bin/../share/baize", which weakly_canonical() shortens to
    // "/usr/share/baize" when nothing on the way is a symbolic link.
    fs::path installed = fs::path(executable).parent_path() / ".." / "share" / "baize";
    if (fs::is_directory(installed / "scenes", ec)) return fs::weakly_canonical(installed, ec).string();
  }
  return buildDir;
}

std::string defaultAssetDir() {
  std::error_code ec;
  // With `ec` given, a failed read does not throw. It then passes an empty executable on, which
  // makes assetDirFor() fall back to the build folder.
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return assetDirFor(ec ? std::string() : self, BAIZE_ASSET_DIR);
}

Resources::Resources(std::string assetDir) : assetDir_(std::move(assetDir)) {}

std::shared_ptr<Texture> Resources::loadTexture(std::string_view path) {
  // Looked up before the load: the load itself records the path, so afterwards every path would
  // look as if it had been tried.
  const bool tried = textures_.count(path) != 0;
  std::string why;
  std::shared_ptr<Texture> t = loadTextureOrSayWhy(path, why);
  // Misses are remembered, so a missing picture warns once.
  if (!t && !tried) log::warn("picture '" + printable(path) + "': " + printable(why));
  return t;
}

// The outcome is stored either way: a miss becomes a null handle in textures_ with its reason in
// textureMisses_. Later calls answer from the two maps without touching the file.
std::shared_ptr<Texture> Resources::loadTextureOrSayWhy(std::string_view path, std::string& why) {
  // Marked on a cache hit too, so a picture left from an earlier scene survives releaseUnused()
  // when the coming scene asks for it again.
  if (!sinceSceneStart_.contains(path)) sinceSceneStart_.emplace(path);
  auto it = textures_.find(path);
  if (it != textures_.end()) {
    if (!it->second)
      if (auto miss = textureMisses_.find(path); miss != textureMisses_.end()) why = miss->second;
    return it->second;
  }
  std::shared_ptr<Texture> t;
  const std::string file = assetDir_ + "/" + std::string(path) + ".png";
  if (!safeRelativePath(path)) {
    why = "not a path inside the asset folder";
  } else if (!decodePixels_ || measuredOnly(path)) {
    t = measurePng(file, std::string(path), why);
  } else if ((t = decodePng(file, std::string(path), why))) {
    // The mipmaps too, on the CPU (on the loader's worker for a background load): the
    // renderer only uploads.
    t->buildMipChain();
  }
  // The reader captures the full file name by value, so a later setAssetDir() does not redirect
  // it. It decodes the whole picture again at each call and returns an empty vector when that
  // fails.
  if (t)
    t->setReader([file] {
      std::shared_ptr<Texture> d = decodePng(file, {});
      return d ? d->pixels() : std::vector<std::uint8_t>{};
    });
  else
    textureMisses_.emplace(std::string(path), why);
  textures_.emplace(std::string(path), t);
  return t;
}

void Resources::setMeasuredOnly(std::vector<std::string> folders) { measuredOnly_ = std::move(folders); }

bool Resources::measuredOnly(std::string_view path) const {
  // The '/' test keeps the folder "Balls" from matching "Balls2/1"; it matches "Balls/1" but not
  // "Balls" itself. The size test comes first so that the index stays inside `path`.
  for (const std::string& folder : measuredOnly_)
    if (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/') return true;
  return false;
}

void Resources::adopt(std::vector<std::pair<std::string, std::shared_ptr<Texture>>> pictures,
                      std::vector<std::pair<std::string, std::string>> misses) {
  for (auto& [path, texture] : pictures) {
    // The path is copied here, before it is moved into the cache below. It is marked even when the
    // picture is then skipped as already cached.
    sinceSceneStart_.insert(path);
    if (!texture || textures_.count(path)) continue;
    // This must come before the move on the next line, which leaves `texture` empty. A picture
    // that was only measured has nothing to upload and stays out of the queue.
    if (texture->hasPixels()) uploadQueue_.push_back(texture);
    textures_.emplace(std::move(path), std::move(texture));
  }
  for (auto& [path, why] : misses) {
    // A path that is already cached keeps its entry, so a picture loaded here wins over a miss
    // reported from elsewhere.
    if (textures_.count(path)) continue;
    textures_.emplace(path, nullptr);
    textureMisses_.emplace(std::move(path), std::move(why));
  }
}

std::size_t Resources::releaseUnused() {
  std::size_t released = 0;
  // One generic lambda serves both maps. A use count of 1 means that the cache is the last owner;
  // the weak pointers in uploadQueue_ do not count, so a queued picture can be dropped and its
  // queue entry then expires.
  auto drop = [&](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      // A miss (an empty handle) stays, so a missing file still warns once.
      if (it->second && it->second.use_count() == 1 && !sinceSceneStart_.contains(it->first)) {
        // erase() invalidates this iterator and returns the next one, so the loop advances in its
        // two branches instead of in its header.
        it = cache.erase(it);
        ++released;
      } else {
        ++it;
      }
    }
  };
  drop(textures_);
  drop(clips_);
  return released;
}

std::vector<std::string> Resources::picturesIn(std::string_view folder) const {
  std::vector<std::string> out;
  if (!safeRelativePath(folder)) return out;
  std::error_code ec;
  // Subfolders are not entered, and the extension must be exactly ".png". A folder that cannot be
  // opened sets `ec` and gives an empty range, so the result is empty.
  for (const auto& e : std::filesystem::directory_iterator(assetDir_ + "/" + std::string(folder), ec))
    if (e.path().extension() == ".png") out.push_back(std::string(folder) + "/" + e.path().stem().string());
  // Directory order is unspecified. The sort compares text, so "GuiBalls/10" comes before
  // "GuiBalls/2".
  std::sort(out.begin(), out.end());
  return out;
}

bool Resources::hasPicture(std::string_view path) const {
  if (!safeRelativePath(path)) return false;
  std::error_code ec;
  // This tests only that the file exists; a picture that cannot be decoded still counts.
  return std::filesystem::is_regular_file(assetDir_ + "/" + std::string(path) + ".png", ec);
}

std::shared_ptr<AudioClip> Resources::loadClip(std::string_view path) {
  if (!sinceSceneStart_.contains(path)) sinceSceneStart_.emplace(path);
  auto it = clips_.find(path);
  // A stored null is a hit as well, so a clip that failed is neither read nor warned about a
  // second time.
  if (it != clips_.end()) return it->second;
  std::shared_ptr<AudioClip> c;
  if (!safeRelativePath(path))
    log::warn("sound clip '" + printable(path) + "': not a path inside the asset folder");
  else
    c = decodeWav(assetDir_ + "/" + std::string(path) + ".wav", std::string(path));
  clips_.emplace(std::string(path), c);
  return c;
}

// Unlike the picture and clip calls, this one adds no extension, so the caller gives the full file
// name.
bool Resources::readText(std::string_view relativePath, std::string& out) const {
  if (!safeRelativePath(relativePath)) return false;
  return readFile(assetDir_ + "/" + std::string(relativePath), out);
}

namespace {

// A picture's size from the start of its file; false, with `why`, when it is not a PNG
// this reader takes or is larger than a picture may be.
bool pngSize(const unsigned char* head, int length, const std::string& file, int& w, int& h, std::string& why) {
  int channels = 0;
  if (!stbi_info_from_memory(head, length, &w, &h, &channels)) {
    why = "cannot decode " + file + " (" + stbi_failure_reason() + ")";
    return false;
  }
  if (w > Texture::kMaxSide || h > Texture::kMaxSide) {
    why = file + " is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
          std::to_string(Texture::kMaxSide) + " a side a picture may have";
    return false;
  }
  return true;
}

// Turns a loader that reports through `why` into one that logs, which lets decoding and measuring
// share the warning.
template <class Load>
std::shared_ptr<Texture> warnOnFailure(const std::string& name, Load load) {
  std::string why;
  std::shared_ptr<Texture> t = load(why);
  if (!t) log::warn("picture '" + printable(name) + "': " + printable(why));
  return t;
}

}  // namespace

std::shared_ptr<Texture> decodePng(const std::string& file, std::string name, std::string& why) {
  std::string bytes;
  if (!readFile(file, bytes)) {
    why = "cannot read " + file;
    return nullptr;
  }
  const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
  // stb_image takes the length as an int; the cap of 1073741824 bytes keeps the cast in range.
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 30));
  int w = 0, h = 0, channels = 0;
  if (!pngSize(head, length, file, w, h, why)) return nullptr;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
  // and goes unused.
  unsigned char* data = stbi_load_from_memory(head, length, &w, &h, &channels, 4);
  if (!data) {
    why = "cannot decode " + file + " (" + stbi_failure_reason() + ")";
    return nullptr;
  }
  std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  auto t = std::make_shared<Texture>(w, h, std::move(rgba), std::move(name));
  t->setReleasesPixelsAfterUpload(true);
  return t;
}

std::shared_ptr<Texture> decodePng(const std::string& file, std::string name) {
  // The name is moved into the inner call, but the warning is printed after it, so a copy is kept.
  const std::string shown = name;
  return warnOnFailure(shown, [&](std::string& why) { return decodePng(file, std::move(name), why); });
}

std::shared_ptr<Texture> measurePng(const std::string& file, std::string name, std::string& why) {
  // The header is in the first chunk: the signature, then IHDR with the width and height.
  unsigned char head[64] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot read " + file;
    return nullptr;
  }
  // A file shorter than 64 bytes ends the read early, and gcount() then gives the number of bytes
  // that really arrived.
  in.read(reinterpret_cast<char*>(head), sizeof head);
  int w = 0, h = 0;
  if (!pngSize(head, static_cast<int>(in.gcount()), file, w, h, why)) return nullptr;
  auto t = std::make_shared<Texture>(w, h, std::vector<std::uint8_t>{}, std::move(name));
  t->setReleasesPixelsAfterUpload(true);
  return t;
}

std::shared_ptr<Texture> measurePng(const std::string& file, std::string name) {
  const std::string shown = name;
  return warnOnFailure(shown, [&](std::string& why) { return measurePng(file, std::move(name), why); });
}

std::shared_ptr<AudioClip> decodeWav(const std::string& file, std::string name) {
  std::string bytes;
  if (!readFile(file, bytes)) {
    log::warn("sound clip '" + printable(name) + "': cannot read " + printable(file));
    return nullptr;
  }
  auto bad = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    log::warn("sound clip '" + printable(name) + "': cannot decode " + printable(file) + " (" + why + ")");
    return nullptr;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // The 12 bytes are "RIFF", a four-byte size that is not checked, and "WAVE".
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return bad("not a RIFF WAVE file");

  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  // Walk the chunks; each is padded to an even size.
  for (std::size_t pos = 12; pos + 8 <= n;) {
    std::uint32_t size = le32(p + pos + 4);
    const unsigned char* body = p + pos + 8;
    std::size_t avail = n - pos - 8;
    if (std::memcmp(p + pos, "fmt ", 4) == 0) {
      // Both the declared size and the bytes really left must cover the 16 bytes read below. The
      // extensible form needs 26, because its code is at bytes 24 and 25.
      if (size < 16 || avail < 16) return bad("short format chunk");
      format = le16(body);
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = le16(body + 24);  // extensible: sub-format
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      // This points into `bytes`, which lives until the function returns. A later data chunk
      // replaces an earlier one.
      data = body;
      dataSize = std::min<std::size_t>(size, avail);  // a truncated file keeps what it has
    }
    if (size > avail) break;
    // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1u);
  }
  if (!format) return bad("no format chunk");
  if (!data) return bad("no data chunk");
  // The remainder taken at the end divides by `channels`, so zero must be refused here. A rate too
  // large for an int has turned negative in its cast and fails the lower bound.
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return bad("unsupported channel count or rate");

  std::vector<std::int16_t> samples;
  if (format == 1 && bits == 16) {
    samples.resize(dataSize / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(le16(data + 2 * i));
  } else if (format == 1 && bits == 8) {
    samples.resize(dataSize);
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (std::size_t i = 0; i < dataSize; ++i) samples[i] = static_cast<std::int16_t>((data[i] - 128) << 8);
  } else if (format == 3 && bits == 32) {
    samples.resize(dataSize / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      float f;
      std::uint32_t u = le32(data + 4 * i);
      std::memcpy(&f, &u, 4);
      // NaN is the one value unequal to itself; without this test the clamp would turn it into
      // 1.0, full volume. The clamp keeps the conversion below in range: 1.0 gives 32767, -1.0
      // gives -32767 and 0.5 gives 16383.
      f = f != f ? 0.0f : std::max(-1.0f, std::min(1.0f, f));
      samples[i] = static_cast<std::int16_t>(f * 32767.0f);
    }
  } else {
    return bad("only 8- and 16-bit PCM and 32-bit float samples are read (format " + std::to_string(format) + ", " +
               std::to_string(bits) + " bits)");
  }
  // Drops an incomplete last frame: 7 samples in two channels become 6.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return std::make_shared<AudioClip>(rate, channels, std::move(samples), std::move(name));
}

}  // namespace engine
