// Pictures rasterized once at the pixel size they are shown at and kept while frames use them,
// so a frame copies ready textures instead of scaling vector art. A tint that stays the same
// frame after frame (the sea's see-through tiles) is baked into a texture of its own: SDL's
// software renderer blends a plain copy on its fast path, a colour- or alpha-modulated one
// several times slower.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/sdl/raster_cache.h"
#include "backends/sdl/work_crew.h"

namespace engine::sdl {

struct SizedTexture {
  SDL_Texture* texture = nullptr;  // null when the picture cannot be shown
  int width = 0;                   // the texture's own size, which may miss the asked size
  int height = 0;                  // by a pixel where the art's proportions differ
  // The colour and alpha modulation still to apply when copying: white where the tint is baked.
  SDL_Color mod{255, 255, 255, 255};
};

// How a picture is copied. SDL's software renderer sets a texture up anew, and allocates, each
// time it goes from plain copies to stretched or modulated ones or back (a hop squashing the
// rabbit and letting go, a tile fading); those copies take a texture of their own, so the
// plain one never changes its setup. It sets one up anew too when a texture goes from nearest
// to smooth sampling or back (a glow pulsing from a little to a lot larger than its picture):
// smooth stretches take a third texture.
// A Fit is a Stretch of an interface picture (a page's side a pixel off its place): until the
// picture is copied as it is, its plain texture serves those too, so one only ever stretched
// keeps one texture. A sprite's stretches always take their own (a hop squashing the rabbit
// comes and goes between plain copies).
enum class TextureUse { Copy, Stretch, Smooth, Fit };

inline bool IsPlain(SDL_Color mod) {
  return mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
}

class TextureCache {
 public:
  // A tint asked for on this many frames in a row is baked.
  static constexpr std::uint64_t kFramesBeforeBaking = 3;
  // A size drawn this many frames in a row has come to rest, and is kept on disk for the next
  // start; those a wipe or a zooming panel pass through never are.
  static constexpr std::uint64_t kFramesBeforeKeeping = 30;

  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The picture `file` (relative to `folder`, unless absolute or `folder` is empty) at about
  // `width`×`height` pixels, drawn with `tint`: SVGs are rasterized at that size keeping their
  // proportions, other images keep their own. A file that cannot be read or decoded logs one
  // line, once.
  SizedTexture Get(const std::string& folder, const std::string& file, int width, int height,
                   SDL_Color tint = {255, 255, 255, 255}, TextureUse use = TextureUse::Copy);

  // A pass that only notes the pictures its calls of Get ask for (Get gives no texture meanwhile),
  // then makes them all at once: those not kept on disk are rasterized side by side on a few
  // threads, starting as they are named while the rest of the frame (its labels) is written
  // down. The first frame goes through one, so a first start does not draw its art one picture
  // after another, and so does a new scene's first frame, which with `dropUnasked` first frees
  // every picture the pass did not ask for: the last scene's go before the new one's are made.
  void BeginCollecting(bool dropUnasked = false);
  void MakeCollected();

  // Keeps rasterized vector art in `folder` between runs; empty keeps none (the default).
  void KeepRastersIn(std::string folder) { rasters_ = RasterCache(std::move(folder)); }

  // Called once a frame: frees sizes and baked tints no frame has drawn for a while, such as
  // those a window resize or a fade left behind.
  void EndFrame();
  // A new scene opens with this frame: once it has drawn a couple of frames, the pictures it
  // has not drawn go, and with them the last scene's.
  void SceneChanged();

  // Textures held right now, baked tints included, for tests.
  std::size_t textureCount() const;
  // The textures destroyed since the frame layers last took them: a texture made later may
  // come back at one of their addresses, so a frame kept with it is out of date.
  const std::vector<SDL_Texture*>& freedTextures() const { return freed_; }
  void ForgetFreedTextures() { freed_.clear(); }

 private:
  // A tint of one size: a candidate until it has been asked for kFramesBeforeBaking frames in
  // a row, then baked.
  struct Tinted {
    SDL_Color tint{255, 255, 255, 255};
    SDL_Texture* baked = nullptr;
    std::uint64_t firstFrame = 0;
    std::uint64_t lastUsedFrame = 0;
    bool used = false;
    bool bakeFailed = false;
  };
  struct NewSize {
    int width = 0;
    int height = 0;
    std::uint64_t since = 0;
    std::uint64_t last = 0;
  };
  struct Entry {
    int askedWidth = 0;
    int askedHeight = 0;
    SizedTexture sized;
    std::uint64_t lastUsedFrame = 0;
    // A few tints at once, kept in place: a tint fading through new values every frame
    // replaces the least recent one and allocates nothing.
    std::array<Tinted, 4> tints{};
    // The same pixels for stretched and modulated copies, and for smooth stretches; made when
    // first asked for.
    SDL_Texture* stretched = nullptr;
    SDL_Texture* smooth = nullptr;
    // Made for a picture changing size frame by frame (a wipe growing over the screen): drawn
    // again at the size of the moment when stretching it would show, never kept beside it.
    bool passing = false;
    // Painters ask for a plain copy first and then, in the same frame, for a stretched one when
    // the size does not fit: a frame copied the plain texture as it is when it asked for more
    // plain copies than stretched ones. Until a frame has, the plain texture serves the fits.
    std::uint64_t askedFrame = 0;
    int copiesAsked = 0;
    int stretchesAsked = 0;
    bool copied = false;
    bool plainServesStretches = false;
    bool opaque = false;  // copied without blending when it serves plain copies alone
    // Kept on disk already (or tried), or since when the size is drawn frame after frame.
    bool onDisk = false;
    std::uint64_t heldFrom = 0;
    std::uint64_t heldLast = 0;
  };
  struct Picture {
    std::string bytes;
    bool vector = false;
    std::vector<Entry> entries;
    // Sizes asked for frame after frame with no texture of their own yet, since when.
    std::array<NewSize, 4> newSizes{};
  };

