#include "backends/sdl/texture_cache.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "backends/sdl/image_library.h"
#include "backends/sdl/sdl_worker_thread.h"
#include "backends/sdl/svg_size.h"
#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine::sdl {
namespace {

// About ten seconds at 60 frames a second: a size a resize left behind, or a tint a fade passed
// through, goes after that once the picture is drawn otherwise.
constexpr std::uint64_t kUnusedFramesBeforeFree = 600;
// A minute: a picture not drawn at all for that long belongs to a scene left behind. Shorter,
// and a pose the rabbit takes now and then would be rasterized again mid-play.
constexpr std::uint64_t kIdleFramesBeforeFree = 3600;
constexpr std::uint64_t kFramesBetweenSweeps = 120;
// A new scene has drawn what it shows by then.
constexpr std::uint64_t kSceneFramesBeforeSweep = 2;
// A picture on screen changing size is stretched from the texture it has while that is at most
// this far off; beyond it is drawn again.
constexpr float kMostStretch = 1.05f;

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string ending(suffix);
  // The length check comes first because the subtraction would wrap around for a text shorter than
  // the ending.
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string Resolve(const std::string& folder, const std::string& file) {
  // An absolute path, or any path when no folder is given, is used as it stands; otherwise "art"
  // and "sea.svg" give "art/sea.svg".
  if (folder.empty() || (!file.empty() && file.front() == '/')) return file;
  return folder + "/" + file;
}

}  // namespace

TextureCache::~TextureCache() {
  // A frame still being written down when the game stops: what the helpers made goes.
  if (helpers_) {
    helpers_->Finish([](Job& job) {
      if (job.surface) SDL_FreeSurface(job.surface);
    });
  }
  for (auto& [file, picture] : pictures_) {
    for (Entry& entry : picture.entries) Release(entry);
  }
}

void TextureCache::Destroy(SDL_Texture* texture) {
  if (!texture) return;
  SDL_DestroyTexture(texture);
  freed_.push_back(texture);
}

void TextureCache::Release(Entry& entry) {
  Destroy(entry.sized.texture);
  Destroy(entry.stretched);
  Destroy(entry.smooth);
  entry.stretched = nullptr;
  entry.smooth = nullptr;
  for (Tinted& tinted : entry.tints) {
    Destroy(tinted.baked);
    tinted = {};
  }
}

SizedTexture TextureCache::Get(const std::string& folder, const std::string& file, int width,
                               int height, SDL_Color tint, TextureUse use) {
  if (width <= 0 || height <= 0) return {};
  Picture* picture = Open(folder, file);
  if (!picture) return {};
  Entry* entry = Find(*picture, width, height);
  if (collecting_) {
    if (entry) {
      entry->lastUsedFrame = frame_;
    } else {
      Collect(*picture, file, width, height);
    }
    return {};
  }
  if (entry) {
    KeepOnceHeld(*picture, *entry);
  } else {
    entry = ForNewSize(*picture, file, width, height);
  }
  if (!entry) return {};
  entry->lastUsedFrame = frame_;
  if (entry->askedFrame != frame_) {
    if (entry->copiesAsked > entry->stretchesAsked) entry->copied = true;
    entry->askedFrame = frame_;
    entry->copiesAsked = 0;
    entry->stretchesAsked = 0;
  }
  ++(use == TextureUse::Copy ? entry->copiesAsked : entry->stretchesAsked);
  if (use == TextureUse::Smooth) return Stretched(*picture, *entry, entry->smooth, tint, false);
  if (use != TextureUse::Copy) {
    return Stretched(*picture, *entry, entry->stretched, tint, use == TextureUse::Fit);
  }
  return Tint(*picture, file, *entry, tint);
}

TextureCache::Entry* TextureCache::Find(Picture& picture, int width, int height) {
  for (Entry& entry : picture.entries) {
    // Compared with the size asked for, not the texture's own: a bitmap loads at its own size, so
    // one asked for at 100 may hold a texture 512 wide.
    if (entry.askedWidth == width && entry.askedHeight == height) return &entry;
  }
  return nullptr;
}

