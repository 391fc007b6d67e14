#include "platform/storage/preferences.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log/log.h"
#include "platform/storage/durable_file.h"
#include "platform/storage/text_file.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFileName = "preferences.json";
// A player's few values take a few hundred bytes; anything near this is no preferences file.
constexpr std::size_t kFileLimit = 4u << 20;
// Ints and texts sit directly in the top object, and what other members a later version keeps
// needs little more; deeper nesting is no file this game wrote, and would exhaust the stack of
// the writer that saves it again.
constexpr int kDeepestNesting = 32;

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The first of <path>.corrupt, <path>.corrupt.1, ... that does not exist yet.
std::string FreeCorruptName(const std::string& path) {
  std::string candidate = path + ".corrupt";
  for (int number = 1; Exists(candidate); ++number) {
    candidate = path + ".corrupt." + std::to_string(number);
  }
  return candidate;
}

// The top-level object of the file, or nothing when it is malformed, no object, or nested
// deeper than kDeepestNesting.
std::optional<Json> ParseStore(const std::string& text) {
  bool tooDeep = false;
  const Json::parser_callback_t limitDepth = [&tooDeep](int depth, Json::parse_event_t event,
                                                        Json&) {
    const bool opens =
        event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kDeepestNesting) tooDeep = true;
    return !tooDeep;
  };
  Json parsed = Json::parse(text, limitDepth, false);
  if (tooDeep || parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

bool HoldsInt(const Json& value) {
  if (!value.is_number_integer()) return false;
  if (value.is_number_unsigned()) return value.get<Json::number_unsigned_t>() <= INT_MAX;
  const Json::number_integer_t number = value.get<Json::number_integer_t>();
  return number >= INT_MIN && number <= INT_MAX;
}

}  // namespace

Preferences::Preferences(std::string folder)
    : folder_(std::move(folder)), path_(JoinPath(folder_, kFileName)) {
  Load();
}

Preferences::~Preferences() {
  Flush();
}

void Preferences::Load() {
  struct stat info;
  // No file, or no folder yet: a first start.
  if (stat(path_.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;

  std::string problem;
  std::string whyUnread;
  if (const std::optional<std::string> text = ReadTextFile(path_, kFileLimit, &whyUnread)) {
    if (std::optional<Json> parsed = ParseStore(*text)) {
      values_ = std::move(*parsed);
      return;
    }
    problem = " is corrupt";
  } else {
    problem = " could not be read (" + whyUnread + ")";
  }

  // Keep the bad file for whoever wants to look at it, and never over an earlier one.
  const std::string name = BaseName(path_);
  const std::string aside = FreeCorruptName(path_);
  if (rename(path_.c_str(), aside.c_str()) != 0) {
    Log::Error("Preferences: " + name + problem + " and could not be moved aside (" +
               std::strerror(errno) + "); starting from defaults");
    return;
  }
  Log::Error("Preferences: " + name + problem + ", moved aside to " + BaseName(aside) +
             "; starting from defaults");
}

const Json* Preferences::Find(std::string_view key) const {
  const auto member = values_.find(std::string(key));
  return member == values_.end() ? nullptr : &*member;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const Json* value = Find(key);
  if (value == nullptr || !HoldsInt(*value)) return defaultValue;
  return static_cast<int>(value->get<Json::number_integer_t>());
}

void Preferences::SetInt(std::string_view key, int value) {
  Json& member = values_[std::string(key)];
  if (HoldsInt(member) && member.get<Json::number_integer_t>() == value) return;
  member = value;
  MarkDirty();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const Json* value = Find(key);
  if (value == nullptr || !value->is_string()) return std::string(defaultValue);
  return value->get<std::string>();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  Json& member = values_[std::string(key)];
  if (member.is_string() && member.get_ref<const std::string&>() == value) return;
  member = std::string(value);
  MarkDirty();
}

bool Preferences::HasKey(std::string_view key) const {
  const Json* value = Find(key);
  return value != nullptr && (HoldsInt(*value) || value->is_string());
}

void Preferences::MarkDirty() {
  if (!dirty_) dirtySince_.reset();
  dirty_ = true;
}

bool Preferences::Flush() {
  if (!dirty_) return true;
  // A text the game set with broken UTF-8 is written with replacement marks instead of failing.
  const std::string bytes = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  std::string problem;
  if (MakeFoldersDurably(folder_, problem)) WriteFileDurably(path_, bytes, problem);
  if (!problem.empty()) {
    Log::Error("Preferences: could not write " + path_ + ": " + problem +
               "; keeping the values in memory");
    return false;
  }
  dirty_ = false;
  dirtySince_.reset();
  return true;
}

void Preferences::Tick(double realTimeSeconds) {
  if (!dirty_) return;
  if (!dirtySince_) {
    dirtySince_ = realTimeSeconds;
    return;
  }
  if (realTimeSeconds - *dirtySince_ < kAutosaveSeconds) return;
  // A failed write waits another full interval, so a full disk is not retried every frame.
  if (!Flush()) dirtySince_ = realTimeSeconds;
}

std::string Preferences::DefaultFolder(std::string_view name) {
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return JoinPath(dataHome, name);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return JoinPath(JoinPath(home, ".local/share"), name);
  return "./" + std::string(name) + "-data";
}

}  // namespace engine
