#include "backends/null/null_backend.h"

#include "platform/render/camera.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

void NullBackend::Present(World& world) {
  BuildDrawList(world, drawList_);
  BuildUIDrawList(world, uiDrawList_);
  if (Camera* camera = world.mainCamera()) background_ = camera->backgroundColor;
  ++framesPresented_;
}

}  // namespace engine
