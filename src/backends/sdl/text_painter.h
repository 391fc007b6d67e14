// Interface text drawn with the game's one font: colour runs side by side, aligned in their
// rectangle. As the text asks, one line is shrunk until it fits so no word is cut off, or kept
// at its size and cut short with "…", or broken into lines at spaces. A label is measured,
// shaped and rasterized only when its text, colours or size change; every other frame copies
// the textures it made then. The one-line labels of the first frame are kept in the label
// cache, so the next start shows them without the font library.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/draw_queue.h"
#include "backends/sdl/font_library.h"
#include "backends/sdl/label_cache.h"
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

  // Keeps the first frame's labels in `folder` between runs; empty keeps none (the default).
  void KeepLabelsIn(std::string folder) { labels_ = LabelCache(std::move(folder)); }

  // Writes a text item inside `rect`, given in renderer pixels with y down, into `queue`.
  void Draw(const UIDrawItem& item, const SDL_FRect& rect, DrawQueue& queue);
  // Called once a frame: frees labels no frame has shown for a while.
  void EndFrame();

  // How many times a label has been laid out and rasterized, for tests.
  std::uint64_t layoutsMade() const { return layoutsMade_; }
  // The textures destroyed since the frame layers last took them: a texture made later may
  // come back at one of their addresses, so a frame kept with it is out of date.
  const std::vector<SDL_Texture*>& freedTextures() const { return freed_; }
  void ForgetFreedTextures() { freed_.clear(); }

  // The runs as they are drawn: the font size and the lines, each a row of colour runs.
  struct Lines {
    int size = 0;
    std::vector<std::vector<TextRun>> lines;
  };
  // How `item` is laid out in a rectangle `width` by `height` pixels; no lines without a font.
  Lines LayOutLines(const UIDrawItem& item, float width, float height);

 private:
  // A label as last drawn: what it said at what size, and its runs' textures, each at its place
  // in the label (pixels from its top-left corner).
  struct Layout {
    std::vector<TextRun> runs;
    Color color;
    float fontSize = 0;
    float rectWidth = 0;
    float rectHeight = 0;
    TextOverflow overflow = TextOverflow::Shrink;
    std::size_t uncutEnd = 0;
    int width = 0;
    int height = 0;
    std::vector<SizedTexture> pieces;  // no texture for an empty run
    std::vector<SDL_Point> places;     // where each piece goes
    std::vector<int> lineWidths;       // per line, for its alignment
    std::vector<int> pieceLines;       // the line of each piece
    std::uint64_t lastUsedFrame = 0;
  };

  static bool Matches(const Layout& layout, const UIDrawItem& item, const SDL_FRect& rect);
  void LayOut(Layout& layout, const UIDrawItem& item, const SDL_FRect& rect);
  // Shapes and rasterizes the label's lines with the font, one surface per run of each line in
  // order; false when the font cannot be had.
  bool Rasterize(const Lines& lines, const UIDrawItem& item, LabelCache::Label& label);
  // Everything that decides the label's pixels; empty when the font file cannot be looked at.
  std::string LabelKey(const UIDrawItem& item, const SDL_FRect& rect);
  void Release(Layout& layout);
  // The font size a one-line item is drawn at: its own, or smaller when the line would not fit
  // (`widthToo`) or its height would not.
  int FittedSize(const std::vector<TextRun>& runs, float fontSize, float width, float height,
                 bool widthToo);
  // The line cut short, with "…", to fit `width` at `font`'s size; its last `uncutEnd` letters
  // stay whole after the "…".
  std::vector<TextRun> CutToWidth(TTF_Font* font, const std::vector<TextRun>& runs, float width,
                                  std::size_t uncutEnd);
  // The runs broken into lines at spaces, each as wide as `width` at most where words allow.
  std::vector<std::vector<TextRun>> BreakIntoLines(TTF_Font* font, const std::vector<TextRun>& runs,
                                                   float width);
  // Null (logged once) when the font cannot be opened.
  TTF_Font* Font(int pixelSize);
  // The one font that sizes are tried at, set to `pixelSize`: a fit tried at a dozen sizes
  // keeps no dozen fonts open, only the ones the labels are drawn at. Good until the next call.
  TTF_Font* Probe(int pixelSize);
  int LineWidth(TTF_Font* font, const std::vector<TextRun>& runs) const;
  // `text` in `color`'s opaque form, or null, logged, when it fails.
  SDL_Surface* RunSurface(const std::string& text, SDL_Color color, TTF_Font* font) const;
  // A run's texture with `alpha` left to the copy; no texture when the renderer refuses it.
  SizedTexture PieceTexture(SDL_Surface* surface, Uint8 alpha);

  SDL_Renderer* renderer_;
  std::string fontFile_;
  // The font library once the first label needed it; SDL_ttf started by this painter.
  const FontLibrary* ttf_ = nullptr;
  bool fontBroken_ = false;
  std::string fontIdentity_;
  LabelCache labels_;
  std::map<int, TTF_Font*> fonts_;
  TTF_Font* probe_ = nullptr;
  int probeSize_ = 0;
  // By the text component's runs, which stay in place while it lives.
  std::unordered_map<const std::vector<TextRun>*, Layout> layouts_;
  std::uint64_t frame_ = 0;
  std::uint64_t layoutsMade_ = 0;
  std::vector<SDL_Texture*> freed_;
};

}  // namespace engine::sdl
