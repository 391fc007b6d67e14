#include "backends/sdl/frame_layers.h"

#include <algorithm>

namespace engine::sdl {
namespace {

// A layer is kept once the frame has begun with the same calls this many frames in a row:
// sooner, and a carrot rolling to a stop would be kept anew on every frame it slows down.
constexpr int kSteadyFrames = 3;
// A kept layer grows over calls that held still this long (two seconds): the rabbit on the
// beach pausing between its steps would otherwise be kept, then start again and take the
// whole layer with it, to be drawn anew.
constexpr int kSteadyFramesToGrow = 120;
// Keeping costs a frame-sized copy every frame; a back part cheaper than two of those is drawn
// as it is, and a kept layer grows only by a part worth a quarter of one.
constexpr double kWorthKeeping = 2.0;
constexpr double kWorthGrowing = 0.25;

bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool IsWhite(SDL_Color c) {
  return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

double VisibleArea(const SDL_Rect& rect, int width, int height) {
  const int w = std::min(rect.x + rect.w, width) - std::max(rect.x, 0);
  const int h = std::min(rect.y + rect.h, height) - std::max(rect.y, 0);
  return w > 0 && h > 0 ? static_cast<double>(w) * h : 0;
}

double VisibleArea(const SDL_FRect& rect, int width, int height) {
  const float w = std::min(rect.x + rect.w, static_cast<float>(width)) - std::max(rect.x, 0.0f);
  const float h = std::min(rect.y + rect.h, static_cast<float>(height)) - std::max(rect.y, 0.0f);
  return w > 0 && h > 0 ? static_cast<double>(w) * h : 0;
}

// A frame-sized texture the renderer can draw into. ARGB, as a screenshot's texture is: SDL's
// software renderer blends see-through edges into a frame without alpha with other roundings.
SDL_Texture* FrameTexture(SDL_Renderer* renderer, int width, int height) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

}  // namespace

FrameLayers::~FrameLayers() {
  Drop();
}

void FrameLayers::Drop() {
  if (kept_) SDL_DestroyTexture(kept_);
  kept_ = nullptr;
  keptCount_ = 0;
  keptUsed_ = false;
  FreeComposites();
  hasPrevious_ = false;
  steadyCount_ = 0;
  steadyFrames_ = 0;
}

void FrameLayers::SetEnabled(bool enabled) {
  if (enabled_ && !enabled) Drop();
  enabled_ = enabled;
}

void FrameLayers::FreeComposites() {
  for (Composite& composite : composites_) {
    if (composite.texture) SDL_DestroyTexture(composite.texture);
  }
  composites_.clear();
}

void FrameLayers::Draw(const DrawQueue& queue, std::uint64_t texturesFreed) {
  const int width = queue.width();
  const int height = queue.height();
  const SDL_Color background = queue.background();
  // Room to spare, so frames a call or two longer than the last copy into what is there.
  if (ops_.capacity() < queue.ops().size()) {
    ops_.reserve(2 * queue.ops().size());
    previous_.reserve(2 * queue.ops().size());
  }
  ops_ = queue.ops();
  keptUsed_ = false;
  covered_ = false;
  if (!enabled_) {
    Paint(0, ops_.size(), background, nullptr);
    return;
  }
  if (width != frameWidth_ || height != frameHeight_) {
    Drop();
    frameWidth_ = width;
    frameHeight_ = height;
  }
  if (texturesFreed != freedAtKeep_) {
    // A texture the kept calls name may be gone, its address taken by another picture.
    for (Composite& composite : composites_) composite.source = nullptr;
    keptCount_ = 0;
    hasPrevious_ = false;
    freedAtKeep_ = texturesFreed;
  }
  ComposeBackdrop(background);

  // Compared as written, before the sea is rewritten: its composite is one texture redrawn
  // whenever the background colour changes.
  std::size_t same = 0;
  if (hasPrevious_ && SameColor(background, previousBackground_)) {
    const std::size_t common = std::min(queue.ops().size(), previous_.size());
    while (same < common && queue.ops()[same] == previous_[same]) ++same;
  }
  if (keptCount_ > same) keptCount_ = 0;
  if (same == steadyCount_) {
    ++steadyFrames_;
  } else {
    steadyCount_ = same;
    steadyFrames_ = 1;
  }
  const double frameArea = static_cast<double>(width) * height;
  if (steadyFrames_ >= (keptCount_ == 0 ? kSteadyFrames : kSteadyFramesToGrow) &&
      same > keptCount_) {
    const double gain = Cost(keptCount_, same, width, height);
    if (gain >= (keptCount_ == 0 ? kWorthKeeping : kWorthGrowing) * frameArea) {
      keptCount_ = Keep(same, width, height, background) ? same : 0;
    }
  }
  keptUsed_ = keptCount_ > 0;
  Paint(keptUsed_ ? keptCount_ : 0, ops_.size(), background, keptUsed_ ? kept_ : nullptr);

  previous_ = queue.ops();
  previousBackground_ = background;
  hasPrevious_ = true;
}

void FrameLayers::Redraw(const DrawQueue& queue) {
  Paint(keptUsed_ ? keptCount_ : 0, ops_.size(), queue.background(), keptUsed_ ? kept_ : nullptr);
}

void FrameLayers::ComposeBackdrop(SDL_Color background) {
  // The leading run of plain copies of one see-through picture with one tint, none over
  // another: each pixel they draw is the picture over the background colour alone.
  std::size_t run = 0;
  for (; run < ops_.size(); ++run) {
    const DrawOp& op = ops_[run];
    if (op.kind != DrawOp::Kind::Copy || op.clipped || op.blend != SDL_BLENDMODE_BLEND) break;
    if (run > 0 && (op.texture != ops_[0].texture || !SameColor(op.color, ops_[0].color))) break;
    bool overlaps = false;
    for (std::size_t j = 0; j < run && !overlaps; ++j) {
      overlaps = SDL_HasIntersection(&ops_[j].target, &op.target) == SDL_TRUE;
    }
    if (overlaps) break;
  }
  const int width = frameWidth_;
  const int height = frameHeight_;
  double runArea = 0;
  if (run > 0) {
    if (SDL_Texture* composite = CompositeOf(ops_[0].texture, ops_[0].color, background)) {
      for (std::size_t i = 0; i < run; ++i) {
        ops_[i].texture = composite;
        ops_[i].color = {255, 255, 255, 255};
        ops_[i].blend = SDL_BLENDMODE_NONE;
        runArea += VisibleArea(ops_[i].target, width, height);
      }
    }
  }
  covered_ = runArea >= static_cast<double>(width) * height;
  // Or one opaque copy among the first ones covers the frame by itself (the home backdrop).
  for (const DrawOp& op : ops_) {
    if (covered_ || op.kind != DrawOp::Kind::Copy || op.clipped || op.blend != SDL_BLENDMODE_NONE) {
      break;
    }
    covered_ = op.target.x <= 0 && op.target.y <= 0 && op.target.x + op.target.w >= width &&
               op.target.y + op.target.h >= height;
  }
}

SDL_Texture* FrameLayers::CompositeOf(SDL_Texture* source, SDL_Color mod, SDL_Color background) {
  for (const Composite& composite : composites_) {
    if (composite.source == source && SameColor(composite.mod, mod) &&
        SameColor(composite.background, background)) {
      return composite.texture;
    }
  }
  int width = 0, height = 0;
  if (SDL_QueryTexture(source, nullptr, nullptr, &width, &height) != 0 ||
      !SDL_RenderTargetSupported(renderer_)) {
    return nullptr;
  }
  // One sea at a time: a background fading through new colours draws into the same texture.
  if (composites_.empty()) composites_.emplace_back();
  Composite& composite = composites_.front();
  if (composite.texture) {
    int oldWidth = 0, oldHeight = 0;
    SDL_QueryTexture(composite.texture, nullptr, nullptr, &oldWidth, &oldHeight);
    if (oldWidth != width || oldHeight != height) {
      SDL_DestroyTexture(composite.texture);
      composite.texture = nullptr;
    }
  }
  if (!composite.texture) {
    composite.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    if (!composite.texture) {
      composites_.clear();
      return nullptr;
    }
    SDL_SetTextureBlendMode(composite.texture, SDL_BLENDMODE_NONE);
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, composite.texture);
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderClear(renderer_);
  SDL_SetTextureColorMod(source, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(source, mod.a);
  SDL_RenderCopy(renderer_, source, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, target);
  composite.source = source;
  composite.mod = mod;
  composite.background = background;
  return composite.texture;
}

void FrameLayers::Paint(std::size_t from, std::size_t to, SDL_Color background, SDL_Texture* kept) {
  OpPainter painter(renderer_);
  if (kept) {
    painter.CopyWhole(kept);
  } else if (!covered_) {
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderClear(renderer_);
  }
  for (std::size_t i = from; i < to; ++i) painter.Draw(ops_[i]);
}

bool FrameLayers::Keep(std::size_t count, int width, int height, SDL_Color background) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  if (!kept_) kept_ = FrameTexture(renderer_, width, height);
  if (!kept_) return false;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, kept_);
  Paint(0, count, background, nullptr);
  SDL_SetRenderTarget(renderer_, target);
  return true;
}

double FrameLayers::Cost(std::size_t from, std::size_t to, int width, int height) const {
  // Rough weights of SDL's software renderer: a plain opaque copy moves rows, a blended one
  // weighs each pixel, a modulated, stretched or turned one does much more.
  double cost = from == 0 && !covered_ ? 0.5 * width * height : 0;
  for (std::size_t i = from; i < to; ++i) {
    const DrawOp& op = ops_[i];
    switch (op.kind) {
      case DrawOp::Kind::Copy: {
        const double weight = op.blend == SDL_BLENDMODE_NONE ? 1 : IsWhite(op.color) ? 2.5 : 5;
        cost += weight * VisibleArea(op.target, width, height);
        break;
      }
      case DrawOp::Kind::CopyF:
        cost += 5 * VisibleArea(op.targetF, width, height);
        break;
      case DrawOp::Kind::CopyEx:
        cost += 8 * VisibleArea(op.targetF, width, height);
        break;
      case DrawOp::Kind::Fill:
        cost += 2 * VisibleArea(op.targetF, width, height);
        break;
    }
  }
  return cost;
}

}  // namespace engine::sdl
