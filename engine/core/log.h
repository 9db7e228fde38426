// The engine's log: one declared sink that every message goes through. Tests replace the
// sink to capture errors; the default writes to standard error.
#pragma once

#include <functional>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

void write(Level level, std::string_view message);
inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warn(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

// Replaces the sink (an empty function restores the standard-error sink); returns the old one.
Sink setSink(Sink sink);
// Messages below this level are dropped before they reach the sink (default: Info).
void setMinLevel(Level level);
// Errors written since the program started (or since resetErrorCount).
int errorCount();
void resetErrorCount();

}  // namespace engine::log
