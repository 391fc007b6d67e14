// Paints a frame of the world with WebGL: the sprites of the draw list through the main camera,
// masks as scissor rectangles, then the interface's images and texts on top, written down as
// quads first so that the part that stays the same is drawn from a kept layer.
#pragma once

#include <vector>

#include "backends/web/frame_layers.h"
#include "backends/web/quad_batch.h"
#include "backends/web/texture_cache.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_draw.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace engine::web {

class FramePainter {
 public:
  bool Init() { return batch_.Init(); }
  void Paint(World& world);
  int drawCalls() const { return batch_.drawCalls(); }
  // The quads the last frame copied from its kept layer (frame_layers.h).
  int keptQuads() const { return static_cast<int>(layers_.keptQuads()); }
  // For the page's tests: how many pixels of the last frame differ without its kept layer.
  int PixelsDifferingWithoutLayer() { return layers_.PixelsDifferingWithoutLayer(); }
  // Pictures the last frame left out because the page was still decoding them: all of them,
  // and those of the scene (the world's sprites, the home screen's backdrop among them).
  int picturesPending() const { return picturesPending_; }
  int scenePicturesPending() const { return scenePicturesPending_; }

 private:
  void PaintSprite(const DrawItem& item, const Camera& camera);
  void PaintImage(const UIDrawItem& item);
  void PaintText(const UIDrawItem& item);

  QuadBatch batch_;
  FrameLayers layers_{batch_};
  std::vector<Quad>* quads_ = nullptr;  // the frame's, while it is written
  TextureCache textures_;
  std::vector<DrawItem> drawList_;
  std::vector<UIDrawItem> uiDrawList_;
  int picturesPending_ = 0;
  int scenePicturesPending_ = 0;
};

}  // namespace engine::web
