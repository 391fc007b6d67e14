#include "backends/sdl/frame_renderer.h"

#include "backends/sdl/color_bytes.h"
#include "backends/sdl/screenshot.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/ui_draw_list.h"

namespace engine::sdl {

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
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                             height);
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

  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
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