  // A picture at a size still to be made, and what rasterizing it gave.
  struct Job {
    Picture* picture = nullptr;
    std::string file;
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;
    std::string error;
    // The picture's kept raster, when it has one; else it is rasterized.
    RasterCache::Mapped kept;
    bool handedOut = false;
  };

  Picture* Open(const std::string& folder, const std::string& file);
  static Entry* Find(Picture& picture, int width, int height);
  // The entry to draw a size with no entry of its own: a new one once the size has held a few
  // frames or the picture is not on screen, else the one on screen stretched, or the passing
  // one drawn again.
  Entry* ForNewSize(Picture& picture, const std::string& file, int width, int height);
  void Collect(Picture& picture, const std::string& file, int width, int height);
  // Looks for the job's kept raster, and hands it to the helpers when there is none.
  void Start(Job& job);
  // Hands the job to the helpers, started when none runs; nothing when no picture can be
  // decoded.
  void HandOut(Job& job);
  // Frees every entry last drawn before `frame`: at `frame_`, all that no call of Get asked for
  // in this frame.
  void DropUsedBefore(std::uint64_t frame);
  // A new entry at that size, from `rasterized` when given, else from the disk or drawn now;
  // null, with the picture marked broken, when it cannot be had.
  Entry* Make(Picture& picture, const std::string& file, int width, int height, Job* rasterized);
  // The picture's ARGB pixels at about that size, read from the disk when `fromDisk` and kept
  // there; null when it cannot be decoded.
  SDL_Surface* Rasterize(const Picture& picture, int width, int height, bool fromDisk = true) const;
  // Keeps the entry's raster on disk once its size has been drawn kFramesBeforeKeeping frames
  // in a row; one a frame, as it is rasterized again.
  void KeepOnceHeld(const Picture& picture, Entry& entry);
  // Null when the renderer refuses it.
  SDL_Texture* Upload(SDL_Surface* surface);
  // A kept raster as a texture, with no surface in between; none when there is none or the
  // renderer refuses it.
  SizedTexture UploadKept(const RasterCache::Mapped& kept);
  // Sets how the game copies a new texture and hands it back.
  static SDL_Texture* Prepared(SDL_Texture* texture);
  // Whether every pixel of the ARGB rows is opaque. A plain texture of such a picture is copied
  // without blending: the software renderer then moves whole rows instead of weighing each
  // pixel. Only plain copies use it (tinted, stretched and turned ones take their own
  // texture), so its alpha never matters.
  static bool Opaque(const void* argb, int width, int height, int pitch);
  // The entry's texture for `tint`: baked once the tint has held, modulated until then.
  SizedTexture Tint(const Picture& picture, const std::string& file, Entry& entry, SDL_Color tint);
  // The entry's texture for stretched copies (`twin` is the entry's stretched or smooth one),
  // modulated by `tint`.
  // A fit may be served by the plain texture.
  SizedTexture Stretched(const Picture& picture, Entry& entry, SDL_Texture*& twin, SDL_Color tint,
                         bool fit);
  // The entry's pixels with `tint` multiplied in; null when they cannot be made.
  SDL_Texture* Bake(const Picture& picture, const Entry& entry, SDL_Color tint);
  void MarkBroken(const std::string& file, const std::string& why);
  // Frees the picture and every texture made of it.
  void Forget(const std::string& file);
  void Release(Entry& entry);
  // Frees and removes every size of a picture that `gone` picks.
  template <typename Gone>
  void ReleaseWhere(std::vector<Entry>& entries, Gone gone) {
    for (auto it = entries.begin(); it != entries.end();) {
      if (gone(*it)) {
        Release(*it);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  void Destroy(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Picture> pictures_;
  std::unordered_set<std::string> broken_;
  RasterCache rasters_;
  bool collecting_ = false;
  bool dropUnasked_ = false;
  // Jobs stay in place while helpers work on them.
  std::deque<Job> collected_;
  std::unique_ptr<WorkCrew<Job>> helpers_;
  // While helpers rasterize, a picture found broken is freed only once they are done.
  std::vector<std::string> brokenMeanwhile_;
  std::uint64_t frame_ = 0;
  bool keptThisFrame_ = false;
  std::vector<SDL_Texture*> freed_;
  // The frame the scene on screen opened with; its sweep runs a couple of frames later.
  std::uint64_t sceneStart_ = 0;
  bool sceneSweepDue_ = false;
};

}  // namespace engine::sdl
