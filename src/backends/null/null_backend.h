// The backend for tests and tools: the whole contract without a device. Its clock is fixed
// 1/60 s frames, its events come from a script by frame number, and it keeps the last frame's
// draw lists and the sound channels as last synced, so a test can read what would have been
// shown and heard.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/null/input_script.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/frame/backend.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_draw.h"

namespace engine {

class NullBackend : public Backend {
 public:
  // Feeds the script's events for the frame about to run; false once Close was called.
  bool PumpEvents(World& world) override;
  float FrameSeconds() override { return kFixedFrameSeconds; }
  void SyncAudio(AudioMixer& mixer) override;
  void Present(World& world) override;

  // What a player would do through a window, scripted: keys and touches by frame number.
  InputScript& script() { return script_; }
  // As if the player closed the window: the next frame does not run.
  void Close() { closed_ = true; }

  const std::vector<DrawItem>& drawList() const { return drawList_; }
  const std::vector<UIDrawItem>& uiDrawList() const { return uiDrawList_; }
  Color background() const { return background_; }
  std::uint64_t framesPresented() const { return framesPresented_; }
  // The channels as the last frame left them, as a sound device would have been told.
  const std::vector<AudioChannel>& channels() const { return channels_; }
  std::uint64_t audioSyncs() const { return audioSyncs_; }

 private:
  InputScript script_;
  bool closed_ = false;
  std::vector<DrawItem> drawList_;
  std::vector<UIDrawItem> uiDrawList_;
  Color background_;
  std::uint64_t framesPresented_ = 0;
  std::vector<AudioChannel> channels_;
  std::uint64_t audioSyncs_ = 0;
};

}  // namespace engine
