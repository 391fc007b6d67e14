/*
 * Splits a colon-separated score message into its five fields and gives a Submission only when
 * each one passes its check. The first two fields are found from the left and the last two from
 * the right, so whatever lies between them is the name. The first check that fails sets error, and
 * no partly filled result is returned.
 */
#include "score_message.h"

#include <climits>

namespace board {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Plain decimal: digits only, no sign, no leading zero, within an int.
std::optional<int> ReadScore(std::string_view text) {
  // Ten digits at most keep the sum far inside a long long; 2147483648 gets through the loop and
  // is refused by the INT_MAX test.
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t point = 0, lowest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below reads its
    // continuation bytes.
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, surrogates and points past Unicode's end: C0 80 decodes to 0, below
    // the 0x80 a two-byte form must reach.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<Submission> ReadScoreMessage(std::string_view message, std::string_view gameId,
                                           size_t maxNameBytes, std::string& error) {
  // A name may hold colons: in "g:7:a:b:fr:ID" the left cuts are at 1 and 3, the right ones at 10
  // and 7, leaving "a:b".
  const size_t afterGame = message.find(':');
  const size_t afterScore =
      afterGame == std::string_view::npos ? afterGame : message.find(':', afterGame + 1);
  const size_t beforeDevice = message.rfind(':');
  const size_t beforeRegion = beforeDevice == std::string_view::npos || beforeDevice == 0
                                  ? std::string_view::npos
                                  : message.rfind(':', beforeDevice - 1);
  // With only three colons both searches meet on the same one, so equality is refused too; an
  // empty name still has its two colons and passes.
  if (afterScore == std::string_view::npos || beforeRegion == std::string_view::npos ||
      beforeRegion <= afterScore) {
    error = "the message does not have five fields";
    return std::nullopt;
  }

  Submission submission;
  submission.gameId = std::string(message.substr(0, afterGame));
  const auto score = ReadScore(message.substr(afterGame + 1, afterScore - afterGame - 1));
  const std::string_view name = message.substr(afterScore + 1, beforeRegion - afterScore - 1);
  const std::string_view region = message.substr(beforeRegion + 1, beforeDevice - beforeRegion - 1);
  const std::string_view device = message.substr(beforeDevice + 1);

  if (submission.gameId != gameId) {
    error = "unknown game";
  } else if (!score) {
    error = "the score is not a plain decimal int";
  } else if (region.size() != 2 || !IsLetter(region[0]) || !IsLetter(region[1])) {
    error = "the region is not two letters";
  } else if (!IsUuid(device)) {
    error = "the device id is not a UUID";
  } else if (name.size() > maxNameBytes) {
    error = "the name is too long";
  } else if (name.find('\0') != std::string_view::npos || !IsUtf8(name)) {
    error = "the name is not UTF-8 text";
  }
  // The caller must pass error in empty, since text left in it refuses a good message.
  if (!error.empty()) return std::nullopt;

  submission.score = *score;
  submission.name = std::string(name);
  // Clearing bit 0x20 makes an ASCII letter upper case ("fr" becomes "FR"); it relies on the
  // IsLetter checks above.
  submission.region = {static_cast<char>(region[0] & ~0x20), static_cast<char>(region[1] & ~0x20)};
  submission.playerId = std::string(device);
  return submission;
}

}  // namespace board
