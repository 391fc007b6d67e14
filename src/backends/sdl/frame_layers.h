// Draws a written-down frame (draw_queue.h) the cheapest way that gives the same pixels:
// - the sea: see-through tiles of one picture laid side by side straight onto the background
//   colour are each the picture already blended over that colour, so they are drawn from one
//   opaque texture of it, without blending;
// - a frame whose first opaque copies cover it needs no clear;
// - the frame's back part that has stayed the same for a few frames (the home screen's pile once
//   every carrot sleeps, its covers and buttons) is drawn once into a texture the size of the
//   frame and copied from there, until a call in it changes (a carrot wakes) or a texture it
//   used is gone;
// - where the target keeps its pixels from one frame to the next (SDL's software renderer draws
//   into the window's own pixels), a frame that differs from the last in a few places (the
//   rabbit on the beach, a bee over the pile) is drawn again only there: the calls that
//   changed, where they were and where they are now, and whatever else covers those places.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backends/sdl/draw_queue.h"
#include "backends/sdl/smooth_stretch.h"

namespace engine::sdl {

class FrameLayers {
 public:
  explicit FrameLayers(SDL_Renderer* renderer) : renderer_(renderer), stretch_(renderer) {}
  FrameLayers(const FrameLayers&) = delete;
  FrameLayers& operator=(const FrameLayers&) = delete;
  ~FrameLayers();

  // Textures the painters destroyed: what was kept of the calls that drew them is out of date,
  // as a texture made later may come back at the same address.
  void Forget(const std::vector<SDL_Texture*>& freed);
  // Draws `queue`'s frame onto the renderer's current target and learns from it what stays.
  void Draw(const DrawQueue& queue);
  // Draws the frame last drawn once more onto the current target (a screenshot's texture),
  // the same way, learning nothing.
  void Redraw(const DrawQueue& queue);
  // Frees everything kept: the scene went, and its layers with it.
  void Drop();

  // Off: every call is drawn as it was written, and nothing is kept (drawn-frame recordings
  // and tests comparing the two ways).
  void SetEnabled(bool enabled);
  // Whether the target Draw draws on still holds the last frame when the next one begins.
  void SetTargetKeepsFrames(bool keeps);
  // The target's pixels may be gone (its window was resized, hidden or shown): the next frame
  // is drawn whole.
  void ForgetTarget() { targetHolds_ = false; }

  // The calls the last frame copied from its kept layer instead of drawing them, for tests.
  std::size_t keptCalls() const { return keptUsed_ ? keptCount_ : 0; }
  // Whether the last frame skipped its clear, for tests.
  bool clearSkipped() const { return covered_; }
  // The pixels the last frame drew: the frame's own area when it was drawn whole, none when it
  // was the same as the one before. For tests.
  double drawnArea() const { return drawnArea_; }

 private:
  // The few rectangles of a frame that differ from the last one; overlapping ones are joined.
  class Damage {
   public:
    static constexpr std::size_t kMostRects = 8;
    void Clear() { count_ = 0; }
    // Adds `rect` (already inside the frame); false when nothing new was covered.
    bool Add(const SDL_Rect& rect);
    bool Contains(const SDL_Rect& rect) const;
    bool Touches(const SDL_Rect& rect) const;
    double Area() const;
    const SDL_Rect* begin() const { return rects_.data(); }
    const SDL_Rect* end() const { return rects_.data() + count_; }

   private:
    void Join(std::size_t into, std::size_t from);
    std::array<SDL_Rect, kMostRects> rects_{};
    std::size_t count_ = 0;
  };

  // A picture blended once over the background colour.
  struct Composite {
    SDL_Texture* source = nullptr;
    SDL_Color mod{};
    SDL_Color background{};
    SDL_Texture* texture = nullptr;
  };

  // Rewrites the frame's leading sea tiles to copy their opaque composite; sets covered_.
  void ComposeBackdrop(SDL_Color background);
  SDL_Texture* CompositeOf(SDL_Texture* source, SDL_Color mod, SDL_Color background);
  // Draws ops_[from, to) onto the current target, cleared first unless covered or `from` > 0.
  void Paint(std::size_t from, std::size_t to, SDL_Color background, SDL_Texture* kept);
  // Draws ops_[0, count) into the kept layer; false when the renderer cannot.
  bool Keep(std::size_t count, int width, int height, SDL_Color background);
  // Notes in damage_ where this frame's calls `now` differ from the last frame's; false when
  // the frame is better drawn whole.
  bool FindDamage(const std::vector<DrawOp>& now, std::size_t same);
  // Draws ops_[from, end) again inside damage_ only, over the kept layer when there is one.
  void Repair(std::size_t from, SDL_Color background, SDL_Texture* kept);
  // The pixels `op` may touch, cut to the frame (and to its clip); empty when none.
  SDL_Rect Bounds(const DrawOp& op) const;
  // What drawing ops_[from, to) costs, in pixels weighed by how they are drawn.
  double Cost(std::size_t from, std::size_t to, int width, int height) const;
  void FreeComposites();

  SDL_Renderer* renderer_;
  SmoothStretch stretch_;
  bool enabled_ = true;
  // This frame's calls, rewritten; and the last frame's, to compare with.
  std::vector<DrawOp> ops_;
  std::vector<DrawOp> previous_;
  SDL_Color previousBackground_{};
  bool hasPrevious_ = false;
  bool covered_ = false;
  std::vector<Composite> composites_;
  // The kept layer: the first keptCount_ calls of the frames since it was made.
  SDL_Texture* kept_ = nullptr;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  std::size_t keptCount_ = 0;
  bool keptUsed_ = false;
  // How many frames in a row have begun with the same calls, and how many calls that is.
  std::size_t steadyCount_ = 0;
  int steadyFrames_ = 0;
  // The target holds the last frame drawn, as the calls in previous_ drew it.
  bool targetKeeps_ = false;
  bool targetHolds_ = false;
  Damage damage_;
  double drawnArea_ = 0;
};

}  // namespace engine::sdl
