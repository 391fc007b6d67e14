#include "backends/null/null_backend.h"

#include "platform/render/camera.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

bool NullBackend::PumpEvents(World& world) {
  if (closed_) return false;
  script_.Feed(world.clock().frameCount + 1, world.input());
  return true;
}

void NullBackend::SyncAudio(AudioMixer& mixer) {
  // Assigned over the last frame's copy, whose room it reuses: steady play stays off the heap.
  channels_ = mixer.channels();
  ++audioSyncs_;
}

void NullBackend::Present(World& world) {
  BuildDrawList(world, drawList_);
  BuildUIDrawList(world, uiDrawList_);
  if (Camera* camera = world.mainCamera()) background_ = camera->backgroundColor;
  ++framesPresented_;
}

}  // namespace engine
