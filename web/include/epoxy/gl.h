// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions
// Emscripten links directly, so nothing is loaded at run time. Only the two queries the
// renderer asks of epoxy are answered here.
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>

// Desktop GL's name for the window's back buffer, which the renderer asks for only on a
// desktop context: never here.
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif

// Whether the context lists `name` among its extensions.
inline bool epoxy_has_gl_extension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

// The context's version times ten: WebGL 2 is OpenGL ES 3.0.
inline int epoxy_gl_version() { return 30; }
