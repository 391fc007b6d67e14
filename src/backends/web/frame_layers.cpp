#include "backends/web/frame_layers.h"

#include <algorithm>

#include "platform/log/log.h"

namespace engine::web {
namespace {

// A quad may join the layer once it has been drawn the same for two seconds: the frame-rate
// label changing each second, the stars twinkling and the rabbit pausing between its steps stay
// out, and do not take the layer with them when they change.
constexpr int kFramesStill = 120;

// Where a quad can draw: its corners' box, within its scissor. Empty for a quad of no size (a
// star twinkling from nothing).
Rect PlaceOf(const Quad& quad) {
  float left = quad.corners[0].x, right = left, bottom = quad.corners[0].y, top = bottom;
  for (const Vec2& corner : quad.corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    bottom = std::min(bottom, corner.y);
    top = std::max(top, corner.y);
  }
  if (quad.scissor.on) {
    left = std::max(left, static_cast<float>(quad.scissor.x));
    bottom = std::max(bottom, static_cast<float>(quad.scissor.y));
    right = std::min(right, static_cast<float>(quad.scissor.x + quad.scissor.width));
    top = std::min(top, static_cast<float>(quad.scissor.y + quad.scissor.height));
  }
  return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

bool Empty(const Rect& rect) {
  return rect.width <= 0 || rect.height <= 0;
}

Rect Union(const Rect& a, const Rect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const float left = std::min(a.xMin(), b.xMin());
  const float bottom = std::min(a.yMin(), b.yMin());
  return {left, bottom, std::max(a.xMax(), b.xMax()) - left, std::max(a.yMax(), b.yMax()) - bottom};
}

bool Overlap(const Rect& a, const Rect& b) {
  return !Empty(a) && !Empty(b) && a.xMin() < b.xMax() && b.xMin() < a.xMax() &&
         a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

FrameLayers::~FrameLayers() {
  Drop();
}

void FrameLayers::Drop() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = 0;
  texture_ = 0;
  plan_.Forget();
  hasPrevious_ = false;
}

std::vector<Quad>& FrameLayers::Begin() {
  frame_.clear();
  return frame_;
}

std::size_t FrameLayers::MarkSteady() {
  // A frame of other quads (another scene, a dialog opening): what moved where starts anew.
  if (frame_.size() != previous_.size()) reach_.clear();
  steady_.assign(frame_.size(), 0);
  stillFor_.resize(frame_.size(), 0);
  reach_.resize(frame_.size());
  moved_.clear();
  std::size_t count = 0;
  for (std::size_t i = 0; i < frame_.size(); ++i) {
    const Rect place = PlaceOf(frame_[i]);
    const bool same = i < previous_.size() && frame_[i] == previous_[i];
    stillFor_[i] = same ? std::min(stillFor_[i] + 1, kFramesStill) : 0;
    bool steady = stillFor_[i] >= kFramesStill;
    for (std::size_t j = 0; steady && j < moved_.size(); ++j) steady = !Overlap(moved_[j], place);
    if (steady) {
      steady_[i] = 1;
      reach_[i] = place;
      ++count;
    } else {
      reach_[i] = Union(reach_[i], place);
      if (!Empty(reach_[i])) moved_.push_back(reach_[i]);
    }
  }
  return count;
}

bool FrameLayers::LayerStillHolds() {
  moved_.clear();
  for (std::size_t i = 0; i < frame_.size(); ++i) {
    if (i >= layered_.size() || !layered_[i]) {
      if (!Empty(reach_[i])) moved_.push_back(reach_[i]);
      continue;
    }
    if (!(i < previous_.size() && frame_[i] == previous_[i])) return false;
    // Drawn over the layer, a quad before this one would now cover it.
    for (const Rect& over : moved_) {
      if (Overlap(over, reach_[i])) return false;
    }
  }
  return std::find(layered_.begin() +
                       static_cast<std::ptrdiff_t>(std::min(frame_.size(), layered_.size())),
                   layered_.end(), 1) == layered_.end();
}

void FrameLayers::Draw(int width, int height, Color background) {
  if (width != width_ || height != height_) {
    Drop();
    width_ = width;
    height_ = height;
  }
  if (!hasPrevious_ || !(background == background_)) previous_.clear();
  background_ = background;
  const std::size_t steady = MarkSteady();
  if (plan_.kept() > 0 && !LayerStillHolds()) plan_.Forget();
  const LayerPlan::Step step = plan_.Next(steady);
  if (step.keep > 0) {
    if (Keep(frame_, steady_)) {
      layered_ = steady_;
    } else {
      plan_.Forget();
    }
  }
  used_ = plan_.kept();
  Paint(frame_, used_ > 0 ? &layered_ : nullptr);
  // The frame just drawn is the one the next is compared with.
  std::swap(frame_, previous_);
  hasPrevious_ = true;
}

void FrameLayers::Paint(const std::vector<Quad>& quads, const std::vector<char>* layered) {
  batch_.Begin(width_, height_, background_);
  if (layered) {
    // The layer's rows run bottom to top, as the frame's do: its top edge goes to the top.
    const auto w = static_cast<float>(width_);
    const auto h = static_cast<float>(height_);
    batch_.Add(texture_, {Vec2{0, h}, Vec2{w, h}, Vec2{w, 0}, Vec2{0, 0}}, Color{1, 1, 1, 1}, {});
  }
  for (std::size_t i = 0; i < quads.size(); ++i) {
    if (!layered || i >= layered->size() || !(*layered)[i]) batch_.Add(quads[i]);
  }
  batch_.End();
}

bool FrameLayers::Keep(const std::vector<Quad>& quads, const std::vector<char>& layered) {
  if (broken_) return false;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Copied pixel for pixel, never resampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      // Asked again, it would fail again in every frame.
      Log::Error("FrameLayers: WebGL cannot draw into a texture; every frame is drawn whole");
      Drop();
      broken_ = true;
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  batch_.Begin(width_, height_, background_);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    if (layered[i]) batch_.Add(quads[i]);
  }
  batch_.End();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

int FrameLayers::PixelsDifferingWithoutLayer() {
  if (width_ <= 0 || height_ <= 0 || !hasPrevious_) return 0;
  const auto size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  std::vector<std::uint8_t> plain(size);
  std::vector<std::uint8_t> layered(size);
  Paint(previous_, nullptr);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, plain.data());
  Paint(previous_, used_ > 0 ? &layered_ : nullptr);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, layered.data());
  int differing = 0;
  for (std::size_t i = 0; i < size; i += 4) {
    if (!std::equal(&layered[i], &layered[i] + 4, &plain[i])) ++differing;
  }
  return differing;
}

}  // namespace engine::web
