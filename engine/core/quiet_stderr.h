// Libraries under SDL (ALSA, libwayland) write their complaints straight to the standard
// error while a device is looked for, a screenful before our one line on a machine without
// one. While a QuietStderr lives, whatever is written to the standard error goes to a
// scratch file instead, and is handed to the log at debug level when it ends. One thread
// only: the whole process's standard error is redirected meanwhile.
#pragma once

#include <cstdio>
#include <string>

namespace engine {

class QuietStderr {
 public:
  // `who` names the talkers in the debug message ("the sound libraries").
  explicit QuietStderr(std::string who);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  std::string who_;
  std::FILE* scratch_ = nullptr;
  int saved_ = -1;  // the real standard error, restored at the end
};

}  // namespace engine
