/*
 * Keeps one process-wide sink, threshold and error count, and passes each message through them in
 * write.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {

void writeStderr(Level level, std::string_view message) {
  static const char* const kNames[] = {"debug", "info", "warning", "error"};
  // The explicit length is needed because a string_view need not end in a null.
  std::fprintf(stderr, "baize %s: %.*s\n", kNames[static_cast<int>(level)],
               static_cast<int>(message.size()), message.data());
}

struct State {
  Sink sink = writeStderr;
  Level minLevel = Level::Info;
  int errors = 0;
};

State& state() {
  // Built on first use, so logging works even from another file's static initialiser.
  static State s;
  return s;
}

}  // namespace

void write(Level level, std::string_view message) {
  State& s = state();
  if (level == Level::Error) ++s.errors;
  if (level < s.minLevel) return;
  s.sink(level, message);
}

Sink setSink(Sink sink) {
  State& s = state();
  Sink old = s.sink;
  s.sink = sink ? std::move(sink) : Sink(writeStderr);
  return old;
}

void setMinLevel(Level level) { state().minLevel = level; }
int errorCount() { return state().errors; }
void resetErrorCount() { state().errors = 0; }

}  // namespace engine::log
