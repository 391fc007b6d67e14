// Frames as the SDL draw calls that made them: the pictures' own pixels and, frame by frame,
// every clear, copy and fill in order with the tint, clip and rectangles it was made with. The
// game's drawn-frame benchmark writes one; the bare SDL program replays it with the same calls.
//
// On disk: NAME (text, one call a line) and NAME.pixels (the pictures' pixels, one after
// another, rows without padding).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace draw_replay {

struct Picture {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  int width = 0;
  int height = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  std::vector<Uint8> pixels;  // width * bytes per pixel a row, no padding
};

enum class Call { Clear, Copy, CopyF, CopyExF, FillF };

struct Op {
  Call call = Call::Clear;
  int picture = -1;                     // index into Replay::pictures; the copies only
  SDL_Color color{255, 255, 255, 255};  // copies: colour and alpha mod; else the draw colour
  SDL_BlendMode fillBlend = SDL_BLENDMODE_NONE;
  bool clipped = false;
  SDL_Rect clip{};
  bool hasSource = false;
  SDL_Rect source{};
  SDL_Rect target{};    // Copy
  SDL_FRect targetF{};  // CopyF, CopyExF, FillF
  double angle = 0;     // CopyExF
  bool hasCentre = false;
  SDL_FPoint centre{};
  int flip = SDL_FLIP_NONE;
};

struct Replay {
  int width = 0;
  int height = 0;
  std::vector<Picture> pictures;
  std::vector<std::vector<Op>> frames;
};

// False, with the reason in `error`, when a file cannot be written.
bool Write(const Replay& replay, const std::string& path, std::string& error);
// Nothing, with the reason in `error`, when the files are missing or malformed.
std::optional<Replay> Read(const std::string& path, std::string& error);

}  // namespace draw_replay
