#include "backends/sdl/svg_size.h"

#include <cstdlib>
#include <string>

namespace engine::sdl {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of attribute `name` in the start tag's text, or empty when it is not there.
std::string_view AttributeOf(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while (at < tag.size()) {
    while (at < tag.size() && IsSpace(tag[at])) ++at;
    const std::size_t nameStart = at;
    while (at < tag.size() && tag[at] != '=' && !IsSpace(tag[at])) ++at;
    const std::string_view attribute = tag.substr(nameStart, at - nameStart);
    while (at < tag.size() && IsSpace(tag[at])) ++at;
    if (at >= tag.size() || tag[at] != '=') continue;
    ++at;
    while (at < tag.size() && IsSpace(tag[at])) ++at;
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return {};
    const char quote = tag[at++];
    const std::size_t close = tag.find(quote, at);
    if (close == std::string_view::npos) return {};
    if (attribute == name) return tag.substr(at, close - at);
    at = close + 1;
  }
  return {};
}

// The leading number of a length, when it is positive and not a percentage.
bool PositiveLength(std::string_view text) {
  const std::string value(text);
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  return end != value.c_str() && number > 0 && *end != '%';
}

// A viewBox's width and height, its third and fourth numbers, both positive.
bool PositiveViewBox(std::string_view text) {
  std::string value(text);
  for (char& c : value) {
    if (c == ',') c = ' ';
  }
  const char* at = value.c_str();
  double numbers[4];
  for (double& number : numbers) {
    char* end = nullptr;
    number = std::strtod(at, &end);
    if (end == at) return false;
    at = end;
  }
  return numbers[2] > 0 && numbers[3] > 0;
}

}  // namespace

bool SvgNamesItsSize(std::string_view svg) {
  std::size_t open = svg.find("<svg");
  while (open != std::string_view::npos && open + 4 < svg.size() && !IsSpace(svg[open + 4]) &&
         svg[open + 4] != '>' && svg[open + 4] != '/') {
    open = svg.find("<svg", open + 4);
  }
  if (open == std::string_view::npos) return false;
  // The start tag ends at the first '>' outside a quoted value; a file cut off before it names
  // nothing.
  char quote = 0;
  std::size_t end = open + 4;
  for (; end < svg.size(); ++end) {
    const char c = svg[end];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  if (end >= svg.size()) return false;
  const std::string_view tag = svg.substr(open + 4, end - open - 4);
  const std::string_view viewBox = AttributeOf(tag, "viewBox");
  const bool boxed = !viewBox.empty() && PositiveViewBox(viewBox);
  const bool wide = boxed || PositiveLength(AttributeOf(tag, "width"));
  const bool tall = boxed || PositiveLength(AttributeOf(tag, "height"));
  return wide && tall;
}

}  // namespace engine::sdl
