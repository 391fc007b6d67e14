/*
 * Turns runs of coloured text into textures and queues copies of them. Draw finds a layout by the
 * address of the item's runs, and when Matches reports a difference LayOut rebuilds it:
 * LayOutLines picks the size and lines, Rasterize makes a surface per run, and PieceTexture
 * uploads each one. Fonts are opened on demand through Font, while Probe lends a resizable font
 * for trying sizes. EndFrame must follow each frame's drawing, since its counter decides both
 * which labels may use the label cache and when idle layouts are freed.
 */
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
// Both fitting loops stop here, so text in a box too small even for this size is drawn overflowing
// it.
constexpr int kSmallestFontSize = 1;
constexpr const char* kEllipsis = "\u2026";

// UTF-8 continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 counts as a letter's start, A9
// does not.
bool StartsLetter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Letters (code points) in UTF-8 text, and the bytes of its first `letters` letters.
std::size_t CountLetters(const std::string& text) {
  std::size_t count = 0;
  for (char byte : text) count += StartsLetter(byte) ? 1 : 0;
  return count;
}
// Stops at the first byte of the letter after the wanted ones, so a cut cannot split a character.
// For two letters of "aé b" it passes 61, C3 and A9 and returns 3; asking for more letters than
// there are gives the full length.
std::size_t LetterBytes(const std::string& text, std::size_t letters) {
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    if (StartsLetter(text[at])) {
      if (letters == 0) break;
      --letters;
    }
  }
  return at;
}

// The letters from `first` up to `last` of the runs, each in its run's colour.
std::vector<TextRun> LetterRange(const std::vector<TextRun>& runs, std::size_t first,
                                 std::size_t last) {
  std::vector<TextRun> range;
  std::size_t before = 0;  // letters of the runs before this one
  for (const TextRun& run : runs) {
    const std::size_t here = CountLetters(run.text);
    // Clamping turns positions in the whole text into positions in this run. With runs of 3 and 4
    // letters and the range 2 to 5, the first run gives 2 to 3 and the second 0 to 2; a run
    // outside the range gets equal ends and is skipped.
    const std::size_t from = std::clamp(first, before, before + here) - before;
    const std::size_t to = std::clamp(last, before, before + here) - before;
    if (from < to) {
      const std::size_t start = LetterBytes(run.text, from);
      range.push_back({run.text.substr(start, LetterBytes(run.text, to) - start), run.color});
    }
    before += here;
  }
  return range;
}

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

// Fonts must be closed before Quit, and the textures need their renderer still alive. When the
// library was not started, ttf_ is null but fonts_ is empty too, so the font loop does not touch
// it.
TextPainter::~TextPainter() {
  for (auto& [runs, layout] : layouts_) Release(layout);
  for (auto& [size, font] : fonts_) ttf_->CloseFont(font);
  if (probe_) ttf_->CloseFont(probe_);
  if (ttf_) ttf_->Quit();
}

// Drops the textures and the lists parallel to them, but leaves the fields that Matches compares.
// Draw copies nothing from a layout in this state.
void TextPainter::Release(Layout& layout) {
  for (SizedTexture& piece : layout.pieces) {
    if (!piece.texture) continue;
    SDL_DestroyTexture(piece.texture);
    freed_.push_back(piece.texture);
  }
  layout.pieces.clear();
  layout.places.clear();
  layout.lineWidths.clear();
  layout.pieceLines.clear();
}

