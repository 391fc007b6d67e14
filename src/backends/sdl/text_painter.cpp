#include "backends/sdl/text_painter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// Exact, as hexadecimal floats: a label asked for a hair larger is another label.
void AppendColor(std::string& key, Color color) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, " %a %a %a %a", color.r, color.g, color.b, color.a);
  key += numbers;
}

}  // namespace

TextPainter::~TextPainter() {
  for (auto& [runs, layout] : layouts_) Release(layout);
  for (auto& [size, font] : fonts_) ttf_->CloseFont(font);
  if (ttf_) ttf_->Quit();
}

void TextPainter::Release(Layout& layout) {
  for (SizedTexture& piece : layout.pieces) {
    if (piece.texture) SDL_DestroyTexture(piece.texture);
  }
  if (!layout.pieces.empty()) ++texturesFreed_;
  layout.pieces.clear();
}

TTF_Font* TextPainter::Font(int pixelSize) {
  auto found = fonts_.find(pixelSize);
  if (found != fonts_.end()) return found->second;
  if (fontBroken_) return nullptr;
  if (!ttf_) {
    const FontLibrary* library = FontLibrary::Get();
    if (!library || library->Init() != 0) {
      if (library) Log::Error(std::string("TextPainter: cannot start fonts: ") + SDL_GetError());
      fontBroken_ = true;
      return nullptr;
    }
    ttf_ = library;
  }
  // At the default 72 dots per inch a point is a pixel.
  TTF_Font* font = ttf_->OpenFont(fontFile_.c_str(), pixelSize);
  if (!font) {
    Log::Error("TextPainter: cannot open the font " + fontFile_ + ": " + SDL_GetError() +
               "; no text is drawn");
    fontBroken_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = font;
  return font;
}

int TextPainter::LineWidth(TTF_Font* font, const UIDrawItem& item) const {
  int total = 0;
  for (const TextRun& run : *item.runs) {
    int width = 0;
    if (!run.text.empty() && ttf_->SizeUTF8(font, run.text.c_str(), &width, nullptr) == 0) {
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
    const int height = ttf_->FontHeight(font);
    if (width <= rect.w && height <= rect.h) break;
    // Jump close to the size that fits, then step down for what rounding and kerning add.
    const float ratio = std::min(width > 0 ? rect.w / static_cast<float>(width) : 1.0f,
                                 height > 0 ? rect.h / static_cast<float>(height) : 1.0f);
    const int guess = static_cast<int>(std::floor(static_cast<float>(size) * ratio));
    size = std::clamp(guess, kSmallestFontSize, size - 1);
  }
  return size;
}

SDL_Surface* TextPainter::RunSurface(const std::string& text, SDL_Color color,
                                     TTF_Font* font) const {
  const SDL_Color opaque{color.r, color.g, color.b, 255};
  SDL_Surface* surface = ttf_->RenderUTF8_Blended(font, text.c_str(), opaque);
  if (!surface) Log::Error("TextPainter: cannot draw the text '" + text + "': " + SDL_GetError());
  return surface;
}

SizedTexture TextPainter::PieceTexture(SDL_Surface* surface, Uint8 alpha) {
  SizedTexture sized{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
  if (!sized.texture) return {};
  SDL_SetTextureBlendMode(sized.texture, SDL_BLENDMODE_BLEND);
  // The colour is in the pixels; only a fading alpha is left to the copy.
  sized.mod = {255, 255, 255, alpha};
  SDL_SetTextureAlphaMod(sized.texture, alpha);
  return sized;
}

bool TextPainter::Matches(const Layout& layout, const UIDrawItem& item, const SDL_FRect& rect) {
  return layout.fontSize == item.fontSize && layout.rectWidth == rect.w &&
         layout.rectHeight == rect.h && SameColor(layout.color, item.color) &&
         layout.runs == *item.runs;
}

std::string TextPainter::LabelKey(const UIDrawItem& item, const SDL_FRect& rect) {
  if (fontIdentity_.empty()) {
    // The font file by its place, length and last change: another font is other pixels.
    struct stat file {};
    if (stat(fontFile_.c_str(), &file) != 0) return {};
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "\n%lld %lld.%09ld",
                  static_cast<long long>(file.st_size), static_cast<long long>(file.st_mtim.tv_sec),
                  file.st_mtim.tv_nsec);
    fontIdentity_ = fontFile_ + numbers;
  }
  std::string key = fontIdentity_;
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "\n%a %a %a", item.fontSize, rect.w, rect.h);
  key += numbers;
  AppendColor(key, item.color);
  for (const TextRun& run : *item.runs) {
    key += '\n';
    AppendColor(key, run.color);
    key += ' ' + std::to_string(run.text.size()) + ':' + run.text;
  }
  return key;
}

bool TextPainter::Rasterize(const Layout& layout, const UIDrawItem& item, const SDL_FRect& rect,
                            LabelCache::Label& label) {
  const int size = FittedSize(item, rect);
  TTF_Font* font = Font(size);
  if (!font) return false;
  label.height = ttf_->FontHeight(font);
  for (const TextRun& run : layout.runs) {
    SDL_Surface* piece = nullptr;
    if (!run.text.empty()) {
      piece = RunSurface(run.text, ToSdlColor(Multiply(run.color, item.color)), font);
    }
    label.pieces.push_back(piece);
  }
  return true;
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
  // Only the first frame's labels are kept: they are what a start waits for, and later ones
  // (a score going up) would only fill the folder.
  const std::string key = frame_ == 0 && labels_.keeps() ? LabelKey(item, rect) : std::string();
  LabelCache::Label label;
  bool kept = !key.empty() && labels_.Load(key, label);
  if (kept && label.pieces.size() != layout.runs.size()) {
    LabelCache::Free(label);
    kept = false;
  }
  if (!kept) {
    if (!Rasterize(layout, item, rect, label)) return;
    if (!key.empty()) labels_.Store(key, label);
  }
  layout.height = label.height;
  for (std::size_t i = 0; i < label.pieces.size(); ++i) {
    SizedTexture piece;
    if (SDL_Surface* surface = label.pieces[i]) {
      piece = PieceTexture(surface, ToSdlColor(Multiply(layout.runs[i].color, item.color)).a);
      SDL_FreeSurface(surface);
    }
    layout.width += piece.width;
    layout.pieces.push_back(piece);
  }
}

void TextPainter::Draw(const UIDrawItem& item, const SDL_FRect& rect, DrawQueue& queue) {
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
    queue.Copy(piece.texture, piece.mod, nullptr, target);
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
