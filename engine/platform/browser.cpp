#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::browser {

void storeWritten() {
#ifdef __EMSCRIPTEN__
  // The page (web/shell.html) defines the copy; under node there is none.
  EM_ASM({
    if (typeof Module.baizeSyncStore === 'function') Module.baizeSyncStore();
  });
#endif
}

}  // namespace engine::browser
