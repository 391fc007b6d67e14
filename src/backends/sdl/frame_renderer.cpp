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
      sprites_(textures_),
      ui_(textures_, text_),
      layers_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // The software renderer draws into the window's own pixels, which stay as they are until it
  // draws again; the others' back buffers hold nothing to build on once shown.
  layers_.SetTargetKeepsFrames(software_);
}

void FrameRenderer::Record(World& world, int width, int height) {
  const Camera* camera = world.mainCamera();
  SDL_Color background = ToSdlColor(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  background.a = 255;
  queue_.Begin(width, height, background, software_);
  const std::string& folder = world.spriteCatalog().folder();
  if (camera) {
    BuildDrawList(world, drawList_);
    sprites_.Draw(drawList_, *camera, folder, queue_);
  }
  BuildUIDrawList(world, uiDrawList_);
  ui_.Draw(uiDrawList_, folder, queue_);
}

void FrameRenderer::Present(World& world) {
  const ScreenInfo& screen = world.screen();
  if (screen.width <= 0 || screen.height <= 0) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  bool sceneChanged = false;
  if (world.scenesLoaded() != scenesSeen_) {
    // What the last scene kept goes with it; the same scene opened again shows the same
    // pictures.
    scenesSeen_ = world.scenesLoaded();
    layers_.Drop();
    sceneChanged = framesPresented_ > 0 && world.activeSceneName() != sceneName_;
    if (sceneChanged) textures_.SceneChanged();
    sceneName_ = world.activeSceneName();
  }
  if (framesPresented_ == 0 || sceneChanged) {
    // A first pass names the frame's pictures so they are made together, once the last
    // scene's are gone.
    textures_.BeginCollecting(sceneChanged);
    Record(world, screen.width, screen.height);
    textures_.MakeCollected();
  }
  Record(world, screen.width, screen.height);
  layers_.Forget(textures_.freedTextures());
  layers_.Forget(text_.freedTextures());
  textures_.ForgetFreedTextures();
  text_.ForgetFreedTextures();
  layers_.Draw(queue_);
  SDL_RenderPresent(renderer_);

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
  SDL_Texture* frame = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, screen.width, screen.height);
  if (!frame) {
    Log::Error("FrameRenderer: cannot make a " + std::to_string(screen.width) + "x" +
               std::to_string(screen.height) + " frame for " + path + ": " + SDL_GetError());
    return false;
  }
  SDL_SetRenderTarget(renderer_, frame);
  layers_.Redraw(queue_);
  SDL_SetRenderTarget(renderer_, nullptr);
  const bool saved = SaveFramePng(renderer_, frame, screen.width, screen.height, path);
  SDL_DestroyTexture(frame);
  return saved;
}

}  // namespace engine::sdl
