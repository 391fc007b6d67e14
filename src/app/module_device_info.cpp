/*
 * Gets its answers by calling the module's C function table and collecting the text through a
 * sink. The id is settled once: from memory, else from the file, else newly made. The region is
 * asked for afresh on each call and checked before use, while casing is passed straight through.
 */
#include "app/module_device_info.h"

#include <optional>
#include <utility>

#include "app/online_module.h"
#include "platform/log/log.h"
#include "platform/storage/durable_file.h"
#include "platform/storage/text_file.h"

namespace rabbit {

namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using TextCall = void (*)(RrTextSink, void*);
// The sink appends into a local string, so `call` must hand over its text before it returns.
std::string Ask(TextCall call) {
  std::string text;
  call(&AppendModuleText, &text);
  return text;
}

using CasingCall = void (*)(const char*, std::size_t, RrTextSink, void*);
std::string Cased(CasingCall call, std::string_view text) {
  std::string out;
  call(text.data(), text.size(), &AppendModuleText, &out);
  return out;
}
}  // namespace

ModuleDeviceInfo::ModuleDeviceInfo(const RrOnlineModule& module, std::string dataFolder)
    : module_(module), dataFolder_(std::move(dataFolder)) {}

const std::string& ModuleDeviceInfo::UniqueIdentifier() {
  if (!id_.empty()) return id_;
  const std::string path = dataFolder_ + "/" + kIdFileName;
  if (std::optional<std::string> stored = engine::ReadTextFile(path)) {
    // The id is stored with a newline after it, so line ends come off before the check.
    std::string text = *stored;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (engine::IsUuidText(text)) {
      id_ = text;
      return id_;
    }
    engine::Log::Error("The device id file " + path + " is damaged; a new id is made");
  }
  // id_ is set before the write, so later calls in this run get the same id even when storing
  // fails.
  id_ = Ask(module_.new_device_id);
  // Through the durable writer, folder and all: an id lost in a power cut would make the next
  // start a new player, with a second entry on the boards.
  std::string problem;
  if (!engine::MakeFoldersDurably(dataFolder_, problem) ||
      !engine::WriteFileDurably(path, id_ + "\n", problem)) {
    engine::Log::Error("The device id could not be stored in " + path + " (" + problem +
                       "); it holds for this run only");
  }
  return id_;
}

std::string ModuleDeviceInfo::Region() {
  std::string region = Ask(module_.locale_territory);
  if (region.size() == 2 && IsAsciiLetter(region[0]) && IsAsciiLetter(region[1])) {
    // Clearing bit 0x20 turns 'd' (0x64) into 'D' (0x44) and leaves 'D' as it is. That works for
    // ASCII letters only, which the test above has made sure of.
    for (char& c : region) c = static_cast<char>(c & ~0x20);
    return region;
  }
  if (!fallbackLogged_) {
    fallbackLogged_ = true;
    engine::Log::Info("The locale '" + Ask(module_.locale_name) +
                      "' names no two-letter region; using " + kFallbackRegion);
  }
  return kFallbackRegion;
}

std::string ModuleDeviceInfo::ToLower(std::string_view text) const {
  return Cased(module_.to_lower, text);
}

std::string ModuleDeviceInfo::ToUpper(std::string_view text) const {
  return Cased(module_.to_upper, text);
}

}  // namespace rabbit
