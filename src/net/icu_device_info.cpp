#include "net/icu_device_info.h"

#include <openssl/rand.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <random>

#include "platform/log/log.h"
#include "platform/storage/durable_file.h"
#include "platform/storage/text_file.h"

namespace engine {

namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string MakeRandomUuid() {
  std::uint8_t bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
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

IcuDeviceInfo::IcuDeviceInfo(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

const std::string& IcuDeviceInfo::UniqueIdentifier() {
  if (!id_.empty()) return id_;
  const std::string path = dataFolder_ + "/" + kIdFileName;
  if (std::optional<std::string> stored = ReadTextFile(path)) {
    std::string text = *stored;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsUuidText(text)) {
      id_ = text;
      return id_;
    }
    Log::Error("The device id file " + path + " is damaged; a new id is made");
  }
  id_ = MakeRandomUuid();
  // Through the durable writer, folder and all: an id lost in a power cut would make the next
  // start a new player, with a second entry on the boards.
  std::string problem;
  if (!MakeFoldersDurably(dataFolder_, problem) || !WriteFileDurably(path, id_ + "\n", problem)) {
    Log::Error("The device id could not be stored in " + path + " (" + problem +
               "); it holds for this run only");
  }
  return id_;
}

std::string IcuDeviceInfo::Region() {
  const std::string country = icu::Locale::getDefault().getCountry();
  if (country.size() == 2 && IsAsciiLetter(country[0]) && IsAsciiLetter(country[1])) {
    std::string region = country;
    for (char& c : region) c = static_cast<char>(c & ~0x20);
    return region;
  }
  if (!fallbackLogged_) {
    fallbackLogged_ = true;
    Log::Info(std::string("The locale '") + icu::Locale::getDefault().getName() +
              "' names no two-letter region; using " + kFallbackRegion);
  }
  return kFallbackRegion;
}

std::string IcuDeviceInfo::ToLower(std::string_view text) const {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getDefault())
      .toUTF8String(out);
  return out;
}

std::string IcuDeviceInfo::ToUpper(std::string_view text) const {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getDefault())
      .toUTF8String(out);
  return out;
}

}  // namespace engine
