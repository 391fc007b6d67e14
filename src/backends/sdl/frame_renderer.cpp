/*
 * Draws the world's sprites and UI through an SDL renderer, to the window or into a texture for a
 * screenshot. Present and SaveScreenshot both set the render target and then call Draw, which
 * rebuilds the draw lists from the world each time. The texture and text caches are told a frame
 * has ended only by Present.
 */
#include "backends/sdl/frame_renderer.h"

#include "backends/sdl/color_bytes.h"
#include "backends/sdl/screenshot.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_draw_list.h"

namespace engine::sdl {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer),
      textures_(renderer),
      text_(renderer, std::move(fontFile)),
      sprites_(renderer, textures_),
      ui_(renderer, textures_, text_) {}

void FrameRenderer::Draw(World& world, int height) {
  const Camera* camera = world.mainCamera();
  const SDL_Color background = ToSdlColor(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  // Alpha is fixed at 255, whatever the camera's colour says.
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderClear(renderer_);

  const std::string& folder = world.spriteCatalog().folder();
  if (camera) {
    BuildDrawList(world, drawList_);
    sprites_.Draw(drawList_, *camera, folder, height);
  }
  // Drawn after the sprites so the UI lies on top, and drawn without a camera too, then over plain
  // black.
  BuildUIDrawList(world, uiDrawList_);
  ui_.Draw(uiDrawList_, folder, height);
}

void FrameRenderer::Present(World& world) {
  const ScreenInfo& screen = world.screen();
  // A frame without a size is not counted, so the collecting pass below waits for the first one
  // that can be drawn.
  if (screen.width <= 0 || screen.height <= 0) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  if (framesPresented_ == 0) {
    // A first pass names the first frame's pictures so they are made together; what it drew
    // (its labels) is cleared over by the frame itself.
    textures_.BeginCollecting();
    Draw(world, screen.height);
    textures_.MakeCollected();
  }
  Draw(world, screen.height);
  SDL_RenderPresent(renderer_);

  // Ended once per shown frame, after both passes of the first one.
  textures_.EndFrame();
  text_.EndFrame();
  ++framesPresented_;
}

bool FrameRenderer::SaveScreenshot(World& world, const std::string& path) {
  const ScreenInfo& screen = world.screen();
  if (framesPresented_ == 0 || screen.width <= 0 || screen.height <= 0) {
    Log::Error("FrameRenderer: no frame has been shown yet; no screenshot at " + path);
    return false;
  }
  // The world is drawn again into a texture because SDL does not keep the back buffer's contents
  // after a present; the picture therefore shows the world as it is now.
  SDL_Texture* frame = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, screen.width, screen.height);
  if (!frame) {
    Log::Error("FrameRenderer: cannot make a " + std::to_string(screen.width) + "x" +
               std::to_string(screen.height) + " frame for " + path + ": " + SDL_GetError());
    return false;
  }
  SDL_SetRenderTarget(renderer_, frame);
  Draw(world, screen.height);
  SDL_SetRenderTarget(renderer_, nullptr);
  const bool saved = SaveFramePng(renderer_, frame, screen.width, screen.height, path);
  SDL_DestroyTexture(frame);
  return saved;
}

}  // namespace engine::sdl
