#include "backends/web/web_backend.h"

#include <cmath>

#include "backends/web/web_library.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"

namespace engine::web {
namespace {

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  static_cast<WebBackend*>(data)->OnVisibility(event->hidden != 0);
  return EM_FALSE;
}

EM_BOOL HandleResize(int, const EmscriptenUiEvent*, void* data) {
  static_cast<WebBackend*>(data)->OnResize();
  return EM_FALSE;
}

EM_BOOL HandleContextLost(int, const void*, void* data) {
  static_cast<WebBackend*>(data)->OnContextLost();
  // Handled: the browser may give the context back.
  return EM_TRUE;
}

EM_BOOL HandleContextRestored(int, const void*, void* data) {
  static_cast<WebBackend*>(data)->OnContextRestored();
  return EM_TRUE;
}

}  // namespace

void WebBackend::OnContextRestored() {
  painter_ = std::make_unique<FramePainter>();
  if (!painter_->Init()) painter_.reset();
}

bool WebBackend::Init(const char* canvasSelector) {
  canvas_ = canvasSelector;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_TRUE;
  attributes.majorVersion = 1;
  // WebGL 1 as it is: turning every extension on costs the first frame tens of milliseconds.
  attributes.enableExtensionsByDefault = EM_FALSE;
  context_ = emscripten_webgl_create_context(canvasSelector, &attributes);
  if (context_ <= 0) {
    Log::Error("WebBackend: this browser gives no WebGL; nothing can be drawn");
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  rr_web_init();
  painter_ = std::make_unique<FramePainter>();
  if (!painter_->Init()) return false;
  emscripten_set_webglcontextlost_callback(canvasSelector, this, EM_FALSE, HandleContextLost);
  emscripten_set_webglcontextrestored_callback(canvasSelector, this, EM_FALSE,
                                               HandleContextRestored);
  input_.Listen(canvasSelector);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, HandleResize);
  lastFrameMs_ = emscripten_get_now();
  return true;
}

void WebBackend::FollowCanvasSize(World& world) {
  // Measuring makes the browser lay the page out: only when it may have changed.
  if (!resized_) return;
  double cssWidth = 0;
  double cssHeight = 0;
  if (emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      cssWidth <= 0 || cssHeight <= 0) {
    return;
  }
  // Drawn at the device's own pixels, so art and text are as crisp as the screen allows.
  resized_ = false;
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = static_cast<int>(std::lround(cssWidth * ratio));
  const int height = static_cast<int>(std::lround(cssHeight * ratio));
  ScreenInfo& screen = world.screen();
  // A canvas already at that size (the page sizes it before the program starts) keeps its
  // drawing buffer.
  int canvasWidth = 0;
  int canvasHeight = 0;
  emscripten_get_canvas_element_size(canvas_.c_str(), &canvasWidth, &canvasHeight);
  if (canvasWidth != width || canvasHeight != height) {
    emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
  }
  screen.width = width;
  screen.height = height;
  const auto pixels = static_cast<float>(width / cssWidth);
  float insets[4] = {0, 0, 0, 0};  // top, right, bottom, left
  rr_web_safe_insets(insets);
  const float left = insets[3] * pixels;
  const float bottom = insets[2] * pixels;
  screen.safeArea = {left, bottom, static_cast<float>(width) - left - insets[1] * pixels,
                     static_cast<float>(height) - bottom - insets[0] * pixels};
  space_ = {pixels, height};
}

void WebBackend::OnVisibility(bool hidden) {
  if (hidden == paused_ || !world_) return;
  paused_ = hidden;
  // The browser stops calling frames soon after: the pause and the save happen here and now.
  world_->clock().timeScale = paused_ ? 0.0f : 1.0f;
  rr_web_audio_pause(paused_ ? 1 : 0);
  if (paused_) {
    cancelTouches_ = true;
    KeepPreferences(*world_);
  } else {
    // The time out of sight is no frame of the game.
    lastFrameMs_ = emscripten_get_now();
  }
}

bool WebBackend::PumpEvents(World& world) {
  if (!world_) {
    world_ = &world;
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
      OnVisibility(visibility.hidden != 0);
    }
  }
  FollowCanvasSize(world);
  // Fingers that were down when the page went away never come back up.
  if (cancelTouches_) input_.CancelAll(world.input());
  cancelTouches_ = false;
  input_.Drain(space_, world.input());
  textEntry_.Drain(world.input());
  return true;
}

float WebBackend::FrameSeconds() {
  const double now = emscripten_get_now();
  const double seconds = (now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = now;
  return static_cast<float>(seconds);
}

void WebBackend::Present(World& world) {
  if (painter_ && world.screen().width > 0 && world.screen().height > 0) painter_->Paint(world);
  textEntry_.Follow(world.input(), space_.pixelsPerCssPixel, space_.pixelHeight);
  input_.SetTyping(textEntry_.open());
  // The step has just autosaved when it was due: keep the file before the next frame.
  storedPreferences_.Persist();
}

void WebBackend::KeepPreferences(World& world) {
  if (Preferences* preferences = world.preferences()) preferences->Flush();
  storedPreferences_.PersistBeforeLeaving();
}

}  // namespace engine::web
