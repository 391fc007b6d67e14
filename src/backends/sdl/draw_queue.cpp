/*
 * Records draw calls as plain values and later replays them on a renderer. Each recorded call
 * passes through Push, which stamps the current clip and the texture's blend and scale modes into
 * the op, so later changes to these leave it as it was. OpPainter then sets the state an op needs
 * before drawing it, and remembers the clip between ops. Ops hold bare texture pointers, so a
 * texture must outlive the ops that will draw it.
 */
#include "backends/sdl/draw_queue.h"

namespace engine::sdl {
namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool Same(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool Same(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool operator==(const DrawOp& a, const DrawOp& b) {
  // The clip rectangle counts only when both ops are clipped: Push copies clip_ even while
  // clipping is off, so an unclipped op may carry a stale one.
  if (a.kind != b.kind || a.texture != b.texture || !Same(a.color, b.color) || a.blend != b.blend ||
      a.clipped != b.clipped || (a.clipped && !Same(a.clip, b.clip))) {
    return false;
  }
  // A fill reads no texture, so its source fields are left out.
  if (a.kind != DrawOp::Kind::Fill &&
      (a.hasSource != b.hasSource || (a.hasSource && !Same(a.source, b.source)))) {
    return false;
  }
  switch (a.kind) {
    case DrawOp::Kind::Copy:
      return Same(a.target, b.target);
    case DrawOp::Kind::CopyF:
      // Scale is compared for this kind alone, the one for which Draw sets it.
      return a.scale == b.scale && Same(a.targetF, b.targetF);
    case DrawOp::Kind::CopyEx:
      return Same(a.targetF, b.targetF) && a.angle == b.angle && a.centre.x == b.centre.x &&
             a.centre.y == b.centre.y && a.flip == b.flip;
    case DrawOp::Kind::Fill:
      return Same(a.targetF, b.targetF);
  }
  return false;
}

void DrawQueue::Begin(int width, int height, SDL_Color background, bool software) {
  width_ = width;
  height_ = height;
  background_ = background;
  software_ = software;
  // Dropping the flag is enough to unclip the new frame; clip_ may keep its old rectangle, which
  // nothing reads while the flag is off.
  clipped_ = false;
  ops_.clear();
}

void DrawQueue::SetClip(const SDL_Rect* clip) {
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
}

// The returned reference holds only until the next Push, which may move the vector's storage.
DrawOp& DrawQueue::Push(DrawOp::Kind kind, SDL_Texture* texture, SDL_Color color) {
  DrawOp& op = ops_.emplace_back();
  op.kind = kind;
  op.texture = texture;
  op.color = color;
  op.clipped = clipped_;
  op.clip = clip_;
  // A fill has no texture to ask, so it keeps the defaults here and Fill sets its blend
  // afterwards.
  if (texture) {
    SDL_GetTextureBlendMode(texture, &op.blend);
    SDL_GetTextureScaleMode(texture, &op.scale);
  }
  return op;
}

void DrawQueue::Copy(SDL_Texture* texture, SDL_Color mod, const SDL_Rect* source,
                     const SDL_Rect& target) {
  DrawOp& op = Push(DrawOp::Kind::Copy, texture, mod);
  op.hasSource = source != nullptr;
  if (source) op.source = *source;
  op.target = target;
}

void DrawQueue::CopyF(SDL_Texture* texture, SDL_Color mod, const SDL_Rect* source,
                      const SDL_FRect& target) {
  DrawOp& op = Push(DrawOp::Kind::CopyF, texture, mod);
  op.hasSource = source != nullptr;
  if (source) op.source = *source;
  op.targetF = target;
}

void DrawQueue::CopyEx(SDL_Texture* texture, SDL_Color mod, const SDL_FRect& target, double angle,
                       const SDL_FPoint& centre, SDL_RendererFlip flip) {
  DrawOp& op = Push(DrawOp::Kind::CopyEx, texture, mod);
  op.targetF = target;
  op.angle = angle;
  op.centre = centre;
  op.flip = flip;
}

void DrawQueue::Fill(SDL_Color color, SDL_BlendMode blend, const SDL_FRect& target) {
  DrawOp& op = Push(DrawOp::Kind::Fill, nullptr, color);
  op.blend = blend;
  op.targetF = target;
}

OpPainter::~OpPainter() {
  if (clipped_) SDL_RenderSetClipRect(renderer_, nullptr);
}

void OpPainter::Clip(bool clipped, const SDL_Rect& clip) {
  // Two unclipped states are equal whatever their rectangles. As clipped_ starts false, a new
  // painter takes the renderer to be unclipped already.
  if (clipped == clipped_ && (!clipped || Same(clip, clip_))) return;
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  clipped_ = clipped;
  clip_ = clip;
}

void OpPainter::Draw(const DrawOp& op) {
  Clip(op.clipped, op.clip);
  if (op.kind == DrawOp::Kind::Fill) {
    SDL_SetRenderDrawBlendMode(renderer_, op.blend);
    SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
    SDL_RenderFillRectF(renderer_, &op.targetF);
    return;
  }
  // Tint and alpha stay on the texture between calls, so they are set for each copy, or the last
  // op's would carry over. The blend is not set here: copies use the texture's own mode, and
  // op.blend is not applied.
  SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
  SDL_SetTextureAlphaMod(op.texture, op.color.a);
  const SDL_Rect* source = op.hasSource ? &op.source : nullptr;
  switch (op.kind) {
    case DrawOp::Kind::Copy:
      SDL_RenderCopy(renderer_, op.texture, source, &op.target);
      break;
    case DrawOp::Kind::CopyF:
      SDL_SetTextureScaleMode(op.texture, op.scale);
      // When the smooth stretch declines the copy, SDL draws it. The clip is passed along as Clip
      // has just set it, so it is this op's own.
      if (!stretch_.Copy(op.texture, op.color, source, op.targetF, clipped_ ? &clip_ : nullptr)) {
        SDL_RenderCopyF(renderer_, op.texture, source, &op.targetF);
      }
      break;
    case DrawOp::Kind::CopyEx:
      SDL_RenderCopyExF(renderer_, op.texture, source, &op.targetF, op.angle, &op.centre,
                        static_cast<SDL_RendererFlip>(op.flip));
      break;
    case DrawOp::Kind::Fill:
      break;
  }
}

void OpPainter::CopyWhole(SDL_Texture* texture) {
  // With clipping off the rectangle is ignored; passing clip_ merely leaves the member unchanged.
  Clip(false, clip_);
  SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
}

void OpPainter::CopyPart(SDL_Texture* texture, const SDL_Rect& rect) {
  Clip(false, clip_);
  // Sets neither blend nor tint, so the texture must already carry SDL_BLENDMODE_NONE and a white
  // mod for its pixels to arrive unchanged.
  SDL_RenderCopy(renderer_, texture, &rect, &rect);
}

void OpPainter::FillOpaque(const SDL_Rect& rect, SDL_Color color) {
  Clip(false, clip_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The colour's own alpha is ignored: with blending off, 255 is what lands in the target.
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
  SDL_RenderFillRect(renderer_, &rect);
}

}  // namespace engine::sdl
