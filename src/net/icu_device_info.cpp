/*
 * Wraps ICU's default locale for names and casing, and builds random UUIDs from OpenSSL bytes. The
 * functions share no state of their own; each asks ICU for the default locale when called.
 */
#include "net/icu_device_info.h"

#include <openssl/rand.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <random>

namespace rabbit::net {

namespace {
icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}
}  // namespace

std::string LocaleName() {
  return icu::Locale::getDefault().getName();
}

std::string LocaleTerritory() {
  return icu::Locale::getDefault().getCountry();
}

std::string ToLower(std::string_view text) {
  std::string out;
  // Casing depends on the language: under Turkish, "I" becomes a dotless "ı", so the result does
  // not suit fixed keys.
  FromUtf8(text).toLower(icu::Locale::getDefault()).toUTF8String(out);
  return out;
}

std::string ToUpper(std::string_view text) {
  std::string out;
  FromUtf8(text).toUpper(icu::Locale::getDefault()).toUTF8String(out);
  return out;
}

std::string MakeRandomUuid() {
  std::uint8_t bytes[16];
  // If OpenSSL fails, each byte comes from the low 8 bits of a random_device draw.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
  // Sets the version and variant bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF below.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace rabbit::net
