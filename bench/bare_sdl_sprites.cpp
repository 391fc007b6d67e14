// The floor under the SDL backend's sprite drawing: plain SDL2 and no engine, drawing the
// game's own pictures the way the backend does (rasterized once at their on-screen size,
// copied unscaled with alpha into a 390×844 software frame).
//
//   bare_sdl_sprites [SPRITES [FRAMES [DATA_FOLDER]]]
//   bare_sdl_sprites --replay FILE [FRAMES] [--window] [--vsync] [--plain]
//
// Sprite i is the catalog's (i mod count)-th picture in file order, its pivot at pixel
// ((i * 37) mod 390, (i * 53) mod 844) from the top-left, drawn back to front in i order.
//
// --replay draws the frames of a draw replay that the game's drawn-frame benchmark wrote: the
// same pictures (their pixels as the game rasterized them) giving the same pixels, the fastest
// way a careful program would draw them without knowing the frames to come:
// - the first copies after the clear, when they are see-through tiles of one picture side by
//   side (the sea), are drawn from that picture blended once over the clear colour, unblended;
// - when those, or one opaque picture, cover the frame, it is not cleared;
// - the calls a frame begins with that are the same as the frame before's, when they cost more
//   than two frame-sized copies, are drawn once into a frame-sized texture and copied from
//   there for as long as they stay the same;
// - the clip is set only when it changes;
// - offscreen, where the software renderer draws into the window's own pixels and they stay
//   there, a frame that differs from the one before in a few places is drawn only there: the
//   calls that differ, where they were and where they are, with what else covers those places
//   (a stretched or turned copy whole, as SDL cuts those short of a clip its own way).
// --plain draws every call as recorded instead, each with its tint and clip set around it.
// FRAMES (default: the replay's own count) cycles through them. --window draws into a window on
// the display with the accelerated renderer, as the game does in a window (--vsync waits for
// the display).
//
// Prints the time of one frame (clear, every copy, present): mean, min, median and max, and the
// process's CPU time (user + system) per frame.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu_seconds.h"
#include "draw_replay.h"

namespace {

constexpr int kWidth = 390;
constexpr int kHeight = 844;
// The game's camera shows 7.8 world units above and below its centre.
constexpr float kPixelsPerUnit = kHeight / (2 * 7.8f);

struct Picture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  float pivotX = 0.5f;
  float pivotY = 0.5f;  // from the bottom, as in the catalog
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool ReadPair(const nlohmann::ordered_json& value, float& a, float& b) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    return false;
  }
  a = value[0].get<float>();
  b = value[1].get<float>();
  return true;
}

std::vector<Picture> LoadPictures(SDL_Renderer* renderer, const std::string& artFolder) {
  std::vector<Picture> pictures;
  auto catalog =
      nlohmann::ordered_json::parse(ReadFile(artFolder + "/sprites.json"), nullptr, false);
  if (catalog.is_discarded() || !catalog.is_object() || !catalog.contains("sprites") ||
      !catalog["sprites"].is_object()) {
    std::fprintf(stderr, "bare_sdl_sprites: %s/sprites.json is not a sprite catalog\n",
                 artFolder.c_str());
    return pictures;
  }
  for (const auto& [name, entry] : catalog["sprites"].items()) {
    float width = 0, height = 0;
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() ||
        !entry.contains("size") || !ReadPair(entry["size"], width, height)) {
      continue;
    }
    Picture picture;
    if (entry.contains("pivot")) ReadPair(entry["pivot"], picture.pivotX, picture.pivotY);
    const std::string path = artFolder + "/" + entry["file"].get<std::string>();
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* surface =
        source ? IMG_LoadSizedSVG_RW(source, static_cast<int>(width * kPixelsPerUnit + 0.5f),
                                     static_cast<int>(height * kPixelsPerUnit + 0.5f))
               : nullptr;
    if (source) SDL_RWclose(source);
    if (!surface) {
      std::fprintf(stderr, "bare_sdl_sprites: skipping %s: %s\n", path.c_str(), SDL_GetError());
      continue;
    }
    // The backend's own channel order for pictures, which the software renderer blends fastest.
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
      SDL_FreeSurface(surface);
      surface = argb;
    }
    picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
    picture.width = surface->w;
    picture.height = surface->h;
    SDL_FreeSurface(surface);
    if (!picture.texture) continue;
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    pictures.push_back(picture);
  }
  return pictures;
}

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