TTF_Font* TextPainter::Font(int pixelSize) {
  auto found = fonts_.find(pixelSize);
  if (found != fonts_.end()) return found->second;
  // Checked after the map, so sizes already open go on working once another has failed, while new
  // sizes give null without a second log line.
  if (fontBroken_) return nullptr;
  if (!ttf_) {
    const FontLibrary* library = FontLibrary::Get();
    if (!library || library->Init() != 0) {
      if (library) Log::Error(std::string("TextPainter: cannot start fonts: ") + SDL_GetError());
      fontBroken_ = true;
      return nullptr;
    }
    // Set only after Init succeeded, so the destructor's Quit pairs with a start that really
    // happened.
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

// Resizes one font in place, so a pointer from an earlier call measures at the new size too. The
// fonts in fonts_ cannot serve for this, because each must stay at the size it is filed under.
TTF_Font* TextPainter::Probe(int pixelSize) {
  if (probe_ && probeSize_ == pixelSize) return probe_;
  if (!probe_) {
    // Opened through Font, so the library is started and a broken font said once.
    if (!Font(pixelSize)) return nullptr;
    probe_ = ttf_->OpenFont(fontFile_.c_str(), pixelSize);
    // Font has just succeeded for this size, so the entry exists and the lookup cannot insert a
    // null.
    if (!probe_) return fonts_[pixelSize];
  } else if (ttf_->SetFontSize(probe_, pixelSize) != 0) {
    return Font(pixelSize);
  }
  probeSize_ = pixelSize;
  return probe_;
}

// Runs are measured apart because they are also rasterized apart and set side by side. An empty
// run, or one the library cannot measure, adds no width.
int TextPainter::LineWidth(TTF_Font* font, const std::vector<TextRun>& runs) const {
  int total = 0;
  for (const TextRun& run : runs) {
    int width = 0;
    if (!run.text.empty() && ttf_->SizeUTF8(font, run.text.c_str(), &width, nullptr) == 0) {
      total += width;
    }
  }
  return total;
}

int TextPainter::FittedSize(const std::vector<TextRun>& runs, float fontSize, float width,
                            float height, bool widthToo) {
  int size = std::max(kSmallestFontSize, static_cast<int>(std::lround(fontSize)));
  while (size > kSmallestFontSize) {
    TTF_Font* font = Probe(size);
    // The caller asks Font for this same size next, gets null as well, and so returns no lines.
    if (!font) return size;
    const int lineWidth = widthToo ? LineWidth(font, runs) : 0;
    const int lineHeight = ttf_->FontHeight(font);
    if (lineWidth <= width && lineHeight <= height) break;
    // Jump close to the size that fits, then step down for what rounding and kerning add.
    const float ratio = std::min(lineWidth > 0 ? width / static_cast<float>(lineWidth) : 1.0f,
                                 lineHeight > 0 ? height / static_cast<float>(lineHeight) : 1.0f);
    const int guess = static_cast<int>(std::floor(static_cast<float>(size) * ratio));
    size = std::clamp(guess, kSmallestFontSize, size - 1);
  }
  return size;
}

std::vector<TextRun> TextPainter::CutToWidth(TTF_Font* font, const std::vector<TextRun>& runs,
                                             float width, std::size_t uncutEnd) {
  if (LineWidth(font, runs) <= width) return runs;
  // The longest start of the text, cut between letters, that still fits with the mark and the
  // end that is never cut.
  std::size_t letters = 0;
  for (const TextRun& run : runs) letters += CountLetters(run.text);
  // Twelve letters with an uncut end of 4 leave a head of 8 to shorten. An uncut end as long as
  // the text or longer is ignored: the head is then the whole text and the tail is empty.
  const std::size_t head = uncutEnd < letters ? letters - uncutEnd : letters;
  const auto keep = [&runs, head, letters](std::size_t kept) {
    std::vector<TextRun> cut = LetterRange(runs, 0, kept);
    // Removes spaces before the mark, dropping runs that become empty, so that "one two" cut after
    // four letters reads "one…" and not "one …".
    while (!cut.empty()) {
      std::string& text = cut.back().text;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (!text.empty()) break;
      cut.pop_back();
    }
    // With no letters left, the mark still needs a run to stand in and takes the first run's
    // colour.
    if (cut.empty()) cut.push_back({"", runs.front().color});
    cut.back().text += kEllipsis;
    for (TextRun& run : LetterRange(runs, head, letters)) {
      if (cut.back().color == run.color) {
        cut.back().text += run.text;
      } else {
        cut.push_back(std::move(run));
      }
    }
    return cut;
  };
  std::size_t low = 0, high = head;  // keep(low) fits, or nothing does
  while (low < high) {
    // Rounded up so that the search ends: with low 3 and high 4 it tries 4, where rounding down
    // would try 3 again and again while it fits.
    const std::size_t middle = (low + high + 1) / 2;
    if (LineWidth(font, keep(middle)) <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // If even the mark and the uncut end are too wide, low is 0 and that widest-cut form is
  // returned, overflowing the width.
  return keep(low);
}

std::vector<std::vector<TextRun>> TextPainter::BreakIntoLines(TTF_Font* font,
                                                              const std::vector<TextRun>& runs,
                                                              float width) {
  // Words in their colours; a word may run on over a change of colour.
  struct Word {
    std::vector<TextRun> parts;
    bool spaceBefore = false;
  };
  std::vector<Word> words;
  bool spaceSeen = false;
  for (const TextRun& run : runs) {
    std::size_t at = 0;
    while (at < run.text.size()) {
      // Only ' ' separates words; a tab or newline stays inside its word. Several spaces in a row
      // count as one, and those at the start or end of the text vanish.
      if (run.text[at] == ' ') {
        spaceSeen = true;
        ++at;
        continue;
      }
      const std::size_t end = std::min(run.text.find(' ', at), run.text.size());
      // A new word starts only after a space or at the very beginning. Runs "gold" and "en ring"
      // give "golden" in two parts, then "ring".
      if (spaceSeen || words.empty()) {
        words.push_back({{}, spaceSeen && !words.empty()});
      }
      words.back().parts.push_back({run.text.substr(at, end - at), run.color});
      spaceSeen = false;
      at = end;
    }
  }
  // Starts with one line so that lines.back() is valid; text made of spaces alone comes out as a
  // single empty line.
  std::vector<std::vector<TextRun>> lines(1);
  const auto append = [](std::vector<TextRun>& line, const Word& word, bool withSpace) {
    for (std::size_t i = 0; i < word.parts.size(); ++i) {
      // The space belongs to the word after it and takes that word's colour, so a line break drops
      // it.
      std::string text = (i == 0 && withSpace ? " " : "") + word.parts[i].text;
      if (!line.empty() && line.back().color == word.parts[i].color) {
        line.back().text += text;
      } else {
        line.push_back({std::move(text), word.parts[i].color});
      }
    }
  };
  for (const Word& word : words) {
    std::vector<TextRun>& line = lines.back();
    // The first word is placed unmeasured: one wider than the box gets a line to itself, and
    // LayOutLines then tries a smaller size.
    if (line.empty()) {
      append(line, word, false);
      continue;
    }
    std::vector<TextRun> longer = line;
    append(longer, word, word.spaceBefore);
    if (LineWidth(font, longer) <= width) {
      line = std::move(longer);
    } else {
      // Growing the vector may move its elements, so `line` must not be used past this point.
      lines.emplace_back();
      append(lines.back(), word, false);
    }
  }
  return lines;
}

TextPainter::Lines TextPainter::LayOutLines(const UIDrawItem& item, float width, float height) {
  const std::vector<TextRun>& runs = *item.runs;
  Lines laid;
  switch (item.overflow) {
    case TextOverflow::Shrink:
      laid.size = FittedSize(runs, item.fontSize, width, height, true);
      // The runs pass through unchanged, one piece each; LayOut relies on that when it checks a
      // kept label's piece count.
      if (Font(laid.size)) laid.lines = {runs};
      return laid;
    case TextOverflow::Ellipsis:
      // Only the height may shrink the font here; excess width is cut off below.
      laid.size = FittedSize(runs, item.fontSize, width, height, false);
      if (TTF_Font* font = Font(laid.size)) {
        laid.lines = {CutToWidth(font, runs, width, item.uncutEnd)};
      }
      return laid;
    case TextOverflow::Wrap:
      break;
  }
  // The asked size while the lines fit the box; smaller only when they do not.
  for (laid.size = std::max(kSmallestFontSize, static_cast<int>(std::lround(item.fontSize)));;
       --laid.size) {
    TTF_Font* font = Probe(laid.size);
    if (!font) return {};
    // Broken afresh at every size, since smaller letters let more words share a line.
    laid.lines = BreakIntoLines(font, runs, width);
    int widest = 0;
    for (const auto& line : laid.lines) widest = std::max(widest, LineWidth(font, line));
    const int tall = ttf_->FontHeight(font) * static_cast<int>(laid.lines.size());
    if ((widest <= width && tall <= height) || laid.size == kSmallestFontSize) return laid;
  }
}

SDL_Surface* TextPainter::RunSurface(const std::string& text, SDL_Color color,
                                     TTF_Font* font) const {
  // The alpha is left out because PieceTexture applies it on copying; kept here as well, it would
  // fade the text twice.
  const SDL_Color opaque{color.r, color.g, color.b, 255};
  SDL_Surface* surface = ttf_->RenderUTF8_Blended(font, text.c_str(), opaque);
  if (!surface) Log::Error("TextPainter: cannot draw the text '" + text + "': " + SDL_GetError());
  return surface;
}

// Reads the surface's size, so it must not be null, and leaves freeing it to the caller.
SizedTexture TextPainter::PieceTexture(SDL_Surface* surface, Uint8 alpha) {
  SizedTexture sized{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
  if (!sized.texture) return {};
  SDL_SetTextureBlendMode(sized.texture, SDL_BLENDMODE_BLEND);
  // The colour is in the pixels; only a fading alpha is left to the copy.
  sized.mod = {255, 255, 255, alpha};
  SDL_SetTextureAlphaMod(sized.texture, alpha);
  return sized;
}

// The rectangle's position is not compared, so a label that only moves keeps its textures. A new
// layout has no runs and cannot match the non-empty ones Draw passes.
bool TextPainter::Matches(const Layout& layout, const UIDrawItem& item, const SDL_FRect& rect) {
  return layout.fontSize == item.fontSize && layout.rectWidth == rect.w &&
         layout.rectHeight == rect.h && layout.overflow == item.overflow &&
         layout.uncutEnd == item.uncutEnd && SameColor(layout.color, item.color) &&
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
    // Worked out once per painter. While the file cannot be examined this stays empty, and the
    // next call tries again.
    fontIdentity_ = fontFile_ + numbers;
  }
  // The overflow mode is not in the key, because LayOut asks for one only for Shrink labels;
  // keeping another mode would require adding it.
  std::string key = fontIdentity_;
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "\n%a %a %a", item.fontSize, rect.w, rect.h);
  key += numbers;
  AppendColor(key, item.color);
  for (const TextRun& run : *item.runs) {
    key += '\n';
    AppendColor(key, run.color);
    // The length in front marks where the text ends, so a newline inside a run cannot pass for the
    // start of the next.
    key += ' ' + std::to_string(run.text.size()) + ':' + run.text;
  }
  return key;
}

bool TextPainter::Rasterize(const Lines& lines, const UIDrawItem& item, LabelCache::Label& label) {
  TTF_Font* font = Font(lines.size);
  if (!font) return false;
  label.height = ttf_->FontHeight(font);
  for (const auto& line : lines.lines) {
    for (const TextRun& run : line) {
      // An empty run, or one that fails to render, still gets a null entry, which keeps the pieces
      // in step with the runs.
      SDL_Surface* piece = nullptr;
      if (!run.text.empty()) {
        piece = RunSurface(run.text, ToSdlColor(Multiply(run.color, item.color)), font);
      }
      label.pieces.push_back(piece);
    }
  }
  return true;
}

void TextPainter::LayOut(Layout& layout, const UIDrawItem& item, const SDL_FRect& rect) {
  ++layoutsMade_;
  Release(layout);
  // The request is recorded before anything can fail, so a label that could not be laid out
  // matches next frame and is not retried until it changes.
  layout.runs = *item.runs;
  layout.color = item.color;
  layout.fontSize = item.fontSize;
  layout.rectWidth = rect.w;
  layout.rectHeight = rect.h;
  layout.overflow = item.overflow;
  layout.uncutEnd = item.uncutEnd;
  layout.width = layout.height = 0;
  // Only the first frame's one-line labels are kept: they are what a start waits for, and later
  // ones (a score going up) would only fill the folder. A kept one-line label is its runs.
  const bool oneLine = item.overflow == TextOverflow::Shrink;
  const std::string key =
      oneLine && frame_ == 0 && labels_.keeps() ? LabelKey(item, rect) : std::string();
  LabelCache::Label label;
  std::vector<std::vector<TextRun>> lines;
  bool kept = !key.empty() && labels_.Load(key, label);
  // LayOut reads one piece for each run, so a kept label with another count is discarded and made
  // anew.
  if (kept && label.pieces.size() != layout.runs.size()) {
    LabelCache::Free(label);
    kept = false;
  }
  if (kept) {
    lines = {layout.runs};
  } else {
    Lines laid = LayOutLines(item, rect.w, rect.h);
    if (laid.lines.empty() || !Rasterize(laid, item, label)) {
      LabelCache::Free(label);
      return;
    }
    lines = std::move(laid.lines);
    // Stored before the loop below, which frees the surfaces as it uploads them.
    if (!key.empty()) labels_.Store(key, label);
  }
  std::size_t next = 0;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    int pen = 0;
    for (const TextRun& run : lines[line]) {
      SizedTexture piece;
      if (SDL_Surface* surface = label.pieces[next++]) {
        piece = PieceTexture(surface, ToSdlColor(Multiply(run.color, item.color)).a);
        SDL_FreeSurface(surface);
      }
      layout.pieces.push_back(piece);
      // A run with marks above the font's ascent, a ring over a capital, comes out taller with
      // its baseline lowered by as much; raised back, it stands on the line as the rest do and
      // its marks reach over the line's top. (Marks below the descent, a pixel at most, are
      // taken for marks above.)
      const int raised = std::max(0, piece.height - label.height);
      layout.places.push_back({pen, static_cast<int>(line) * label.height - raised});
      layout.pieceLines.push_back(static_cast<int>(line));
      pen += piece.width;
    }
    layout.lineWidths.push_back(pen);
    layout.width = std::max(layout.width, pen);
  }
  layout.height = label.height * static_cast<int>(lines.size());
}

void TextPainter::Draw(const UIDrawItem& item, const SDL_FRect& rect, DrawQueue& queue) {
  if (!item.runs || item.runs->empty()) return;
  Layout& layout = layouts_[item.runs];
  if (!Matches(layout, item, rect)) LayOut(layout, item, rect);
  layout.lastUsedFrame = frame_;

  float y = rect.y;
  const float height = static_cast<float>(layout.height);
  // With y 10, a rectangle 40 high and a label 25 high, the top is 10 + 7.5, rounded to 18. A
  // label taller than its rectangle spills evenly above and below.
  if (item.verticalAlign == VerticalAlign::Middle) y += (rect.h - height) * 0.5f;
  if (item.verticalAlign == VerticalAlign::Bottom) y += rect.h - height;
  // Whole pixels keep the glyphs sharp: the texture is copied, never resampled.
  const int top = static_cast<int>(std::lround(y));
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const SizedTexture& piece = layout.pieces[i];
    if (!piece.texture) continue;
    // Each line is aligned by its own width, not the label's widest.
    const float lineWidth = static_cast<float>(layout.lineWidths[layout.pieceLines[i]]);
    float x = rect.x;
    if (item.align == TextAlign::Center) x += (rect.w - lineWidth) * 0.5f;
    if (item.align == TextAlign::Right) x += rect.w - lineWidth;
    // The line's start is rounded before the whole-pixel offset is added, so neighbouring pieces
    // neither gap nor overlap.
    const SDL_Rect target{static_cast<int>(std::lround(x)) + layout.places[i].x,
                          top + layout.places[i].y, piece.width, piece.height};
    queue.Copy(piece.texture, piece.mod, nullptr, target);
  }
}

void TextPainter::EndFrame() {
  // Once this has run, frame_ is no longer 0 and LayOut stops using the label cache.
  ++frame_;
  if (frame_ % kFramesBetweenSweeps != 0) return;
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    // A label last drawn in frame 0 survives the sweep at 600, as 600 is not above the limit, and
    // goes at 720. The runs it is filed under may be gone by then, so their address is not
    // followed here.
    if (frame_ - it->second.lastUsedFrame > kUnusedFramesBeforeFree) {
      Release(it->second);
      it = layouts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
