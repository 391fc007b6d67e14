// What a frame's interface looks like to a backend: images and texts in screen pixels
// (origin bottom-left, y up), back to front.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct SpriteInfo;

// A stretch of text in one colour, as `<color=…>` tags split it.
struct TextRun {
  std::string text;
  Color color;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

enum class TextAlign { Left, Center, Right };

// What a text does that does not fit its box at its size.
enum class TextOverflow {
  Shrink,    // one line; the size shrinks until the line fits
  Ellipsis,  // one line at its size (shrunk only to the box's height), cut short with "…"
  Wrap,      // broken into lines at spaces at its size; shrunk only if the lines do not fit
};
enum class VerticalAlign { Top, Middle, Bottom };

struct UIDrawItem {
  enum class Kind { Image, Text } kind = Kind::Image;
  Rect rect;                           // screen pixels, scale applied
  Color color;                         // the image's tint, or the text's colour multiplier
  const SpriteInfo* sprite = nullptr;  // images: the picture; null draws a plain rectangle
  std::string_view spriteName;
  const std::vector<TextRun>* runs = nullptr;  // texts: owned by the text component
  float fontSize = 0;                          // texts: pixels
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  TextOverflow overflow = TextOverflow::Shrink;
  std::size_t uncutEnd = 0;  // texts cut with "…": letters at the end that the cut keeps
};

}  // namespace engine