struct ScreenKind {
  bool window = false;  // a window on the display, accelerated; else offscreen and software
  bool vsync = false;
  bool plain = false;  // every call as recorded
};

// A software renderer on an offscreen window, as the game's headless backend has, or an
// accelerated one in a window on the display.
bool OpenScreen(Screen& screen, int width, int height, ScreenKind kind = {}) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!kind.window) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl_sprites: %s\n", SDL_GetError());
    return false;
  }
  screen.window = SDL_CreateWindow("bare_sdl_sprites", 0, 0, width, height, 0);
  Uint32 flags = kind.window ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  if (kind.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  screen.renderer = screen.window ? SDL_CreateRenderer(screen.window, -1, flags) : nullptr;
  if (!screen.renderer) {
    std::fprintf(stderr, "bare_sdl_sprites: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  return true;
}

void CloseScreen(Screen& screen) {
  SDL_DestroyRenderer(screen.renderer);
  SDL_DestroyWindow(screen.window);
  SDL_Quit();
}

double SecondsSince(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

int DrawCatalog(int sprites, int frames, const std::string& data) {
  Screen screen;
  if (!OpenScreen(screen, kWidth, kHeight)) return 1;
  SDL_Renderer* renderer = screen.renderer;
  std::vector<Picture> pictures = LoadPictures(renderer, data + "/art");
  if (pictures.empty()) {
    std::fprintf(stderr, "bare_sdl_sprites: no pictures to draw\n");
    CloseScreen(screen);
    return 1;
  }

  const Uint64 start = SDL_GetPerformanceCounter();
  for (int frame = 0; frame < frames; ++frame) {
    SDL_SetRenderDrawColor(renderer, 51, 153, 204, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < sprites; ++i) {
      const Picture& picture = pictures[static_cast<std::size_t>(i) % pictures.size()];
      const int x = (i * 37) % kWidth;
      const int y = (i * 53) % kHeight;
      const SDL_Rect target{x - static_cast<int>(picture.pivotX * picture.width + 0.5f),
                            y - static_cast<int>((1 - picture.pivotY) * picture.height + 0.5f),
                            picture.width, picture.height};
      SDL_RenderCopy(renderer, picture.texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
  }
  const double seconds = SecondsSince(start);
  std::printf("bare_sdl_sprites: %d sprites of %zu pictures, %d frames, %.3f ms per frame\n",
              sprites, pictures.size(), frames, seconds * 1000.0 / frames);

  for (Picture& picture : pictures) SDL_DestroyTexture(picture.texture);
  CloseScreen(screen);
  return 0;
}

// The replay's pictures as textures of the same pixel format, blend and scale mode the game's
// had; their pixels are let go once uploaded.
std::vector<SDL_Texture*> UploadPictures(SDL_Renderer* renderer,
                                         std::vector<draw_replay::Picture>& pictures) {
  std::vector<SDL_Texture*> textures;
  for (draw_replay::Picture& picture : pictures) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, picture.format, SDL_TEXTUREACCESS_STATIC,
                                             picture.width, picture.height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, picture.pixels.data(),
                                      picture.width * SDL_BYTESPERPIXEL(picture.format)) != 0) {
      std::fprintf(stderr, "bare_sdl_sprites: cannot make a replay texture: %s\n", SDL_GetError());
      for (SDL_Texture* made : textures) SDL_DestroyTexture(made);
      if (texture) SDL_DestroyTexture(texture);
      return {};
    }
    SDL_SetTextureBlendMode(texture, picture.blend);
    SDL_SetTextureScaleMode(texture, picture.scale);
    textures.push_back(texture);
    std::vector<Uint8>().swap(picture.pixels);
  }
  return textures;
}

// One call as the game made it, its tint and clip set around it the way the backend sets them.
void Draw(SDL_Renderer* renderer, const std::vector<SDL_Texture*>& textures,
          const draw_replay::Op& op) {
  using draw_replay::Call;
  const SDL_Color& c = op.color;
  if (op.call == Call::Clear) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
    return;
  }
  if (op.clipped) SDL_RenderSetClipRect(renderer, &op.clip);
  if (op.call == Call::FillF) {
    SDL_SetRenderDrawBlendMode(renderer, op.fillBlend);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &op.targetF);
  } else {
    SDL_Texture* texture = textures[static_cast<std::size_t>(op.picture)];
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_Rect* source = op.hasSource ? &op.source : nullptr;
    if (op.call == Call::Copy) {
      SDL_RenderCopy(renderer, texture, source, &op.target);
    } else if (op.call == Call::CopyF) {
      SDL_RenderCopyF(renderer, texture, source, &op.targetF);
    } else {
      SDL_RenderCopyExF(renderer, texture, source, &op.targetF, op.angle,
                        op.hasCentre ? &op.centre : nullptr,
                        static_cast<SDL_RendererFlip>(op.flip));
    }
  }
  if (op.clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameFRect(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameOp(const draw_replay::Op& a, const draw_replay::Op& b) {
  return a.call == b.call && a.picture == b.picture && SameColor(a.color, b.color) &&
         a.fillBlend == b.fillBlend && a.clipped == b.clipped &&
         (!a.clipped || SameRect(a.clip, b.clip)) && a.hasSource == b.hasSource &&
         (!a.hasSource || SameRect(a.source, b.source)) && SameRect(a.target, b.target) &&
         SameFRect(a.targetF, b.targetF) && a.angle == b.angle && a.hasCentre == b.hasCentre &&
         a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.flip == b.flip;
}

double Area(const SDL_Rect& r, int width, int height) {
  const int w = std::min(r.x + r.w, width) - std::max(r.x, 0);
  const int h = std::min(r.y + r.h, height) - std::max(r.y, 0);
  return w > 0 && h > 0 ? static_cast<double>(w) * h : 0;
}
double Area(const SDL_FRect& r, int width, int height) {
  const float w = std::min(r.x + r.w, static_cast<float>(width)) - std::max(r.x, 0.0f);
  const float h = std::min(r.y + r.h, static_cast<float>(height)) - std::max(r.y, 0.0f);
  return w > 0 && h > 0 ? static_cast<double>(w) * h : 0;
}

// The pixels a call may touch, a pixel to spare around float edges, cut to the frame and clip.
SDL_Rect Touched(const draw_replay::Op& op, int width, int height) {
  SDL_Rect r = op.target;
  if (op.call == draw_replay::Call::Clear) {
    r = {0, 0, width, height};
  } else if (op.call != draw_replay::Call::Copy) {
    float left = op.targetF.x, top = op.targetF.y;
    float right = left + op.targetF.w, bottom = top + op.targetF.h;
    if (op.call == draw_replay::Call::CopyExF && op.angle != 0) {
      const float cx = left + (op.hasCentre ? op.centre.x : op.targetF.w / 2);
      const float cy = top + (op.hasCentre ? op.centre.y : op.targetF.h / 2);
      const float dx = std::max(cx - left, right - cx), dy = std::max(cy - top, bottom - cy);
      const float reach = std::sqrt(dx * dx + dy * dy) + 1;
      left = cx - reach, top = cy - reach, right = cx + reach, bottom = cy + reach;
    }
    const int x = static_cast<int>(std::floor(left)) - 1;
    const int y = static_cast<int>(std::floor(top)) - 1;
    r = {x, y, static_cast<int>(std::ceil(right)) + 1 - x,
         static_cast<int>(std::ceil(bottom)) + 1 - y};
  }
  const SDL_Rect frame{0, 0, width, height};
  if (!SDL_IntersectRect(&r, &frame, &r)) return {};
  if (op.clipped && !SDL_IntersectRect(&r, &op.clip, &r)) return {};
  return r;
}

// A few rectangles, none overlapping another.
class Region {
 public:
  void Clear() { rects_.clear(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  bool Inside(const SDL_Rect& r) const {
    for (const SDL_Rect& own : rects_) {
      if (r.x >= own.x && r.y >= own.y && r.x + r.w <= own.x + own.w &&
          r.y + r.h <= own.y + own.h) {
        return true;
      }
    }
    return false;
  }
  bool Meets(const SDL_Rect& r) const {
    for (const SDL_Rect& own : rects_) {
      if (SDL_HasIntersection(&own, &r)) return true;
    }
    return false;
  }
  double Area() const {
    double area = 0;
    for (const SDL_Rect& own : rects_) area += static_cast<double>(own.w) * own.h;
    return area;
  }
  bool Add(SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0 || Inside(r)) return false;
    for (std::size_t i = 0; i < rects_.size();) {
      if (SDL_HasIntersection(&rects_[i], &r)) {
        SDL_UnionRect(&rects_[i], &r, &r);
        rects_[i] = rects_.back();
        rects_.pop_back();
        i = 0;
      } else {
        ++i;
      }
    }
    rects_.push_back(r);
    return true;
  }

 private:
  std::vector<SDL_Rect> rects_;
};

class FastFrames {
 public:
  FastFrames(SDL_Renderer* renderer, const std::vector<SDL_Texture*>& textures,
             const std::vector<draw_replay::Picture>& pictures, int width, int height,
             bool screenKeeps)
      : renderer_(renderer),
        textures_(textures),
        pictures_(pictures),
        width_(width),
        height_(height),
        screenKeeps_(screenKeeps) {}
  ~FastFrames() {
    if (tile_) SDL_DestroyTexture(tile_);
    if (layer_) SDL_DestroyTexture(layer_);
  }

  void Draw(const std::vector<draw_replay::Op>& ops) {
    // The frame's clear colour, and where its calls begin.
    SDL_Color clear{0, 0, 0, 255};
    std::size_t first = 0;
    if (!ops.empty() && ops[0].call == draw_replay::Call::Clear) {
      clear = ops[0].color;
      first = 1;
    }
    const std::size_t sea = SeaRun(ops, first);
    bool covered = false;
    double seaArea = 0;
    if (sea > first) {
      MakeTile(ops[first], clear);
      for (std::size_t i = first; i < sea; ++i) seaArea += Area(ops[i].target, width_, height_);
      covered = tile_ && seaArea >= static_cast<double>(width_) * height_;
    } else if (first < ops.size()) {
      const draw_replay::Op& op = ops[first];
      covered = op.call == draw_replay::Call::Copy && !op.clipped &&
                pictures_[static_cast<std::size_t>(op.picture)].blend == SDL_BLENDMODE_NONE &&
                op.target.x <= 0 && op.target.y <= 0 && op.target.x + op.target.w >= width_ &&
                op.target.y + op.target.h >= height_;
    }

    std::size_t same = 0;
    if (previous_) {
      const std::size_t common = std::min(ops.size(), previous_->size());
      while (same < common && SameOp(ops[same], (*previous_)[same])) ++same;
    }
    if (layerCount_ > same) layerCount_ = 0;
    // Mending frames in place, a layer is made once and not grown: growing draws it whole again.
    if (same > layerCount_ && (layerCount_ == 0 || !screenKeeps_) &&
        Cost(ops, layerCount_, same, covered) >=
            (layerCount_ == 0 ? 2.0 : 0.25) * width_ * height_ &&
        MakeLayer(ops, same, sea, first, clear, covered)) {
      layerCount_ = same;
    }
    const bool sameClear = previous_ && (first == 0 || SameOp((*previous_)[0], ops[0]));
    if (screenKeeps_ && sameClear && FindChanges(ops, same, first)) {
      Mend(ops, sea, first, covered);
    } else if (layerCount_ > 0) {
      Unclip();
      SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
      Calls(ops, layerCount_, ops.size(), sea, first);
    } else {
      Calls(ops, 0, ops.size(), sea, first, covered);
    }
    Unclip();
    previous_ = &ops;
  }

 private:
  // The end of the run of plain copies of one see-through picture with one tint, none over
  // another, that the frame begins with after its clear.
  std::size_t SeaRun(const std::vector<draw_replay::Op>& ops, std::size_t first) const {
    std::size_t end = first;
    for (; end < ops.size(); ++end) {
      const draw_replay::Op& op = ops[end];
      if (op.call != draw_replay::Call::Copy || op.clipped ||
          pictures_[static_cast<std::size_t>(op.picture)].blend != SDL_BLENDMODE_BLEND ||
          op.picture != ops[first].picture || !SameColor(op.color, ops[first].color)) {
        break;
      }
      bool overlaps = false;
      for (std::size_t j = first; j < end && !overlaps; ++j) {
        overlaps = SDL_HasIntersection(&ops[j].target, &op.target) == SDL_TRUE;
      }
      if (overlaps) break;
    }
    return end;
  }

  // Where this frame differs from the last; false when it differs almost everywhere.
  bool FindChanges(const std::vector<draw_replay::Op>& ops, std::size_t same, std::size_t first) {
    changed_.Clear();
    const std::vector<draw_replay::Op>& before = *previous_;
    if (ops.size() == before.size()) {
      for (std::size_t i = same; i < ops.size(); ++i) {
        if (SameOp(ops[i], before[i])) continue;
        changed_.Add(Touched(before[i], width_, height_));
        changed_.Add(Touched(ops[i], width_, height_));
      }
    } else {
      std::size_t tail = 0;
      while (same + tail < ops.size() && same + tail < before.size() &&
             SameOp(ops[ops.size() - 1 - tail], before[before.size() - 1 - tail])) {
        ++tail;
      }
      for (std::size_t i = same; i + tail < before.size(); ++i) {
        changed_.Add(Touched(before[i], width_, height_));
      }
      for (std::size_t i = same; i + tail < ops.size(); ++i) {
        changed_.Add(Touched(ops[i], width_, height_));
      }
    }
    const std::size_t from = layerCount_ > 0 ? layerCount_ : first;
    for (int pass = 0; pass < 8; ++pass) {
      if (changed_.Area() > 0.6 * width_ * height_) return false;
      bool grew = false;
      for (std::size_t i = from; i < ops.size(); ++i) {
        if (ops[i].call == draw_replay::Call::Copy || ops[i].call == draw_replay::Call::FillF) {
          continue;
        }
        const SDL_Rect r = Touched(ops[i], width_, height_);
        if (r.w > 0 && changed_.Meets(r)) grew = changed_.Add(r) || grew;
      }
      if (!grew) return true;
    }
    return false;
  }

  // Draws the frame again inside the changed rectangles only.
  void Mend(const std::vector<draw_replay::Op>& ops, std::size_t sea, std::size_t first,
            bool covered) {
    const std::size_t from = layerCount_ > 0 ? layerCount_ : first;
    for (const SDL_Rect& rect : changed_.rects()) {
      Unclip();
      if (layerCount_ > 0) {
        SDL_RenderCopy(renderer_, layer_, &rect, &rect);
      } else if (!covered) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, ops[0].color.r, ops[0].color.g, ops[0].color.b, 255);
        SDL_RenderFillRect(renderer_, &rect);
      }
      for (std::size_t i = from; i < ops.size(); ++i) {
        const SDL_Rect touched = Touched(ops[i], width_, height_);
        if (ops[i].call == draw_replay::Call::Clear || !SDL_HasIntersection(&touched, &rect)) {
          continue;
        }
        draw_replay::Op op = ops[i];
        if (!op.clipped) op.clip = rect;
        if (op.clipped && !SDL_IntersectRect(&op.clip, &rect, &op.clip)) continue;
        op.clipped = true;
        Clip(op);
        if (i >= first && i < sea && tile_) {
          SDL_RenderCopy(renderer_, tile_, op.hasSource ? &op.source : nullptr, &op.target);
        } else {
          Call(op);
        }
      }
    }
  }

  void MakeTile(const draw_replay::Op& op, SDL_Color clear) {
    if (tile_ && tilePicture_ == op.picture && SameColor(tileMod_, op.color) &&
        SameColor(tileClear_, clear)) {
      return;
    }
    const draw_replay::Picture& picture = pictures_[static_cast<std::size_t>(op.picture)];
    if (tile_ && (tileWidth_ != picture.width || tileHeight_ != picture.height)) {
      SDL_DestroyTexture(tile_);
      tile_ = nullptr;
    }
    if (!tile_) {
      tile_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                picture.width, picture.height);
      if (!tile_) return;
      SDL_SetTextureBlendMode(tile_, SDL_BLENDMODE_NONE);
      tileWidth_ = picture.width;
      tileHeight_ = picture.height;
    }
    SDL_Texture* source = textures_[static_cast<std::size_t>(op.picture)];
    SDL_SetRenderTarget(renderer_, tile_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetTextureColorMod(source, op.color.r, op.color.g, op.color.b);
    SDL_SetTextureAlphaMod(source, op.color.a);
    SDL_RenderCopy(renderer_, source, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    tilePicture_ = op.picture;
    tileMod_ = op.color;
    tileClear_ = clear;
  }

  bool MakeLayer(const std::vector<draw_replay::Op>& ops, std::size_t count, std::size_t sea,
                 std::size_t first, SDL_Color clear, bool covered) {
    if (!layer_) {
      layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width_, height_);
      if (!layer_) return false;
      SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(renderer_, layer_);
    if (!covered) {
      SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
      SDL_RenderClear(renderer_);
    }
    Calls(ops, 0, count, sea, first, true);
    Unclip();
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
  }

  // Draws ops[from, to): the sea from its tile, the clear only when nothing covers the frame.
  void Calls(const std::vector<draw_replay::Op>& ops, std::size_t from, std::size_t to,
             std::size_t sea, std::size_t first, bool skipClear = true) {
    for (std::size_t i = from; i < to; ++i) {
      const draw_replay::Op& op = ops[i];
      if (op.call == draw_replay::Call::Clear) {
        if (skipClear) continue;
        SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderClear(renderer_);
        continue;
      }
      Clip(op);
      if (i >= first && i < sea && tile_) {
        SDL_RenderCopy(renderer_, tile_, op.hasSource ? &op.source : nullptr, &op.target);
        continue;
      }
      Call(op);
    }
  }

  void Call(const draw_replay::Op& op) {
    using draw_replay::Call;
    const SDL_Color& c = op.color;
    if (op.call == Call::FillF) {
      SDL_SetRenderDrawBlendMode(renderer_, op.fillBlend);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &op.targetF);
      return;
    }
    SDL_Texture* texture = textures_[static_cast<std::size_t>(op.picture)];
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_Rect* source = op.hasSource ? &op.source : nullptr;
    if (op.call == Call::Copy) {
      SDL_RenderCopy(renderer_, texture, source, &op.target);
    } else if (op.call == Call::CopyF) {
      SDL_RenderCopyF(renderer_, texture, source, &op.targetF);
    } else {
      SDL_RenderCopyExF(renderer_, texture, source, &op.targetF, op.angle,
                        op.hasCentre ? &op.centre : nullptr,
                        static_cast<SDL_RendererFlip>(op.flip));
    }
  }

  void Clip(const draw_replay::Op& op) {
    if (op.clipped == clipped_ && (!op.clipped || SameRect(op.clip, clip_))) return;
    SDL_RenderSetClipRect(renderer_, op.clipped ? &op.clip : nullptr);
    clipped_ = op.clipped;
    clip_ = op.clip;
  }
  void Unclip() {
    if (clipped_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
  }

  // Pixels weighed by how SDL's software renderer draws them: rows moved, pixels blended,
  // pixels modulated, stretched or turned.
  double Cost(const std::vector<draw_replay::Op>& ops, std::size_t from, std::size_t to,
              bool covered) const {
    double cost = 0;
    for (std::size_t i = from; i < to; ++i) {
      const draw_replay::Op& op = ops[i];
      switch (op.call) {
        case draw_replay::Call::Clear:
          cost += covered ? 0 : 0.5 * width_ * height_;
          break;
        case draw_replay::Call::Copy: {
          const bool opaque =
              pictures_[static_cast<std::size_t>(op.picture)].blend == SDL_BLENDMODE_NONE;
          const bool plain =
              op.color.r == 255 && op.color.g == 255 && op.color.b == 255 && op.color.a == 255;
          cost += (opaque ? 1 : plain ? 2.5 : 5) * Area(op.target, width_, height_);
          break;
        }
        case draw_replay::Call::CopyF:
          cost += 5 * Area(op.targetF, width_, height_);
          break;
        case draw_replay::Call::CopyExF:
          cost += 8 * Area(op.targetF, width_, height_);
          break;
        case draw_replay::Call::FillF:
          cost += 2 * Area(op.targetF, width_, height_);
          break;
      }
    }
    return cost;
  }

  SDL_Renderer* renderer_;
  const std::vector<SDL_Texture*>& textures_;
  const std::vector<draw_replay::Picture>& pictures_;
  int width_;
  int height_;
  bool screenKeeps_;
  Region changed_;
  SDL_Texture* tile_ = nullptr;
  int tileWidth_ = 0;
  int tileHeight_ = 0;
  int tilePicture_ = -1;
  SDL_Color tileMod_{};
  SDL_Color tileClear_{};
  SDL_Texture* layer_ = nullptr;
  std::size_t layerCount_ = 0;
  const std::vector<draw_replay::Op>* previous_ = nullptr;
  bool clipped_ = false;
  SDL_Rect clip_{};
};

int DrawReplay(const std::string& path, int frames, ScreenKind kind) {
  std::string error;
  std::optional<draw_replay::Replay> replay = draw_replay::Read(path, error);
  if (!replay) {
    std::fprintf(stderr, "bare_sdl_sprites: %s\n", error.c_str());
    return 1;
  }
  const int recorded = static_cast<int>(replay->frames.size());
  if (frames <= 0) frames = recorded;
  std::size_t calls = 0;
  for (const auto& frame : replay->frames) calls += frame.size();

  Screen screen;
  if (!OpenScreen(screen, replay->width, replay->height, kind)) return 1;
  SDL_RendererInfo info;
  SDL_GetRendererInfo(screen.renderer, &info);
  const std::vector<SDL_Texture*> textures = UploadPictures(screen.renderer, replay->pictures);
  if (textures.size() != replay->pictures.size()) {
    CloseScreen(screen);
    return 1;
  }

  // Offscreen, the software renderer draws into the window's own pixels, which stay; a window's
  // accelerated back buffer holds nothing to build on once shown.
  FastFrames fast(screen.renderer, textures, replay->pictures, replay->width, replay->height,
                  !kind.window);
  std::vector<double> times(static_cast<std::size_t>(frames));
  const double cpuStart = CpuSeconds();
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int frame = 0; frame < frames; ++frame) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    const std::vector<draw_replay::Op>& ops =
        replay->frames[static_cast<std::size_t>(frame % recorded)];
    if (kind.plain) {
      for (const draw_replay::Op& op : ops) Draw(screen.renderer, textures, op);
    } else {
      fast.Draw(ops);
    }
    SDL_RenderPresent(screen.renderer);
    // Events are pumped as any windowed program must, or the window stops being drawn.
    SDL_PumpEvents();
    times[static_cast<std::size_t>(frame)] = SecondsSince(frameStart);
  }
  const double seconds = SecondsSince(start);
  const double cpu = CpuSeconds() - cpuStart;
  std::sort(times.begin(), times.end());
  std::printf(
      "bare_sdl_sprites: replay of %d frames at %dx%d (%s%s%s), %.1f calls and %zu pictures, %d "
      "frames drawn; ms per frame: mean %.3f min %.3f median %.3f max %.3f; cpu %.3f ms per "
      "frame (%.1f MB of calls held)\n",
      recorded, replay->width, replay->height, info.name, kind.vsync ? ", vsync" : "",
      kind.plain ? ", plain" : "", static_cast<double>(calls) / recorded, textures.size(), frames,
      seconds * 1000.0 / frames, times.front() * 1e3, times[times.size() / 2] * 1e3,
      times.back() * 1e3, cpu * 1000.0 / frames,
      static_cast<double>(calls * sizeof(draw_replay::Op)) / (1024.0 * 1024.0));

  for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
  CloseScreen(screen);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--replay") == 0) {
    ScreenKind kind;
    int frames = 0;
    bool ok = argc >= 3;
    for (int i = 3; i < argc && ok; ++i) {
      if (std::strcmp(argv[i], "--window") == 0) {
        kind.window = true;
      } else if (std::strcmp(argv[i], "--vsync") == 0) {
        kind.vsync = true;
      } else if (std::strcmp(argv[i], "--plain") == 0) {
        kind.plain = true;
      } else {
        frames = std::atoi(argv[i]);
        ok = frames > 0;
      }
    }
    if (!ok) {
      std::fprintf(
          stderr,
          "usage: bare_sdl_sprites --replay FILE [FRAMES] [--window] [--vsync] [--plain]\n");
      return 2;
    }
    return DrawReplay(argv[2], frames, kind);
  }
  const int sprites = argc > 1 ? std::atoi(argv[1]) : 500;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string data = argc > 3 ? argv[3] : RR_DATA_DIR;
  if (sprites < 0 || frames <= 0) {
    std::fprintf(stderr,
                 "usage: bare_sdl_sprites [SPRITES [FRAMES [DATA_FOLDER]]]\n"
                 "       bare_sdl_sprites --replay FILE [FRAMES] [--window] [--vsync]\n");
    return 2;
  }
  return DrawCatalog(sprites, frames, data);
}
