// The floor under the SDL backend's sprite drawing: plain SDL2 and no engine, drawing the
// game's own pictures the way the backend does (rasterized once at their on-screen size,
// copied unscaled with alpha into a 390×844 software frame).
//
//   bare_sdl_sprites [SPRITES [FRAMES [DATA_FOLDER]]]
//   bare_sdl_sprites --replay FILE [FRAMES] [--window] [--vsync]
//
// Sprite i is the catalog's (i mod count)-th picture in file order, its pivot at pixel
// ((i * 37) mod 390, (i * 53) mod 844) from the top-left, drawn back to front in i order.
//
// --replay draws the frames of a draw replay that the game's drawn-frame benchmark wrote: the
// same pictures (their pixels as the game rasterized them), the same calls in the same order
// with the same tints, clips and rectangles, straight into the window; FRAMES (default: the
// replay's own count) cycles through them. --window draws into a window on the display with
// the accelerated renderer, as the game does in a window (--vsync waits for the display).
//
// Prints the time of one frame (clear, every copy, present): mean, min, median and max, and the
// process's CPU time (user + system) per frame.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

  std::vector<double> times(static_cast<std::size_t>(frames));
  const double cpuStart = CpuSeconds();
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int frame = 0; frame < frames; ++frame) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    for (const draw_replay::Op& op : replay->frames[static_cast<std::size_t>(frame % recorded)]) {
      Draw(screen.renderer, textures, op);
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
      "bare_sdl_sprites: replay of %d frames at %dx%d (%s%s), %.1f calls and %zu pictures, %d "
      "frames drawn; ms per frame: mean %.3f min %.3f median %.3f max %.3f; cpu %.3f ms per "
      "frame (%.1f MB of calls held)\n",
      recorded, replay->width, replay->height, info.name, kind.vsync ? ", vsync" : "",
      static_cast<double>(calls) / recorded, textures.size(), frames, seconds * 1000.0 / frames,
      times.front() * 1e3, times[times.size() / 2] * 1e3, times.back() * 1e3, cpu * 1000.0 / frames,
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
      } else {
        frames = std::atoi(argv[i]);
        ok = frames > 0;
      }
    }
    if (!ok) {
      std::fprintf(stderr, "usage: bare_sdl_sprites --replay FILE [FRAMES] [--window] [--vsync]\n");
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
