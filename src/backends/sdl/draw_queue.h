// A frame's SDL drawing written down before any of it is drawn: the clear and every copy and
// fill in order, each with the tint, blend, sampling and clip it is made with. Written down, the
// frame can be compared with the one before, so the layers that stay the same are drawn once
// and kept (frame_layers.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/smooth_stretch.h"

namespace engine::sdl {

struct DrawOp {
  enum class Kind : std::uint8_t { Copy, CopyF, CopyEx, Fill };

  Kind kind = Kind::Copy;
  SDL_Texture* texture = nullptr;            // the copies only
  SDL_Color color{255, 255, 255, 255};       // copies: colour and alpha mod; a fill: its colour
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;  // the texture's (or the fill's) blending
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  bool hasSource = false;
  SDL_Rect source{};
  SDL_Rect target{};    // Copy
  SDL_FRect targetF{};  // CopyF, CopyEx, Fill
  double angle = 0;     // CopyEx, degrees clockwise
  SDL_FPoint centre{};  // CopyEx
  int flip = SDL_FLIP_NONE;
  bool clipped = false;
  SDL_Rect clip{};

  friend bool operator==(const DrawOp& a, const DrawOp& b);
};

class DrawQueue {
 public:
  // Starts a frame of `width`×`height` pixels cleared to `background`; `software` says whether
  // SDL's software renderer will draw it, which scales some copies differently.
  void Begin(int width, int height, SDL_Color background, bool software);

  // The clip applies to the calls that follow, until it is set again; null draws everywhere.
  void SetClip(const SDL_Rect* clip);
  // The copies take the texture's blend and sampling as they are now, and `mod` as its colour
  // and alpha modulation.
  void Copy(SDL_Texture* texture, SDL_Color mod, const SDL_Rect* source, const SDL_Rect& target);
  void CopyF(SDL_Texture* texture, SDL_Color mod, const SDL_Rect* source, const SDL_FRect& target);
  void CopyEx(SDL_Texture* texture, SDL_Color mod, const SDL_FRect& target, double angle,
              const SDL_FPoint& centre, SDL_RendererFlip flip);
  void Fill(SDL_Color color, SDL_BlendMode blend, const SDL_FRect& target);

  int width() const { return width_; }
  int height() const { return height_; }
  bool software() const { return software_; }
  SDL_Color background() const { return background_; }
  const std::vector<DrawOp>& ops() const { return ops_; }
  std::vector<DrawOp>& ops() { return ops_; }

 private:
  DrawOp& Push(DrawOp::Kind kind, SDL_Texture* texture, SDL_Color color);

  int width_ = 0;
  int height_ = 0;
  bool software_ = true;
  SDL_Color background_{0, 0, 0, 255};
  bool clipped_ = false;
  SDL_Rect clip_{};
  // Kept between frames: a frame writes into the room the last one left and allocates nothing.
  std::vector<DrawOp> ops_;
};

// Draws ops onto the renderer's current target, setting each one's tint, sampling and clip
// first; the clip is only set when it changes.
class OpPainter {
 public:
  // Smooth stretches go through `stretch` where it takes them.
  OpPainter(SDL_Renderer* renderer, SmoothStretch& stretch)
      : renderer_(renderer), stretch_(stretch) {}
  OpPainter(const OpPainter&) = delete;
  OpPainter& operator=(const OpPainter&) = delete;
  // Leaves the renderer unclipped.
  ~OpPainter();

  void Draw(const DrawOp& op);
  // A copy of the whole of `texture` to the whole target, unblended.
  void CopyWhole(SDL_Texture* texture);
  // The `rect` of a frame-sized `texture` to the same place, unblended.
  void CopyPart(SDL_Texture* texture, const SDL_Rect& rect);
  // `rect` painted over with `color`, unblended.
  void FillOpaque(const SDL_Rect& rect, SDL_Color color);

 private:
  void Clip(bool clipped, const SDL_Rect& clip);

  SDL_Renderer* renderer_;
  SmoothStretch& stretch_;
  bool clipped_ = false;
  SDL_Rect clip_{};
};

}  // namespace engine::sdl
