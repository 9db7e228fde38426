// What the interface hands the renderer each frame: textured, coloured triangles in screen
// pixels (origin bottom-left), in drawing order, batched by texture. The interface builds
// it headless; the GL backend only uploads and draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

struct UiVertex {
  Vec2 position;  // screen pixels from the bottom-left corner
  Vec2 uv;        // texture coordinates, (0, 0) top-left of the picture
  Color color;    // multiplied with the texture (premultiplied by nothing; straight alpha)
};

struct UiBatch {
  // Picture to sample; nullptr draws the vertex colour alone. Glyph atlases are pictures
  // too (alpha in every channel); `version` changes whenever their pixels change, so the
  // renderer knows to upload them again.
  std::shared_ptr<const Texture> texture;
  std::uint64_t version = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  std::vector<UiBatch> batches;
  void clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

}  // namespace engine