TextureCache::Entry* TextureCache::ForNewSize(Picture& picture, const std::string& file, int width,
                                              int height) {
  NewSize* asked = nullptr;
  NewSize* oldest = &picture.newSizes.front();
  for (NewSize& size : picture.newSizes) {
    if (size.width == width && size.height == height) asked = &size;
    if (size.last < oldest->last) oldest = &size;
  }
  if (asked && asked->last + 1 >= frame_) {
    asked->last = frame_;
  } else {
    asked = asked ? asked : oldest;
    *asked = {width, height, frame_, frame_};
  }
  auto& entries = picture.entries;
  // Sizes the picture left a few frames ago (a panel zoomed in, a wipe that grew over the
  // screen and shrank again) go as it takes a new one; those it is drawn at beside it stay.
  ReleaseWhere(entries, [this](const Entry& entry) {
    return entry.lastUsedFrame + kFramesBeforeBaking <= frame_;
  });
  const auto stretch = [width, height](const Entry& entry) {
    const float x = static_cast<float>(width) / static_cast<float>(entry.askedWidth);
    const float y = static_cast<float>(height) / static_cast<float>(entry.askedHeight);
    return std::max({x, 1 / x, y, 1 / y});
  };
  // Drawn this frame or the last, at the least stretch.
  Entry* shown = nullptr;
  for (Entry& entry : picture.entries) {
    if (entry.lastUsedFrame + 1 >= frame_ && (!shown || stretch(entry) < stretch(*shown))) {
      shown = &entry;
    }
  }
  const bool held = frame_ + 1 - asked->since >= kFramesBeforeBaking;
  if (!shown || held) {
    // The size has come to rest: what passed on the way goes.
    ReleaseWhere(entries, [this](const Entry& entry) {
      return entry.passing && entry.lastUsedFrame < frame_;
    });
    return Make(picture, file, width, height, nullptr);
  }
  if (stretch(*shown) <= kMostStretch) return shown;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->passing) {
      Release(*it);
      entries.erase(it);
      break;
    }
  }
  Entry* passing = Make(picture, file, width, height, nullptr);
  if (passing) passing->passing = true;
  return passing;
}

void TextureCache::Collect(Picture& picture, const std::string& file, int width, int height) {
  for (const Job& job : collected_) {
    if (job.picture == &picture && job.width == width && job.height == height) return;
  }
  collected_.push_back({&picture, file, width, height, nullptr, {}, {}, false});
  // A new scene's pictures wait for the last scene's to go.
  if (!dropUnasked_) Start(collected_.back());
}

void TextureCache::Start(Job& job) {
  if (job.picture->vector) job.kept = rasters_.Map(job.picture->bytes, job.width, job.height);
  if (!job.kept) HandOut(job);
}

void TextureCache::HandOut(Job& job) {
  if (!ImageLibrary::Get()) return;
  if (!helpers_) {
    // Beyond a few helpers the disk and the memory bus, not the processors, set the pace; the
    // main thread joins them once the frame is written down.
    const std::size_t most = std::max(2u, std::min(std::thread::hardware_concurrency(), 4u)) - 1;
    helpers_ = std::make_unique<WorkCrew<Job>>(most, [this](Job& job) {
      // Start found no kept raster.
      job.surface = Rasterize(*job.picture, job.width, job.height, false);
      if (!job.surface) job.error = SDL_GetError();
    });
  }
  job.handedOut = true;
  helpers_->Add(job);
}

void TextureCache::BeginCollecting(bool dropUnasked) {
  collecting_ = true;
  dropUnasked_ = dropUnasked;
  collected_.clear();
}

void TextureCache::DropUsedBefore(std::uint64_t frame) {
  for (auto& [name, picture] : pictures_) {
    ReleaseWhere(picture.entries,
                 [frame](const Entry& entry) { return entry.lastUsedFrame < frame; });
  }
}

