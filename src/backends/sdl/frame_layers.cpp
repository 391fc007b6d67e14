#include "backends/sdl/frame_layers.h"

#include <algorithm>
#include <cmath>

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
// A frame whose changes reach over more than this share of it is drawn whole: the few calls
// saved no longer pay for sorting out where they fall.
constexpr double kMostDamage = 0.6;
// Passes over the turned and stretched copies that the damage must take whole; a frame still
// growing its damage after these is drawn whole.
constexpr int kDamagePasses = 8;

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

double AreaOf(const SDL_Rect& rect) {
  return static_cast<double>(rect.w) * rect.h;
}

// The pixels of a float rectangle SDL may touch: its renderers cut float edges to whole pixels
// one way or another, so a pixel to spare on every side.
SDL_Rect Around(float left, float top, float right, float bottom) {
  const int x = static_cast<int>(std::floor(left)) - 1;
  const int y = static_cast<int>(std::floor(top)) - 1;
  return {x, y, static_cast<int>(std::ceil(right)) + 1 - x,
          static_cast<int>(std::ceil(bottom)) + 1 - y};
}

}  // namespace

bool FrameLayers::Damage::Contains(const SDL_Rect& rect) const {
  for (const SDL_Rect& own : *this) {
    if (rect.x >= own.x && rect.y >= own.y && rect.x + rect.w <= own.x + own.w &&
        rect.y + rect.h <= own.y + own.h) {
      return true;
    }
  }
  return false;
}

bool FrameLayers::Damage::Touches(const SDL_Rect& rect) const {
  for (const SDL_Rect& own : *this) {
    if (SDL_HasIntersection(&own, &rect)) return true;
  }
  return false;
}

double FrameLayers::Damage::Area() const {
  double area = 0;
  for (const SDL_Rect& own : *this) area += AreaOf(own);
  return area;
}

void FrameLayers::Damage::Join(std::size_t into, std::size_t from) {
  SDL_UnionRect(&rects_[into], &rects_[from], &rects_[into]);
  rects_[from] = rects_[--count_];
}

bool FrameLayers::Damage::Add(const SDL_Rect& rect) {
  if (rect.w <= 0 || rect.h <= 0 || Contains(rect)) return false;
  if (count_ == kMostRects) {
    // Full: the new part joins the rectangle it grows least.
    std::size_t best = 0;
    double bestGrowth = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      SDL_Rect joined;
      SDL_UnionRect(&rects_[i], &rect, &joined);
      const double growth = AreaOf(joined) - AreaOf(rects_[i]);
      if (i == 0 || growth < bestGrowth) {
        best = i;
        bestGrowth = growth;
      }
    }
    SDL_UnionRect(&rects_[best], &rect, &rects_[best]);
  } else {
    rects_[count_++] = rect;
  }
  // Overlapping rectangles become one, so a call inside the damage lies inside one of them.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < count_ && !joined; ++i) {
      for (std::size_t j = i + 1; j < count_ && !joined; ++j) {
        if (SDL_HasIntersection(&rects_[i], &rects_[j])) {
          Join(i, j);
          joined = true;
        }
      }
    }
  }
  return true;
}

FrameLayers::~FrameLayers() {
  Drop();
}

void FrameLayers::Drop() {
  if (kept_) SDL_DestroyTexture(kept_);
  kept_ = nullptr;
  keptCount_ = 0;
  keptUsed_ = false;
  FreeComposites();
  stretch_.Drop();
  hasPrevious_ = false;
  steadyCount_ = 0;
  steadyFrames_ = 0;
}

void FrameLayers::SetEnabled(bool enabled) {
  if (enabled_ && !enabled) Drop();
  enabled_ = enabled;
}

void FrameLayers::SetTargetKeepsFrames(bool keeps) {
  targetKeeps_ = keeps;
  targetHolds_ = false;
}

void FrameLayers::FreeComposites() {
  for (Composite& composite : composites_) {
    if (composite.texture) SDL_DestroyTexture(composite.texture);
  }
  composites_.clear();
}

void FrameLayers::Forget(const std::vector<SDL_Texture*>& freed) {
  for (SDL_Texture* texture : freed) {
    // The last frame's calls with it match no call of the next frame, and so neither does
    // what was kept from there on; a composite of it is made again.
    for (DrawOp& op : previous_) {
      if (op.texture == texture) op.texture = nullptr;
    }
    for (Composite& composite : composites_) {
      if (composite.source == texture) composite.source = nullptr;
    }
  }
}

