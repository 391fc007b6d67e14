// The phone browser's backend: a WebGL canvas that fills the page and shows the world and its
// interface, the page's fingers, mouse, keys and keyboard text as the game's input, the sound
// channels through WebAudio, the preferences kept in the page's storage, and game time paused while
// the page is out of sight. The browser calls the frame once per animation frame.
#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "backends/web/frame_painter.h"
#include "backends/web/page_input.h"
#include "backends/web/page_pictures.h"
#include "backends/web/stored_preferences.h"
#include "backends/web/text_entry.h"
#include "backends/web/web_audio.h"
#include "platform/frame/backend.h"

namespace engine::web {

class WebBackend : public Backend {
 public:
  explicit WebBackend(StoredPreferences& storedPreferences)
      : storedPreferences_(storedPreferences) {}
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Opens WebGL on the canvas and starts listening; false, with a log line, without WebGL.
  bool Init(const char* canvasSelector);

  bool PumpEvents(World& world) override;
  float FrameSeconds() override;
  void SyncAudio(AudioMixer& mixer) override { audio_.Sync(mixer); }
  PictureLoads* pictureLoads() override { return &pictures_; }
  void Present(World& world) override;

  // The page is going away or out of sight: whatever the player has changed is kept now.
  void KeepPreferences(World& world);
  // Pauses game time and sound while the page is out of sight, and keeps the preferences.
  void OnVisibility(bool hidden);
  bool paused() const { return paused_; }
  int picturesPending() const { return painter_ ? painter_->picturesPending() : 0; }
  int scenePicturesPending() const { return painter_ ? painter_->scenePicturesPending() : 0; }
  int drawCalls() const { return painter_ ? painter_->drawCalls() : 0; }
  int keptQuads() const { return painter_ ? painter_->keptQuads() : 0; }
  // For the page's tests: how many pixels of the last frame differ without its kept layer.
  int PixelsDifferingWithoutLayer() {
    return painter_ ? painter_->PixelsDifferingWithoutLayer() : 0;
  }
  // A phone may take WebGL away (memory, a long time in the background): nothing is drawn
  // until it comes back, when the pictures are made again as frames ask for them.
  void OnContextLost() { painter_.reset(); }
  void OnContextRestored();
  // The window changed size or turned: the canvas and the safe area are measured again.
  void OnResize() { resized_ = true; }

 private:
  void FollowCanvasSize(World& world);

  StoredPreferences& storedPreferences_;
  std::string canvas_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<FramePainter> painter_;
  PageInput input_;
  TextEntry textEntry_;
  WebAudio audio_;
  PagePictures pictures_;
  PointerSpace space_;
  double lastFrameMs_ = 0;
  World* world_ = nullptr;  // the world of the first frame, for the browser's callbacks
  bool paused_ = false;
  bool cancelTouches_ = false;
  bool resized_ = true;
};

}  // namespace engine::web
