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

bool SameColor(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

TextPainter::~TextPainter() {
  for (auto& [runs, layout] : layouts_) Release(layout);
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void TextPainter::Release(Layout& layout) {
  for (SizedTexture& piece : layout.pieces) {
    if (piece.texture) SDL_DestroyTexture(piece.texture);
  }
  layout.pieces.clear();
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

SizedTexture TextPainter::RunTexture(const std::string& text, SDL_Color color, TTF_Font* font) {
  const SDL_Color opaque{color.r, color.g, color.b, 255};
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), opaque);
  if (!surface) {
    Log::Error("TextPainter: cannot draw the text '" + text + "': " + TTF_GetError());
    return {};
  }
  SizedTexture sized{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (!sized.texture) return {};
  SDL_SetTextureBlendMode(sized.texture, SDL_BLENDMODE_BLEND);
  // The colour is in the pixels; only a fading alpha is left to the copy.
  sized.mod = {255, 255, 255, color.a};
  SDL_SetTextureAlphaMod(sized.texture, color.a);
  return sized;
}

bool TextPainter::Matches(const Layout& layout, const UIDrawItem& item, const SDL_FRect& rect) {
  return layout.fontSize == item.fontSize && layout.rectWidth == rect.w &&
         layout.rectHeight == rect.h && SameColor(layout.color, item.color) &&
         layout.runs == *item.runs;
}

void TextPainter::LayOut(Layout& layout, const UIDrawItem& item, const SDL_FRect& rect) {
  ++layoutsMade_;
  Release(layout);
  layout.runs = *item.runs;
  layout.color = item.color;
  layout.fontSize = item.fontSize;
  layout.rectWidth = rect.w;
  layout.rectHeight = rect.h;
  layout.width = layout.height = 0;
  const int size = FittedSize(item, rect);
  TTF_Font* font = Font(size);
  if (!font) return;
  layout.height = TTF_FontHeight(font);
  for (const TextRun& run : layout.runs) {
    SizedTexture piece;
    if (!run.text.empty()) {
      piece = RunTexture(run.text, ToSdlColor(Multiply(run.color, item.color)), font);
    }
    layout.width += piece.width;
    layout.pieces.push_back(piece);
  }
}

void TextPainter::Draw(const UIDrawItem& item, const SDL_FRect& rect) {
  if (!item.runs || item.runs->empty()) return;
  Layout& layout = layouts_[item.runs];
  if (!Matches(layout, item, rect)) LayOut(layout, item, rect);
  layout.lastUsedFrame = frame_;

  const float width = static_cast<float>(layout.width);
  const float height = static_cast<float>(layout.height);
  float x = rect.x;
  if (item.align == TextAlign::Center) x += (rect.w - width) * 0.5f;
  if (item.align == TextAlign::Right) x += rect.w - width;
  float y = rect.y;
  if (item.verticalAlign == VerticalAlign::Middle) y += (rect.h - height) * 0.5f;
  if (item.verticalAlign == VerticalAlign::Bottom) y += rect.h - height;

  // Whole pixels keep the glyphs sharp: the texture is copied, never resampled.
  int penX = static_cast<int>(std::lround(x));
  const int penY = static_cast<int>(std::lround(y));
  for (const SizedTexture& piece : layout.pieces) {
    if (!piece.texture) continue;
    const SDL_Rect target{penX, penY, piece.width, piece.height};
    SDL_RenderCopy(renderer_, piece.texture, nullptr, &target);
    penX += piece.width;
  }
}

void TextPainter::EndFrame() {
  ++frame_;
  if (frame_ % kFramesBetweenSweeps != 0) return;
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (frame_ - it->second.lastUsedFrame > kUnusedFramesBeforeFree) {
      Release(it->second);
      it = layouts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