void TextureCache::MakeCollected() {
  collecting_ = false;
  // What the frame before showed and this one does not (the scene left behind) goes before the
  // new pictures are made, so the two scenes' pictures are never held at once.
  if (dropUnasked_) {
    DropUsedBefore(frame_);
    // The largest first: the frame waits for the slowest picture, so it starts at once.
    std::vector<Job*> order;
    for (Job& job : collected_) order.push_back(&job);
    std::stable_sort(order.begin(), order.end(), [](const Job* a, const Job* b) {
      return a->width * a->height > b->width * b->height;
    });
    for (Job* job : order) Start(*job);
    dropUnasked_ = false;
  }
  for (Job& job : collected_) {
    if (job.handedOut || !job.kept) continue;
    const SizedTexture kept = UploadKept(job.kept);
    job.kept = {};
    if (kept.texture) {
      job.picture->entries.push_back(
          {job.width, job.height, kept, frame_, {}, nullptr, nullptr, false});
      job.picture->entries.back().onDisk = true;
    } else {
      HandOut(job);
    }
  }
  // Each picture becomes a texture as soon as it is rasterized, so no more than a few wait at
  // once beside the textures.
  if (helpers_) {
    helpers_->Finish([this](Job& job) {
      // A picture that failed at another size is not drawn, and said so once.
      if (broken_.count(job.file)) {
        if (job.surface) SDL_FreeSurface(job.surface);
        return;
      }
      Make(*job.picture, job.file, job.width, job.height, &job);
    });
    helpers_.reset();
  }
  for (const std::string& file : brokenMeanwhile_) Forget(file);
  brokenMeanwhile_.clear();
  collected_.clear();
}

TextureCache::Entry* TextureCache::Make(Picture& picture, const std::string& file, int width,
                                        int height, Job* rasterized) {
  SizedTexture sized = !rasterized && picture.vector
                           ? UploadKept(rasters_.Map(picture.bytes, width, height))
                           : SizedTexture{};
  bool onDisk = sized.texture != nullptr;
  if (!sized.texture) {
    SDL_Surface* surface =
        rasterized ? rasterized->surface : Rasterize(picture, width, height, false);
    if (!surface) {
      MarkBroken(file, "cannot decode " + file + ": " +
                           (rasterized ? rasterized->error : std::string(SDL_GetError())));
      return nullptr;
    }
    // A first frame's pictures, made together, are what the next start shows first; a size
    // made later is kept only once it has held.
    if (rasterized && picture.vector) {
      rasters_.Store(picture.bytes, width, height, surface);
      onDisk = true;
    }
    sized = {Upload(surface), surface->w, surface->h};
    if (sized.texture && Opaque(surface->pixels, surface->w, surface->h, surface->pitch)) {
      SDL_SetTextureBlendMode(sized.texture, SDL_BLENDMODE_NONE);
    }
    SDL_FreeSurface(surface);
  }
  if (!sized.texture) {
    MarkBroken(file, std::string("cannot make a texture of ") + file + ": " + SDL_GetError());
    return nullptr;
  }
  picture.entries.push_back({width, height, sized, frame_, {}, nullptr, nullptr, false});
  picture.entries.back().onDisk = onDisk;
  return &picture.entries.back();
}

void TextureCache::KeepOnceHeld(const Picture& picture, Entry& entry) {
  if (entry.onDisk || entry.passing || !picture.vector || !rasters_.keeps()) return;
  if (entry.heldLast + 1 < frame_) entry.heldFrom = frame_;
  entry.heldLast = frame_;
  if (frame_ + 1 - entry.heldFrom < kFramesBeforeKeeping || keptThisFrame_) return;
  keptThisFrame_ = true;
  // Tried once: a folder that cannot be written costs no more rasterizing.
  entry.onDisk = true;
  if (SDL_Surface* surface = Rasterize(picture, entry.askedWidth, entry.askedHeight, false)) {
    rasters_.Store(picture.bytes, entry.askedWidth, entry.askedHeight, surface);
    SDL_FreeSurface(surface);
  }
}

SizedTexture TextureCache::Tint(const Picture& picture, const std::string& file, Entry& entry,
                                SDL_Color tint) {
  SizedTexture sized = entry.sized;
  sized.mod = tint;
  if (IsPlain(tint)) return sized;
  Tinted* found = nullptr;
  Tinted* oldest = &entry.tints.front();
  for (Tinted& tinted : entry.tints) {
    if (tinted.used && tinted.tint.r == tint.r && tinted.tint.g == tint.g &&
        tinted.tint.b == tint.b && tinted.tint.a == tint.a) {
      found = &tinted;
      break;
    }
    if (!tinted.used || (oldest->used && tinted.lastUsedFrame < oldest->lastUsedFrame)) {
      oldest = &tinted;
    }
  }
  if (!found) {
    Destroy(oldest->baked);
    *oldest = {tint, nullptr, frame_, frame_, true, false};
    return sized;
  }
  // A gap of a frame or more starts the count again.
  if (!found->baked && found->lastUsedFrame + 1 < frame_) found->firstFrame = frame_;
  found->lastUsedFrame = frame_;
  if (!found->baked && !found->bakeFailed &&
      frame_ + 1 - found->firstFrame >= kFramesBeforeBaking) {
    found->baked = Bake(picture, entry, tint);
    // Still drawn, modulated as before: only slower.
    if (!found->baked) {
      found->bakeFailed = true;
      Log::Error(std::string("TextureCache: cannot bake a tint into ") + file + ": " +
                 SDL_GetError());
    }
  }
  if (found->baked) {
    sized.texture = found->baked;
    sized.mod = {255, 255, 255, 255};
  }
  return sized;
}

