#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

#ifdef __EMSCRIPTEN__
// The string is the caller's to free.
EM_JS(char*, baizeUnmaskedRenderer, (), {
  if (typeof GLctx == 'undefined' || !GLctx) return 0;
  var info = GLctx.getExtension('WEBGL_debug_renderer_info');
  var name = String(info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : GLctx.getParameter(GLctx.RENDERER));
  var size = lengthBytesUTF8(name) + 1;
  var text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});
#endif

namespace engine::browser {

std::string webglRenderer() {
#ifdef __EMSCRIPTEN__
  char* name = baizeUnmaskedRenderer();
  if (!name) return {};
  std::string text = name;
  std::free(name);
  return text;
#else
  return {};
#endif
}

void storeWritten() {
#ifdef __EMSCRIPTEN__
  // The page (web/shell.html) defines the copy; under node there is none.
  EM_ASM({
    if (typeof Module.baizeSyncStore === 'function') Module.baizeSyncStore();
  });
#endif
}

}  // namespace engine::browser
