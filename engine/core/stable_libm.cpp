// The program's own sinf, cosf, tanf, asinf, acosf and atan2f, in place of the C library's for
// every library in the process. The physics library turns each rolling ball with sinf and
// cosf and builds its inertia from that turn; the C libraries of the desktop and the browser
// (and the desktop's on processors with and without fused multiply-add) round those in the
// last bit differently for a few inputs in a thousand, and a ball's spin off by one bit plays
// a different match twenty strokes later. Defined here, the linker and the dynamic loader
// take these before the C library's, so a match plays the same on every machine.
//
// No header of the C library is included: its declarations of these names would clash.
#include "engine/core/stable_math.h"

extern "C" {
float sinf(float x) { return engine::stableSin(x); }
float cosf(float x) { return engine::stableCos(x); }
float tanf(float x) { return engine::stableTan(x); }
float asinf(float x) { return engine::stableAsin(x); }
float acosf(float x) { return engine::stableAcos(x); }
float atan2f(float y, float x) { return engine::stableAtan2(y, x); }
}
