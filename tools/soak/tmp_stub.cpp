/*
 * Both crash entry points ignore their arguments and return 2.
 */
#include "tools/soak/soak.h"
namespace soak {
int runCrash(const CrashOptions&) { return 2; }
int runCrashChild(const std::string&, const std::string&, const std::string&, std::uint64_t) { return 2; }
}  // namespace soak
