// What the browser build adds to the platform: its files live in memory, and the page keeps
// the store's folder in IndexedDB; everywhere else these do nothing.
#pragma once

namespace engine::browser {

// The store was just written: the page copies the folder to IndexedDB now (one copy at a
// time; a write during a copy is copied after it).
void storeWritten();

}  // namespace engine::browser
