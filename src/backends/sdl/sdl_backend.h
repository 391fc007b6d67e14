// The desktop backend: a window (or an offscreen frame when headless) that shows the world and
// its interface, the keyboard, mouse and fingers as the game's input, and the sound channels
// played out loud. One at a time per process: it owns SDL while it lives.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "backends/sdl/audio_player.h"
#include "backends/sdl/backend_options.h"
#include "backends/sdl/frame_renderer.h"
#include "backends/sdl/input_mapper.h"
#include "backends/sdl/sdl_libraries.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/window_pause.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace engine::sdl {

class SdlBackend {
 public:
  SdlBackend() = default;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window, renderer and sound for `world`: sets world.screen() to the frame's real
  // pixel size and loads <dataFolder>/art/sprites.json into its sprite catalog. False, with a
  // log line, when no window or renderer can be had; the app then has nothing to show.
  bool Init(const BackendOptions& options, World& world);

  // Feeds the events that arrived since the last call to `input` (call after its BeginFrame),
  // follows resizes into world.screen() and pauses game time while the window is out of
  // reach. False once the window has been closed.
  bool PumpEvents(Input& input);

  // What the world presents its frames to; a sink that shows nothing until Init succeeded.
  FrameSink& sink();
  void SyncAudio(AudioMixer& mixer) { audio_.Sync(mixer); }
  // Writes the last presented frame as a PNG at the renderer's pixel size.
  bool SaveScreenshot(const std::string& path);

  SDL_Window* window() const { return window_.window(); }
  SDL_Point pixelSize() const { return window_.pixelSize(); }
  const FrameRenderer* frameRenderer() const { return renderer_.get(); }

 private:
  class BlankSink : public FrameSink {
   public:
    void Present(World&) override {}
  };

  void FollowScreenSize();
  void OnWindowEvent(const SDL_WindowEvent& event, Input& input);

  // Declared in the order they start; they shut down the other way round, so textures and
  // fonts go before the renderer and window they belong to, and SDL itself goes last.
  SdlLibraries libraries_;
  SdlWindow window_;
  std::unique_ptr<FrameRenderer> renderer_;
  AudioPlayer audio_;
  InputMapper input_;
  WindowPause pause_;
  BlankSink blank_;
  World* world_ = nullptr;
  bool closed_ = false;
};

}  // namespace engine::sdl
