#include "backends/sdl/text_painter.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/color_bytes.h"
#include "platform/log/log.h"

namespace engine::sdl {
namespace {

constexpr std::uint64_t kUnusedFramesBeforeFree = 600;
constexpr std::uint64_t kFramesBetweenSweeps = 120;
constexpr int kSmallestFontSize = 1;

}  // namespace

TextPainter::~TextPainter() {
  for (auto& [key, rendered] : rendered_) SDL_DestroyTexture(rendered.sized.texture);
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* TextPainter::Font(int pixelSize) {
  auto found = fonts_.find(pixelSize);
  if (found != fonts_.end()) return found->second;
  if (fontBroken_) return nullptr;
  // At the default 72 dots per inch a point is a pixel.
  TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
  if (!font) {
    Log::Error("TextPainter: cannot open the font " + fontFile_ + ": " + TTF_GetError() +
               "; no text is drawn");
    fontBroken_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = font;
  return font;
}

int TextPainter::LineWidth(TTF_Font* font, const UIDrawItem& item) {
  int total = 0;
  for (const TextRun& run : *item.runs) {
    int width = 0;
    if (!run.text.empty() && TTF_SizeUTF8(font, run.text.c_str(), &width, nullptr) == 0) {
      total += width;
    }
  }
  return total;
}

int TextPainter::FittedSize(const UIDrawItem& item, const SDL_FRect& rect) {
  int size = std::max(kSmallestFontSize, static_cast<int>(std::lround(item.fontSize)));
  if (!item.runs) return size;
  while (size > kSmallestFontSize) {
    TTF_Font* font = Font(size);
    if (!font) return size;
    const int width = LineWidth(font, item);
    const int height = TTF_FontHeight(font);
    if (width <= rect.w && height <= rect.h) break;
    // Jump close to the size that fits, then step down for what rounding and kerning add.
    const float ratio = std::min(width > 0 ? rect.w / static_cast<float>(width) : 1.0f,
                                 height > 0 ? rect.h / static_cast<float>(height) : 1.0f);
    const int guess = static_cast<int>(std::floor(static_cast<float>(size) * ratio));
    size = std::clamp(guess, kSmallestFontSize, size - 1);
  }
  return size;
}

SizedTexture TextPainter::RunTexture(const std::string& text, int pixelSize, TTF_Font* font) {
  std::string key = std::to_string(pixelSize);
  key += '\n';
  key += text;
  auto found = rendered_.find(key);
  if (found != rendered_.end()) {
    found->second.lastUsedFrame = frame_;
    return found->second.sized;
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    Log::Error("TextPainter: cannot draw the text '" + text + "': " + TTF_GetError());
    rendered_[key] = {{}, frame_};
    return {};
  }
  SizedTexture sized{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (sized.texture) SDL_SetTextureBlendMode(sized.texture, SDL_BLENDMODE_BLEND);
  rendered_[key] = {sized, frame_};
  return sized;
}

void TextPainter::Draw(const UIDrawItem& item, const SDL_FRect& rect) {
  if (!item.runs || item.runs->empty()) return;
  const int size = FittedSize(item, rect);
  TTF_Font* font = Font(size);
  if (!font) return;
  const float width = static_cast<float>(LineWidth(font, item));
  const float height = static_cast<float>(TTF_FontHeight(font));

  float x = rect.x;
  if (item.align == TextAlign::Center) x += (rect.w - width) * 0.5f;
  if (item.align == TextAlign::Right) x += rect.w - width;
  float y = rect.y;
  if (item.verticalAlign == VerticalAlign::Middle) y += (rect.h - height) * 0.5f;
  if (item.verticalAlign == VerticalAlign::Bottom) y += rect.h - height;

  // Whole pixels keep the glyphs sharp: the texture is copied, never resampled.
  int penX = static_cast<int>(std::lround(x));
  const int penY = static_cast<int>(std::lround(y));
  for (const TextRun& run : *item.runs) {
    if (run.text.empty()) continue;
    SizedTexture sized = RunTexture(run.text, size, font);
    if (!sized.texture) continue;
    const SDL_Color tint = ToSdlColor(Multiply(run.color, item.color));
    SDL_SetTextureColorMod(sized.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sized.texture, tint.a);
    const SDL_Rect target{penX, penY, sized.width, sized.height};
    SDL_RenderCopy(renderer_, sized.texture, nullptr, &target);
    penX += sized.width;
  }
}

void TextPainter::EndFrame() {
  ++frame_;
  if (frame_ % kFramesBetweenSweeps != 0) return;
  for (auto it = rendered_.begin(); it != rendered_.end();) {
    if (frame_ - it->second.lastUsedFrame > kUnusedFramesBeforeFree) {
      SDL_DestroyTexture(it->second.sized.texture);
      it = rendered_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
