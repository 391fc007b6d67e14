/*
 * Splits tagged text into coloured runs in a single scan. ParseRichText looks for each '<', tries
 * it as a closing or opening colour tag, and keeps the enclosing colours on a stack;
 * ParseColorValue reads the colour and Append adds the text between tags. A tag takes effect only
 * once it has been read whole, so a failed one needs no undoing.
 */
#include "platform/ui/rich_text.h"

#include <cstdint>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view kOpenPrefix = "<color=";
constexpr std::string_view kClose = "</color>";

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};

constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000},  {"blue", 0x0000FF},   {"cyan", 0x00FFFF},   {"gray", 0x808080},
    {"grey", 0x808080},   {"green", 0x008000},  {"lime", 0x00FF00},   {"magenta", 0xFF00FF},
    {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},  {"orange", 0xFFA500},
    {"purple", 0x800080}, {"red", 0xFF0000},    {"silver", 0xC0C0C0}, {"teal", 0x008080},
    {"white", 0xFFFFFF},  {"yellow", 0xFFFF00},
};

// Extracts one byte as 0..1: 0xFFA500 shifted by 8 gives 0xA5, 165 / 255 or about 0.65.
float Channel(std::uint32_t value, int shift) {
  return static_cast<float>((value >> shift) & 0xFF) / 255.0f;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<Color> ParseHex(std::string_view digits) {
  // Checked first, so at most eight digits are shifted in, which exactly fill the 32 bits.
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    std::optional<int> digit = HexDigit(c);
    if (!digit) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(*digit);
  }
  // Six digits get an opaque alpha: FF0000 becomes 0xFF0000FF, so both lengths share the shifts
  // below.
  if (digits.size() == 6) value = (value << 8) | 0xFF;
  return Color{Channel(value, 24), Channel(value, 16), Channel(value, 8), Channel(value, 0)};
}

// Names match exactly, so "Red" is not a colour. A lone '#' fails on ParseHex's length check.
std::optional<Color> ParseColorValue(std::string_view value) {
  if (!value.empty() && value.front() == '#') return ParseHex(value.substr(1));
  for (const NamedColor& named : kNamedColors) {
    if (named.name == value) {
      return Color{Channel(named.rgb, 16), Channel(named.rgb, 8), Channel(named.rgb, 0), 1};
    }
  }
  return std::nullopt;
}

// Joining equal neighbours here means a tag that repeats the current colour does not split the
// text.
void Append(std::vector<TextRun>& runs, std::string_view piece, Color color) {
  if (piece.empty()) return;
  if (!runs.empty() && runs.back().color == color) {
    runs.back().text += piece;
  } else {
    runs.push_back({std::string(piece), color});
  }
}

}  // namespace

// "a<color=red>b</color>c" gives "a" in base, "b" in red and "c" in base.
std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> open{base};  // the enclosing colours, innermost last
  // Text from plainStart up to `at` is not yet in a run. A failed tag moves `at` alone, so its
  // characters stay in that stretch.
  std::size_t plainStart = 0;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    std::string_view rest = text.substr(at);
    std::size_t tagLength = 0;
    // The size test keeps `base` on the stack, so open.back() is valid throughout.
    if (rest.substr(0, kClose.size()) == kClose && open.size() > 1) {
      Append(runs, text.substr(plainStart, at - plainStart), open.back());
      open.pop_back();
      tagLength = kClose.size();
    } else if (rest.substr(0, kOpenPrefix.size()) == kOpenPrefix) {
      // Stopping at '<' as well keeps an unfinished tag from swallowing the next: in "<color=red
      // <color=blue>x" the first stays text and the second still colours x.
      std::size_t end = rest.find_first_of("<>", kOpenPrefix.size());
      if (end != std::string_view::npos && rest[end] == '>') {
        if (std::optional<Color> color =
                ParseColorValue(rest.substr(kOpenPrefix.size(), end - kOpenPrefix.size()))) {
          Append(runs, text.substr(plainStart, at - plainStart), open.back());
          open.push_back(*color);
          tagLength = end + 1;
        }
      }
    }
    if (tagLength == 0) {
      ++at;  // not a tag we read: the '<' is ordinary text
      continue;
    }
    at += tagLength;
    plainStart = at;
  }
  // Adds the text after the last tag; a colour left open runs to the end.
  Append(runs, text.substr(plainStart), open.back());
  return runs;
}

}  // namespace engine
