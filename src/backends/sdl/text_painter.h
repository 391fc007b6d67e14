// Interface text drawn with the game's one font: colour runs side by side on one line,
// aligned in their rectangle, the font shrunk until the line fits so no word is cut off.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "backends/sdl/texture_cache.h"
#include "platform/ui/ui_draw.h"

namespace engine::sdl {

class TextPainter {
 public:
  TextPainter(SDL_Renderer* renderer, std::string fontFile)
      : renderer_(renderer), fontFile_(std::move(fontFile)) {}
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;
  ~TextPainter();

  // Draws a text item inside `rect`, given in renderer pixels with y down.
  void Draw(const UIDrawItem& item, const SDL_FRect& rect);
  // Called once a frame: frees rendered words no frame has shown for a while.
  void EndFrame();

 private:
  struct Rendered {
    SizedTexture sized;
    std::uint64_t lastUsedFrame = 0;
  };

  // The font size the item is drawn at: its own, or smaller when the line would not fit.
  int FittedSize(const UIDrawItem& item, const SDL_FRect& rect);
  // Null (logged once) when the font cannot be opened.
  TTF_Font* Font(int pixelSize);
  int LineWidth(TTF_Font* font, const UIDrawItem& item);
  // The run's text in white at `pixelSize`, tinted per draw so every colour shares it.
  SizedTexture RunTexture(const std::string& text, int pixelSize, TTF_Font* font);

  SDL_Renderer* renderer_;
  std::string fontFile_;
  bool fontBroken_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, Rendered> rendered_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
