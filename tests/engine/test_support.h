// Small helpers shared by the engine tests: a scratch folder and a log capture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine::testing {

// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  explicit TempDir(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / ("baize_" + what + "_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes a file under the folder, making its parent folders.
  void write(const std::string& relative, const std::string& bytes) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

// Collects every log message while it lives (nothing reaches standard error).
class LogCapture {
 public:
  struct Entry {
    log::Level level;
    std::string text;
  };
  LogCapture() {
    old_ = log::setSink([this](log::Level l, std::string_view m) { entries.push_back({l, std::string(m)}); });
  }
  ~LogCapture() { log::setSink(old_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int count(log::Level level) const {
    int n = 0;
    for (const Entry& e : entries) n += e.level == level;
    return n;
  }
  // Every message of at least `level`, one a line.
  std::string text(log::Level level = log::Level::Debug) const {
    std::string s;
    for (const Entry& e : entries)
      if (e.level >= level) s += e.text + "\n";
    return s;
  }
  bool contains(std::string_view needle) const { return text().find(needle) != std::string::npos; }
  void clear() { entries.clear(); }

  std::vector<Entry> entries;

 private:
  log::Sink old_;
};

}  // namespace engine::testing