SizedTexture TextureCache::Stretched(const Picture& picture, Entry& entry, SDL_Texture*& twin,
                                     SDL_Color tint, bool fit) {
  SizedTexture sized = entry.sized;
  sized.mod = tint;
  // A passing size is drawn for a frame or two, stretched or not: its own texture serves.
  if (entry.passing) return sized;
  // The plain texture serves the fits of a picture never copied as it is; blended, as the twin
  // would be, so a fade shows through.
  if (fit && !entry.copied) {
    if (!entry.plainServesStretches) {
      SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
      SDL_GetTextureBlendMode(entry.sized.texture, &blend);
      entry.opaque = blend == SDL_BLENDMODE_NONE;
      if (entry.opaque) SDL_SetTextureBlendMode(entry.sized.texture, SDL_BLENDMODE_BLEND);
      entry.plainServesStretches = true;
    }
    return sized;
  }
  if (entry.plainServesStretches && &twin == &entry.stretched) {
    entry.plainServesStretches = false;
    if (entry.opaque) SDL_SetTextureBlendMode(entry.sized.texture, SDL_BLENDMODE_NONE);
  }
  if (!twin) {
    if (SDL_Surface* surface = Rasterize(picture, entry.askedWidth, entry.askedHeight)) {
      twin = Upload(surface);
      SDL_FreeSurface(surface);
    }
  }
  // Without a twin the plain texture serves, only setting itself up anew more often.
  if (twin) sized.texture = twin;
  return sized;
}

SDL_Texture* TextureCache::Bake(const Picture& picture, const Entry& entry, SDL_Color tint) {
  SDL_Surface* surface = Rasterize(picture, entry.askedWidth, entry.askedHeight);
  if (!surface) return nullptr;
  // The same sums as SDL's own modulation, so a baked copy draws what a modulated one would.
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    // Rows are found by pitch, since a row may be longer in memory than its visible pixels.
    auto* pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x, ++pixel) {
      const Uint32 p = *pixel;
      // Whole-number division rounds down: a channel of 200 under a tint of 128 becomes 25600 /
      // 255 = 100.
      const Uint32 a = ((p >> 24) & 0xFF) * tint.a / 255;
      const Uint32 r = ((p >> 16) & 0xFF) * tint.r / 255;
      const Uint32 g = ((p >> 8) & 0xFF) * tint.g / 255;
      const Uint32 b = (p & 0xFF) * tint.b / 255;
      *pixel = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  SDL_UnlockSurface(surface);
  SDL_Texture* texture = Upload(surface);
  SDL_FreeSurface(surface);
  return texture;
}

TextureCache::Picture* TextureCache::Open(const std::string& folder, const std::string& file) {
  auto found = pictures_.find(file);
  if (found != pictures_.end()) return &found->second;
  if (broken_.count(file)) return nullptr;
  const std::string path = Resolve(folder, file);
  auto bytes = ReadTextFile(path);
  if (!bytes || bytes->empty()) {
    MarkBroken(file, "cannot read " + path);
    return nullptr;
  }
  const bool vector = EndsWith(file, ".svg") || EndsWith(file, ".SVG");
  // SDL_image keeps a little memory of every SVG it cannot size: one that names no size never
  // reaches it.
  if (vector && !SvgNamesItsSize(*bytes)) {
    MarkBroken(file, path + " holds no SVG that names its size");
    return nullptr;
  }
  Picture& picture = pictures_[file];
  picture.bytes = std::move(*bytes);
  picture.vector = vector;
  return &picture;
}

