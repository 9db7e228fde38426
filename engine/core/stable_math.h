// Trigonometry that gives the same float on every platform. The C libraries' sinf, cosf,
// tanf, atan2f and hypotf are each accurate to about an ulp, but not the same ulp: the desktop
// build's and the browser build's differ in the last bit for a few inputs in a thousand, and
// a shot's direction off by one bit ends somewhere else after a few cushions. These work in
// double precision with only +, -, *, / and sqrt (which IEEE arithmetic rounds the same
// everywhere) and round once to float: within half an ulp and identical wherever they run.
// Everything that moves a ball or decides a stroke uses them; the drawing may use <cmath>.
#pragma once

namespace engine {

float stableSin(float radians);
float stableCos(float radians);
float stableTan(float radians);
float stableAtan2(float y, float x);
float stableHypot(float x, float y);
float stableAsin(float x);
float stableAcos(float x);

}  // namespace engine
