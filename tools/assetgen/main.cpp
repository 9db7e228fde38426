// assetgen: draws every picture and synthesises every sound of Baize into a folder,
// with resource paths as file paths (<out>/GuiBalls/1.png, <out>/Sounds/railHit.wav).
//
//   assetgen <out-dir> [--fonts <dir>] [--threads <n>] [--timings]
#include <stb/stb_image_write.h>  // declarations only; canvas.cpp builds it

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tools/assetgen/assets.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string out, fontDir = BAIZE_FONT_DIR;
  unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  bool timings = false;  // print how long each file took (to find slow generators)
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--fonts" && i + 1 < argc) {
      fontDir = argv[++i];
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (arg == "--timings") {
      timings = true;
    } else if (out.empty() && !arg.starts_with("--")) {
      out = arg;
    } else {
      std::fprintf(stderr, "assetgen: unknown argument '%s'\n", arg.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: assetgen <out-dir> [--fonts <dir>] [--threads <n>] [--timings]\n");
    return 2;
  }

  auto start = std::chrono::steady_clock::now();
  assetgen::Fonts fonts;
  for (auto [font, name] :
       {std::pair{&fonts.bold, "DejaVuSans-Bold.ttf"}, std::pair{&fonts.regular, "DejaVuSans.ttf"}}) {
    std::string file = fontDir + "/" + name;
    if (!font->load(file)) {
      std::fprintf(stderr, "assetgen: cannot load font %s\n", file.c_str());
      return 1;
    }
  }

  // stb's deflate at its default effort spends most of the run on noisy textures for a
  // few percent of size; set once here, before any worker starts.
  stbi_write_png_compression_level = 5;

  assetgen::Jobs jobs;
  assetgen::addBallPictures(jobs, fonts);
  assetgen::addTablePictures(jobs, fonts);
  assetgen::addRoomPictures(jobs, fonts);
  assetgen::addCuePictures(jobs, fonts);
  assetgen::addAvatarPictures(jobs, fonts);
  assetgen::addInterfacePictures(jobs, fonts);
  assetgen::addSounds(jobs);

  // Folders first, so the workers only write files.
  std::error_code ec;
  for (const auto& j : jobs.pictures) fs::create_directories(fs::path(out) / fs::path(j.path).parent_path(), ec);
  for (const auto& j : jobs.sounds) fs::create_directories(fs::path(out) / fs::path(j.path).parent_path(), ec);

  size_t total = jobs.pictures.size() + jobs.sounds.size();
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  std::mutex logMutex;
  auto worker = [&] {
    for (size_t i; (i = next++) < total;) {
      auto jobStart = std::chrono::steady_clock::now();
      bool ok;
      std::string file;
      if (i < jobs.pictures.size()) {
        const auto& job = jobs.pictures[i];
        file = (fs::path(out) / (job.path + ".png")).string();
        ok = assetgen::writePng(job.draw(), file);
      } else {
        const auto& job = jobs.sounds[i - jobs.pictures.size()];
        file = (fs::path(out) / (job.path + ".wav")).string();
        ok = assetgen::writeWav(job.make(), file);
      }
      if (timings) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - jobStart).count();
        std::lock_guard lock(logMutex);
        std::printf("%8.1f ms  %s\n", ms, file.c_str());
      }
      if (!ok) {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        ++failures;
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu pictures and %zu sounds in %s (%.2f s)\n", jobs.pictures.size(), jobs.sounds.size(),
              out.c_str(), seconds);
  return failures == 0 ? 0 : 1;
}
