// The desktop backend: a window (or an offscreen frame when headless) that shows the world and
// its interface, the keyboard, mouse and fingers as the game's input, the sound channels played
// out loud, and a clock of fixed frames when headless and real ones in a window. One at a time
// per process: it owns SDL while it lives.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "backends/sdl/audio_player.h"
#include "backends/sdl/backend_options.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/frame_renderer.h"
#include "backends/sdl/input_mapper.h"
#include "backends/sdl/sdl_libraries.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/text_entry.h"
#include "backends/sdl/window_pause.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/frame/backend.h"

namespace engine::sdl {

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window, renderer and sound. False, with a log line, when no window or renderer
  // can be had; the app then has nothing to show, and frames presented show nothing.
  bool Init(const BackendOptions& options);

  // Feeds the events that arrived since the last call to world.input(), follows the frame's
  // pixel size into world.screen() and pauses game time while the window is out of reach.
  // False once the window has been closed.
  bool PumpEvents(World& world) override;
  float FrameSeconds() override { return clock_.NextFrameSeconds(); }
  void SyncAudio(AudioMixer& mixer) override { audio_.Sync(mixer); }
  void Present(World& world) override;

  // Writes the frame last presented of `world` as a PNG at the renderer's pixel size; false,
  // with one log line, before the first frame or when the file cannot be written whole.
  bool SaveScreenshot(World& world, const std::string& path);

  SDL_Window* window() const { return window_.window(); }
  SDL_Point pixelSize() const { return window_.pixelSize(); }
  const FrameRenderer* frameRenderer() const { return renderer_.get(); }
  FrameRenderer* frameRenderer() { return renderer_.get(); }
  const AudioPlayer& audio() const { return audio_; }

 private:
  void FollowScreenSize(World& world);
  void OnWindowEvent(const SDL_WindowEvent& event, World& world);

  // Declared in the order they start; they shut down the other way round, so textures and
  // fonts go before the renderer and window they belong to, and SDL itself goes last.
  SdlLibraries libraries_;
  SdlWindow window_;
  std::unique_ptr<FrameRenderer> renderer_;
  AudioPlayer audio_;
  InputMapper input_;
  TextEntry textEntry_;
  WindowPause pause_;
  FrameClock clock_{true};
  bool closed_ = false;
};

}  // namespace engine::sdl
