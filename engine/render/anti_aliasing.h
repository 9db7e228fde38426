// How the renderer smooths the edges of the 3D scene, and how it tells a renderer that
// draws on the CPU.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class AntiAliasing {
  Auto,  // Msaa on a hardware GPU (nearly free on a tiled one), None on a software renderer
         // (where every sample is paid for by the CPU; see docs/performance.md)
  None,
  Fxaa,  // one full-screen edge filter after the scene (the blur, when on, takes its place)
  Msaa,  // the scene multisampled and resolved once
};

// "auto", "off", "fxaa", "msaa"; nothing for any other word.
std::optional<AntiAliasing> parseAntiAliasing(std::string_view word);
const char* antiAliasingName(AntiAliasing a);

// True for GL_RENDERER strings of renderers that draw on the CPU (Mesa's llvmpipe and the like).
bool isSoftwareRenderer(std::string_view glRenderer);

}  // namespace engine