void FrameLayers::Draw(const DrawQueue& queue) {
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
  drawnArea_ = static_cast<double>(width) * height;
  if (!enabled_) {
    Paint(0, ops_.size(), background, nullptr);
    targetHolds_ = false;
    return;
  }
  if (width != frameWidth_ || height != frameHeight_) {
    Drop();
    frameWidth_ = width;
    frameHeight_ = height;
  }
  ComposeBackdrop(background);

  // Compared as written, before the sea is rewritten: its composite is one texture redrawn
  // whenever the background colour changes.
  std::size_t same = 0;
  const bool follows = hasPrevious_ && SameColor(background, previousBackground_);
  if (follows) {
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
  // Where the target keeps its pixels, a frame draws only the places that changed and the
  // kept layer serves just those: growing it would draw it whole again whenever a call past
  // its end comes and goes (the glow over the home screen's buttons), for little.
  const bool mayGrow = keptCount_ == 0 || !targetKeeps_;
  if (mayGrow && steadyFrames_ >= (keptCount_ == 0 ? kSteadyFrames : kSteadyFramesToGrow) &&
      same > keptCount_) {
    const double gain = Cost(keptCount_, same, width, height);
    if (gain >= (keptCount_ == 0 ? kWorthKeeping : kWorthGrowing) * frameArea) {
      keptCount_ = Keep(same, width, height, background) ? same : 0;
    }
  }
  keptUsed_ = keptCount_ > 0;
  const std::size_t from = keptUsed_ ? keptCount_ : 0;
  SDL_Texture* kept = keptUsed_ ? kept_ : nullptr;
  if (targetKeeps_ && targetHolds_ && follows && FindDamage(queue.ops(), same)) {
    Repair(from, background, kept);
  } else {
    Paint(from, ops_.size(), background, kept);
  }
  targetHolds_ = targetKeeps_;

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
  OpPainter painter(renderer_, stretch_);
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

SDL_Rect FrameLayers::Bounds(const DrawOp& op) const {
  SDL_Rect bounds{};
  switch (op.kind) {
    case DrawOp::Kind::Copy:
      bounds = op.target;
      break;
    case DrawOp::Kind::CopyF:
    case DrawOp::Kind::Fill: {
      const SDL_FRect& r = op.targetF;
      bounds = Around(r.x, r.y, r.x + r.w, r.y + r.h);
      break;
    }
    case DrawOp::Kind::CopyEx: {
      const SDL_FRect& r = op.targetF;
      if (op.angle == 0) {
        bounds = Around(r.x, r.y, r.x + r.w, r.y + r.h);
        break;
      }
      // Turned about its centre, the copy stays within the circle through its farthest corner.
      const float cx = r.x + op.centre.x;
      const float cy = r.y + op.centre.y;
      const float dx = std::max(op.centre.x, r.w - op.centre.x);
      const float dy = std::max(op.centre.y, r.h - op.centre.y);
      const float reach = std::sqrt(dx * dx + dy * dy) + 1;
      bounds = Around(cx - reach, cy - reach, cx + reach, cy + reach);
      break;
    }
  }
  const SDL_Rect frame{0, 0, frameWidth_, frameHeight_};
  if (!SDL_IntersectRect(&bounds, &frame, &bounds)) return {};
  if (op.clipped && !SDL_IntersectRect(&bounds, &op.clip, &bounds)) return {};
  return bounds;
}

bool FrameLayers::FindDamage(const std::vector<DrawOp>& now, std::size_t same) {
  damage_.Clear();
  const std::vector<DrawOp>& before = previous_;
  if (now.size() == before.size()) {
    // Call by call: a call that changed leaves damage where it was and where it is.
    for (std::size_t i = same; i < now.size(); ++i) {
      if (now[i] == before[i]) continue;
      damage_.Add(Bounds(before[i]));
      damage_.Add(Bounds(now[i]));
    }
  } else {
    // Calls came or went: everything between the frames' common beginning and common end.
    std::size_t tail = 0;
    while (same + tail < now.size() && same + tail < before.size() &&
           now[now.size() - 1 - tail] == before[before.size() - 1 - tail]) {
      ++tail;
    }
    for (std::size_t i = same; i + tail < before.size(); ++i) damage_.Add(Bounds(before[i]));
    for (std::size_t i = same; i + tail < now.size(); ++i) damage_.Add(Bounds(now[i]));
  }
  // SDL cuts a stretched or turned copy short of a clip its own way, which can move its pixels:
  // such a copy the damage reaches is drawn whole, inside one of its rectangles.
  const std::size_t from = keptUsed_ ? keptCount_ : 0;
  const double most = kMostDamage * frameWidth_ * frameHeight_;
  for (int pass = 0;; ++pass) {
    if (damage_.Area() > most) return false;
    if (pass == kDamagePasses) return false;
    bool grew = false;
    for (std::size_t i = from; i < ops_.size(); ++i) {
      const DrawOp& op = ops_[i];
      if (op.kind == DrawOp::Kind::Copy || op.kind == DrawOp::Kind::Fill) continue;
      const SDL_Rect bounds = Bounds(op);
      if (bounds.w > 0 && damage_.Touches(bounds)) grew = damage_.Add(bounds) || grew;
    }
    if (!grew) return true;
  }
}

void FrameLayers::Repair(std::size_t from, SDL_Color background, SDL_Texture* kept) {
  OpPainter painter(renderer_, stretch_);
  drawnArea_ = damage_.Area();
  for (const SDL_Rect& rect : damage_) {
    if (kept) {
      painter.CopyPart(kept, rect);
    } else if (!covered_) {
      painter.FillOpaque(rect, background);
    }
    for (std::size_t i = from; i < ops_.size(); ++i) {
      const SDL_Rect bounds = Bounds(ops_[i]);
      if (!SDL_HasIntersection(&bounds, &rect)) continue;
      DrawOp op = ops_[i];
      if (!op.clipped) op.clip = rect;
      if (op.clipped && !SDL_IntersectRect(&op.clip, &rect, &op.clip)) continue;
      op.clipped = true;
      painter.Draw(op);
    }
  }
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
