// One player's saved values (best score, sound on or off, name) in <folder>/preferences.json,
// written so that a crash or a dead battery mid-write never costs the player the old file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Preferences {
 public:
  // How long a change may wait in memory before Tick writes it.
  static constexpr double kAutosaveSeconds = 3.0;

  // The store of one user's data folder; the file is <folder>/preferences.json. Reads it at once.
  explicit Preferences(std::string folder);
  // Writes when dirty: the game's "at exit".
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // A key that holds no int (absent, a text, a fraction, out of int range) gives the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  // A key that holds no text gives the default.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  // True when the key holds an int or a text; members of other kinds read as absent.
  bool HasKey(std::string_view key) const;
  bool IsDirty() const { return dirty_; }

  // Writes the whole store if dirty; false (with one error line) when the write failed, in which
  // case the values stay in memory and the store stays dirty for a later try.
  bool Flush();
  // Called every frame with the real time in seconds: writes when dirty and at least
  // kAutosaveSeconds have passed since the store became dirty.
  void Tick(double realTimeSeconds);

  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }

  // The user data folder of the game named `name`: $XDG_DATA_HOME/<name>, else
  // $HOME/.local/share/<name>, else ./<name>-data.
  static std::string DefaultFolder(std::string_view name);

 private:
  void Load();
  void MarkDirty();
  const nlohmann::ordered_json* Find(std::string_view key) const;

  std::string folder_;
  std::string path_;
  // Every member of the file, in its order, including kinds this store does not read.
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
  bool dirty_ = false;
  // Stamped by the first Tick that sees the store dirty, since a Set does not know the time.
  std::optional<double> dirtySince_;
};

}  // namespace engine
