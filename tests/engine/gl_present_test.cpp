// How the window backend presents its frames: GLX for a software renderer under X11, EGL for
// everything else, BAIZE_GL_PRESENT choosing under X11.
#include <gtest/gtest.h>

#include "engine/platform/sdl_backend.h"

using engine::choosePresent;
using engine::GlPresent;

TEST(GlPresent, GlxOnlyForASoftwareRendererUnderX11UnlessChosen) {
  struct Case {
    const char* driver;
    const char* renderer;
    const char* override;
    GlPresent expected;
  };
  const Case cases[] = {
      {"x11", "llvmpipe (LLVM 15.0.6, 256 bits)", "", GlPresent::Glx},
      {"x11", "softpipe", "", GlPresent::Glx},
      {"x11", "swrast", "", GlPresent::Glx},  // the guess for a server without direct rendering
      {"x11", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", GlPresent::Egl},
      {"x11", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", "", GlPresent::Egl},  // LLVM, not llvmpipe
      {"x11", "", "", GlPresent::Egl},  // not known yet
      // Only X11 has GLX.
      {"wayland", "llvmpipe (LLVM 15.0.6, 256 bits)", "", GlPresent::Egl},
      {"offscreen", "llvmpipe (LLVM 15.0.6, 256 bits)", "", GlPresent::Egl},
      {"wayland", "llvmpipe (LLVM 15.0.6, 256 bits)", "glx", GlPresent::Egl},
      {"offscreen", "", "glx", GlPresent::Egl},
      // BAIZE_GL_PRESENT under X11, whatever the renderer.
      {"x11", "llvmpipe (LLVM 15.0.6, 256 bits)", "egl", GlPresent::Egl},
      {"x11", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "glx", GlPresent::Glx},
      {"x11", "", "glx", GlPresent::Glx},
      // Anything else is no choice: the renderer decides.
      {"x11", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "GLX", GlPresent::Egl},
      {"x11", "llvmpipe (LLVM 15.0.6, 256 bits)", "vulkan", GlPresent::Glx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " / '" + c.renderer + "' / '" + c.override + "'");
    EXPECT_EQ(choosePresent(c.driver, c.renderer, c.override), c.expected);
  }
  EXPECT_STREQ(engine::glPresentName(GlPresent::Glx), "glx");
  EXPECT_STREQ(engine::glPresentName(GlPresent::Egl), "egl");
}
