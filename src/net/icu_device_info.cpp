/*
 * Supplies a lasting device id, a two-letter region and casing that follows the locale.
 * UniqueIdentifier answers from memory once it has an id; before that it reads the id file, and
 * makes and stores a new id if the file gives no valid one. Region and the casing methods ask ICU
 * for its default locale at each call. A failed write or a locale without a usable region is
 * logged, and the caller still gets a value.
 */
#include "net/icu_device_info.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine {

namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Written beside the old file and renamed over it, so a crash leaves the old id or the new one.
bool WriteIdFile(const std::string& folder, const std::string& path, const std::string& id) {
  // An error here needs no handling of its own: without the folder, the open below fails.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string temporary = path + ".tmp";
  // Truncating clears what an interrupted write may have left in the temporary file.
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return false;
  const std::string text = id + "\n";
  // A short write counts as failure, and the data is flushed to disk before the rename can give it
  // the real name.
  const bool written =
      ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
      ::fsync(file) == 0;
  ::close(file);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
}  // namespace

std::string MakeRandomUuid() {
  std::uint8_t bytes[16];
  // If OpenSSL's generator fails, the bytes come from the system's random device, the low 8 bits
  // of each draw.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
  // The high half becomes 4, the UUID version: 0xAB turns into 0x4B. The next line sets the top
  // two bits to binary 10, the variant: 0xFF turns into 0xBF.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // The dashes fall after 8, 12, 16 and 20 digits, which gives the 8-4-4-4-12 form.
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
  if (!WriteIdFile(dataFolder_, path, id_)) {
    Log::Error("The device id could not be stored in " + path + "; it holds for this run only");
  }
  return id_;
}

std::string IcuDeviceInfo::Region() {
  const std::string country = icu::Locale::getDefault().getCountry();
  // ICU may give no country at all, or a three-digit area such as 419, and both take the fallback.
  if (country.size() == 2 && IsAsciiLetter(country[0]) && IsAsciiLetter(country[1])) {
    std::string region = country;
    // Clearing this bit makes an ASCII letter upper case: 0x64 becomes 0x44, d to D. It holds for
    // letters alone, hence the test above.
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

// The result can differ in length from the input: a German sharp s becomes two letters.
std::string IcuDeviceInfo::ToUpper(std::string_view text) const {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getDefault())
      .toUTF8String(out);
  return out;
}

}  // namespace engine
