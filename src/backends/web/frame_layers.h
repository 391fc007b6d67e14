// Draws a frame's quads, written down before any of them is drawn, with the part that stays the
// same (layer_plan.h) drawn once into a kept layer, a texture the size of the frame, and copied
// from there: a frame at rest then costs the page one quad and the few that move, not every
// carrot of the pile. A quad that moves under quads that stay (a star twinkling in the sky
// behind the title) is drawn over the layer instead, as long as none of the layer's quads
// after it in the frame overlaps it, so the pixels are those of the quads in their order.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "backends/web/layer_plan.h"
#include "backends/web/quad_batch.h"
#include "platform/core/math.h"

namespace engine::web {

class FrameLayers {
 public:
  explicit FrameLayers(QuadBatch& batch) : batch_(batch) {}
  FrameLayers(const FrameLayers&) = delete;
  FrameLayers& operator=(const FrameLayers&) = delete;
  ~FrameLayers();

  // The frame's quads, empty, to be written in drawing order before Draw.
  std::vector<Quad>& Begin();
  // Draws the quads on the canvas, `width` x `height` pixels cleared to `background`, and learns
  // from them what stays. A texture's name is never given to another in the page, so a quad
  // the same as the last frame's draws the same pixels, whatever the cache freed meanwhile.
  void Draw(int width, int height, Color background);

  // The quads the last frame copied from its kept layer instead of drawing them.
  std::size_t keptQuads() const { return used_; }
  // For the page's tests: the last frame drawn again, once with every quad as written and once
  // with its kept layer; how many pixels of the two differ. The canvas is left as drawn with
  // the layer.
  int PixelsDifferingWithoutLayer();

 private:
  // The quads that may stand in the layer: each held still for a while, with no quad before it
  // that did not overlapping it. Their count.
  std::size_t MarkSteady();
  // Whether the kept layer still holds what the frame's quads draw: each quad in it is drawn
  // as it was, and none drawn over it comes before it in the frame and overlaps it.
  bool LayerStillHolds();
  // Draws the quads on the canvas, over the kept layer those that `layered` leaves out.
  void Paint(const std::vector<Quad>& quads, const std::vector<char>* layered);
  // Draws the quads that `layered` marks into the kept layer; false when WebGL cannot.
  bool Keep(const std::vector<Quad>& quads, const std::vector<char>& layered);
  void Drop();

  QuadBatch& batch_;
  LayerPlan plan_;
  // This frame's quads as it is written, and the last frame's. Swapped, never copied, so a
  // frame allocates nothing.
  std::vector<Quad> frame_;
  std::vector<Quad> previous_;
  bool hasPrevious_ = false;
  // Per quad of the frame: whether it may stand in the layer; and where those drawn over the
  // layer reach, so far, as the frame is looked through.
  std::vector<char> steady_;
  std::vector<int> stillFor_;  // frames each quad has been drawn the same
  // Where each quad has drawn while it moved (a star's whole twinkle), or where it stays.
  std::vector<Rect> reach_;
  std::vector<Rect> moved_;
  // Per quad: whether the kept layer holds it.
  std::vector<char> layered_;
  int width_ = 0;
  int height_ = 0;
  Color background_;
  std::size_t used_ = 0;
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  bool broken_ = false;
};

}  // namespace engine::web
