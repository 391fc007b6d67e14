#include "platform/storage/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFileName = "preferences.json";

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

// 0 when the folder exists or was made with its parents, else the errno of the step that failed.
int MakeFolders(const std::string& folder) {
  struct stat info;
  if (folder.empty() || stat(folder.c_str(), &info) == 0) return 0;
  // Skips a trailing slash, so "a/b/" has the parent "a".
  const size_t slash =
      folder.size() < 2 ? std::string::npos : folder.find_last_of('/', folder.size() - 2);
  if (slash != std::string::npos && slash > 0) {
    if (const int error = MakeFolders(folder.substr(0, slash))) return error;
  }
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  return 0;
}

// 0 when every byte reached the file, else the errno.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Replaces the file whole: the old one stays in place until the new one is safely on disk.
// 0 on success, else the errno of the step that failed; no stray temporary is left behind.
int WriteFileDurably(const std::string& folder, const std::string& path, std::string_view bytes) {
  if (const int error = MakeFolders(folder)) return error;
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return error;
  }
  // The rename itself lives in the folder: sync it too, or a power cut can undo it.
  const int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (folderFd < 0) return errno;
  // Some file systems cannot sync a folder at all (EINVAL); the file itself is synced by then.
  if (fsync(folderFd) != 0 && errno != EINVAL) error = errno;
  close(folderFd);
  return error;
}

// The first of <path>.corrupt, <path>.corrupt.1, ... that does not exist yet.
std::string FreeCorruptName(const std::string& path) {
  std::string candidate = path + ".corrupt";
  for (int number = 1; Exists(candidate); ++number) {
    candidate = path + ".corrupt." + std::to_string(number);
  }
  return candidate;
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
  if (const std::optional<std::string> text = ReadTextFile(path_)) {
    Json parsed = Json::parse(*text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
      values_ = std::move(parsed);
      return;
    }
    problem = " is corrupt";
  } else {
    problem = " could not be read";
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
  if (const int error = WriteFileDurably(folder_, path_, bytes)) {
    Log::Error("Preferences: could not write " + path_ + ": " + std::strerror(error) +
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
