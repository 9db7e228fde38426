/*
 * Swaps the descriptor itself, so output that bypasses the stdio stream is caught too; if the
 * scratch file or dup fails, standard error stays as it was.
 */
#include "engine/core/quiet_stderr.h"

#include <unistd.h>

#include "engine/core/log.h"

namespace engine {

QuietStderr::QuietStderr(std::string who) : who_(std::move(who)) {
  std::fflush(stderr);
  scratch_ = std::tmpfile();
  saved_ = scratch_ ? ::dup(STDERR_FILENO) : -1;
  if (saved_ >= 0) ::dup2(::fileno(scratch_), STDERR_FILENO);
}

QuietStderr::~QuietStderr() {
  if (saved_ >= 0) {
    // Text still buffered must reach the scratch file before the descriptor is switched back.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  if (!scratch_) return;
  std::string said;
  std::rewind(scratch_);
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, scratch_)) > 0;) said.append(buf, n);
  std::fclose(scratch_);
  while (!said.empty() && said.back() == '\n') said.pop_back();
  if (!said.empty()) log::debug(who_ + " said:\n" + said);
}

}  // namespace engine
