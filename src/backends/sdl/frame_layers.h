// Draws a written-down frame (draw_queue.h) the cheapest way that gives the same pixels:
// - the sea: see-through tiles of one picture laid side by side straight onto the background
//   colour are each the picture already blended over that colour, so they are drawn from one
//   opaque texture of it, without blending;
// - a frame whose first opaque copies cover it needs no clear;
// - the frame's back part that has stayed the same for a few frames (the home screen's pile once
//   every carrot sleeps, its covers and buttons) is drawn once into a texture the size of the
//   frame and copied from there, until a call in it changes (a carrot wakes) or a texture it
//   used is gone.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backends/sdl/draw_queue.h"

namespace engine::sdl {

class FrameLayers {
 public:
  explicit FrameLayers(SDL_Renderer* renderer) : renderer_(renderer) {}
  FrameLayers(const FrameLayers&) = delete;
  FrameLayers& operator=(const FrameLayers&) = delete;
  ~FrameLayers();

  // Draws `queue`'s frame onto the renderer's current target and learns from it what stays.
  // `texturesFreed` is the painters' count of textures destroyed so far: when it moves, what
  // was kept may name a texture that is gone.
  void Draw(const DrawQueue& queue, std::uint64_t texturesFreed);
  // Draws the frame last drawn once more onto the current target (a screenshot's texture),
  // the same way, learning nothing.
  void Redraw(const DrawQueue& queue);
  // Frees everything kept: the scene went, and its layers with it.
  void Drop();

  // Off: every call is drawn as it was written, and nothing is kept (drawn-frame recordings
  // and tests comparing the two ways).
  void SetEnabled(bool enabled);

  // The calls the last frame copied from its kept layer instead of drawing them, for tests.
  std::size_t keptCalls() const { return keptUsed_ ? keptCount_ : 0; }
  // Whether the last frame skipped its clear, for tests.
  bool clearSkipped() const { return covered_; }

 private:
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
  // What drawing ops_[from, to) costs, in pixels weighed by how they are drawn.
  double Cost(std::size_t from, std::size_t to, int width, int height) const;
  void FreeComposites();

  SDL_Renderer* renderer_;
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
  std::uint64_t freedAtKeep_ = 0;
  // How many frames in a row have begun with the same calls, and how many calls that is.
  std::size_t steadyCount_ = 0;
  int steadyFrames_ = 0;
};

}  // namespace engine::sdl
