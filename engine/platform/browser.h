// What the browser build adds to the platform: its files live in memory, and the page keeps
// the store's folder in IndexedDB; everywhere else these do nothing.
#pragma once

#include <string>

namespace engine::browser {

// The renderer behind the page's WebGL context ("ANGLE (..., SwiftShader driver)" for a
// software one), which WebGL's own GL_RENDERER hides behind "WebKit WebGL"; "" outside a
// browser or where the page does not tell.
std::string webglRenderer();

// The store was just written: the page copies the folder to IndexedDB now (one copy at a
// time; a write during a copy is copied after it).
void storeWritten();

}  // namespace engine::browser
