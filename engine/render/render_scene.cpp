#include "engine/render/render_scene.h"

namespace engine {

RenderScene::RenderScene(World& world) : world_(world) {}
RenderScene::~RenderScene() = default;
void registerRenderTypes(Registry&) {}

}  // namespace engine
