#include "backends/sdl/frame_renderer.h"

#include "backends/sdl/color_bytes.h"
#include "backends/sdl/screenshot.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_draw_list.h"

namespace engine::sdl {
namespace {

// The software renderer blends straight into the frame's pixels: in the window's own format
// it takes the same blend loops a window would, and the copy to the window is a plain copy
// instead of a conversion of every pixel. Other renderers keep the common ARGB.
Uint32 FrameFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) {
    return SDL_PIXELFORMAT_ARGB8888;
  }
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (!window) return SDL_PIXELFORMAT_ARGB8888;
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == format) return format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer),
      textures_(renderer),
      text_(renderer, std::move(fontFile)),
      sprites_(renderer, textures_),
      ui_(renderer, textures_, text_) {}

FrameRenderer::~FrameRenderer() {
  if (frame_) SDL_DestroyTexture(frame_);
}

bool FrameRenderer::PrepareFrame(int width, int height) {
  if (frame_ && width == frameWidth_ && height == frameHeight_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ =
      SDL_CreateTexture(renderer_, FrameFormat(renderer_), SDL_TEXTUREACCESS_TARGET, width, height);
  if (!frame_) {
    Log::Error("FrameRenderer: cannot make a " + std::to_string(width) + "x" +
               std::to_string(height) + " frame: " + SDL_GetError());
    frameWidth_ = frameHeight_ = 0;
    return false;
  }
  frameWidth_ = width;
  frameHeight_ = height;
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  return true;
}

void FrameRenderer::Present(World& world) {
  const ScreenInfo& screen = world.screen();
  if (screen.width <= 0 || screen.height <= 0 || !PrepareFrame(screen.width, screen.height)) {
    return;
  }
  SDL_SetRenderTarget(renderer_, frame_);

  const Camera* camera = world.mainCamera();
  const SDL_Color background = ToSdlColor(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderClear(renderer_);

  const std::string& folder = world.spriteCatalog().folder();
  if (camera) {
    BuildDrawList(world, drawList_);
    sprites_.Draw(drawList_, *camera, folder, frameHeight_);
  }
  BuildUIDrawList(world, uiDrawList_);
  ui_.Draw(uiDrawList_, folder, frameHeight_);

  // The frame, copied without blending, covers the whole window: no clear needed under it.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);

  textures_.EndFrame();
  text_.EndFrame();
  ++framesPresented_;
}

bool FrameRenderer::SaveScreenshot(const std::string& path) {
  if (framesPresented_ == 0 || !frame_) {
    Log::Error("FrameRenderer: no frame has been shown yet; no screenshot at " + path);
    return false;
  }
  return SaveFramePng(renderer_, frame_, frameWidth_, frameHeight_, path);
}

}  // namespace engine::sdl