SDL_Surface* TextureCache::Rasterize(const Picture& picture, int width, int height,
                                     bool fromDisk) const {
  if (picture.vector && fromDisk) {
    if (SDL_Surface* kept = rasters_.Load(picture.bytes, width, height)) return kept;
  }
  const ImageLibrary* images = ImageLibrary::Get();
  if (!images) return nullptr;
  SDL_RWops* source =
      SDL_RWFromConstMem(picture.bytes.data(), static_cast<int>(picture.bytes.size()));
  SDL_Surface* surface =
      picture.vector ? images->LoadSizedSVG_RW(source, width, height) : images->Load_RW(source, 0);
  SDL_RWclose(source);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  // SDL_image hands vector art over as RGBA bytes; in ARGB, the frame's own channel order, the
  // software renderer blends a picture on its fast path instead of repacking every pixel.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
      SDL_FreeSurface(surface);
      surface = argb;
    }
  }
  return surface;
}

SizedTexture TextureCache::UploadKept(const RasterCache::Mapped& kept) {
  if (!kept) return {};
  // What SDL_CreateTextureFromSurface makes of an ARGB surface, copied from the file's pages.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, kept.width(), kept.height());
  if (texture && SDL_UpdateTexture(texture, nullptr, kept.pixels(), kept.pitch()) != 0) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (!texture) return {};
  Prepared(texture);
  if (Opaque(kept.pixels(), kept.width(), kept.height(), kept.pitch())) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  return {texture, kept.width(), kept.height()};
}

bool TextureCache::Opaque(const void* argb, int width, int height, int pitch) {
  for (int y = 0; y < height; ++y) {
    const auto* pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb) +
                                                        static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) {
      // Alpha is the top byte of an ARGB value: 0x80FFFFFF shifted by 24 leaves 0x80, and that one
      // pixel is enough to need blending.
      if ((pixel[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

SDL_Texture* TextureCache::Upload(SDL_Surface* surface) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  return texture ? Prepared(texture) : nullptr;
}

SDL_Texture* TextureCache::Prepared(SDL_Texture* texture) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // The software renderer's sampling is chosen copy by copy (scaled_copy.h); the GPU renderers
  // scale smoothly for nothing.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void TextureCache::MarkBroken(const std::string& file, const std::string& why) {
  Log::Error("TextureCache: " + why + "; the picture is not drawn");
  broken_.insert(file);
  // A helper may still be reading the picture's bytes for another size.
  if (helpers_) {
    brokenMeanwhile_.push_back(file);
    return;
  }
  Forget(file);
}

void TextureCache::Forget(const std::string& file) {
  auto found = pictures_.find(file);
  if (found == pictures_.end()) return;
  for (Entry& entry : found->second.entries) Release(entry);
  pictures_.erase(found);
}

void TextureCache::SceneChanged() {
  sceneStart_ = frame_;
  sceneSweepDue_ = true;
}

void TextureCache::EndFrame() {
  ++frame_;
  keptThisFrame_ = false;
  if (sceneSweepDue_ && frame_ >= sceneStart_ + kSceneFramesBeforeSweep) {
    sceneSweepDue_ = false;
    DropUsedBefore(sceneStart_);
  }
  if (frame_ % kFramesBetweenSweeps != 0) return;
  for (auto& [file, picture] : pictures_) {
    auto& entries = picture.entries;
    std::uint64_t lastDrawn = 0;
    for (const Entry& entry : entries) lastDrawn = std::max(lastDrawn, entry.lastUsedFrame);
    for (auto it = entries.begin(); it != entries.end();) {
      const std::uint64_t unused = frame_ - it->lastUsedFrame;
      const bool superseded = it->lastUsedFrame < lastDrawn;
      if (unused > kIdleFramesBeforeFree || (superseded && unused > kUnusedFramesBeforeFree)) {
        Release(*it);
        it = entries.erase(it);
        continue;
      }
      for (Tinted& tinted : it->tints) {
        if (tinted.used && frame_ - tinted.lastUsedFrame > kUnusedFramesBeforeFree) {
          Destroy(tinted.baked);
          tinted = {};
        }
      }
      ++it;
    }
  }
}

std::size_t TextureCache::textureCount() const {
  std::size_t count = 0;
  for (const auto& [file, picture] : pictures_) {
    for (const Entry& entry : picture.entries) {
      count += 1 + (entry.stretched ? 1 : 0) + (entry.smooth ? 1 : 0);
      for (const Tinted& tinted : entry.tints) count += tinted.baked ? 1 : 0;
    }
  }
  return count;
}

}  // namespace engine::sdl
