#include "backends/sdl/texture_cache.h"

#include <SDL_image.h>

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine::sdl {
namespace {

// About ten seconds at 60 frames a second: long enough that a picture hidden for a moment is
// not rasterized again, short enough that resizes and animations do not pile up textures.
constexpr std::uint64_t kUnusedFramesBeforeFree = 600;
constexpr std::uint64_t kFramesBetweenSweeps = 120;

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string ending(suffix);
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string Resolve(const std::string& folder, const std::string& file) {
  if (folder.empty() || (!file.empty() && file.front() == '/')) return file;
  return folder + "/" + file;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [file, picture] : pictures_) {
    for (Entry& entry : picture.entries) SDL_DestroyTexture(entry.sized.texture);
  }
}

SizedTexture TextureCache::Get(const std::string& folder, const std::string& file, int width,
                               int height) {
  if (width <= 0 || height <= 0) return {};
  Picture* picture = Open(folder, file);
  if (!picture) return {};
  for (Entry& entry : picture->entries) {
    if (entry.askedWidth == width && entry.askedHeight == height) {
      entry.lastUsedFrame = frame_;
      return entry.sized;
    }
  }
  SizedTexture sized = Rasterize(*picture, file, width, height);
  if (!sized.texture) return {};
  picture->entries.push_back({width, height, sized, frame_});
  return sized;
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
  // SDL_image keeps a little memory of every SVG it cannot size, so text that is plainly no
  // SVG never reaches it.
  if (vector && bytes->find("<svg") == std::string::npos) {
    MarkBroken(file, path + " holds no SVG");
    return nullptr;
  }
  Picture& picture = pictures_[file];
  picture.bytes = std::move(*bytes);
  picture.vector = vector;
  return &picture;
}

SizedTexture TextureCache::Rasterize(const Picture& picture, const std::string& file, int width,
                                     int height) {
  SDL_Surface* surface = picture.vector ? rasters_.Load(picture.bytes, width, height) : nullptr;
  const bool kept = surface != nullptr;
  if (!kept) {
    SDL_RWops* source =
        SDL_RWFromConstMem(picture.bytes.data(), static_cast<int>(picture.bytes.size()));
    surface = picture.vector ? IMG_LoadSizedSVG_RW(source, width, height) : IMG_Load_RW(source, 0);
    SDL_RWclose(source);
  }
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    MarkBroken(file, std::string("cannot decode ") + file + ": " + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return {};
  }
  // SDL_image hands vector art over as RGBA bytes; in ARGB, the frame's own channel order, the
  // software renderer blends a picture on its fast path instead of repacking every pixel.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
      SDL_FreeSurface(surface);
      surface = argb;
    }
  }
  if (picture.vector && !kept) rasters_.Store(picture.bytes, width, height, surface);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SizedTexture sized{texture, surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (!texture) {
    MarkBroken(file, std::string("cannot make a texture of ") + file + ": " + SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return sized;
}

void TextureCache::MarkBroken(const std::string& file, const std::string& why) {
  Log::Error("TextureCache: " + why + "; the picture is not drawn");
  broken_.insert(file);
  auto found = pictures_.find(file);
  if (found == pictures_.end()) return;
  for (Entry& entry : found->second.entries) SDL_DestroyTexture(entry.sized.texture);
  pictures_.erase(found);
}

void TextureCache::EndFrame() {
  ++frame_;
  if (frame_ % kFramesBetweenSweeps != 0) return;
  for (auto& [file, picture] : pictures_) {
    auto& entries = picture.entries;
    for (auto it = entries.begin(); it != entries.end();) {
      if (frame_ - it->lastUsedFrame > kUnusedFramesBeforeFree) {
        SDL_DestroyTexture(it->sized.texture);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
}

std::size_t TextureCache::textureCount() const {
  std::size_t count = 0;
  for (const auto& [file, picture] : pictures_) count += picture.entries.size();
  return count;
}

}  // namespace engine::sdl
