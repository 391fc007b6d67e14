/*
 * Reads the JSON settings file and checks it field by field, collecting errors instead of stopping
 * at the first. An unreadable file or one that is no JSON object ends the work at once, as there
 * are no fields to check. After that each check adds its lines to the shared error list, and the
 * settings are returned only if that list has not grown. Files named by the settings are resolved
 * against the settings file's own folder.
 */
#include "app/leaderboard_settings.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/storage/text_file.h"

namespace rabbit {

namespace {
using Json = nlohmann::ordered_json;

// A few addresses and a key; a 2048-bit key's XML is 1679 characters.
constexpr std::size_t kLargestSettingsFile = 1u << 20;
constexpr std::size_t kLargestKeyFile = 64u << 10;

// Digits, hyphens and underscores count too: "rabbit-2" passes, while "Rabbit" and an empty text
// fail.
bool IsLowerCaseWord(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return true;
}

// "https://" then a host (and maybe a port or path), no query or fragment.
bool IsHttpsUrl(const std::string& text) {
  const std::string scheme = "https://";
  if (text.rfind(scheme, 0) != 0 || text.size() == scheme.size()) return false;
  const char first = text[scheme.size()];
  if (first == '/' || first == ':' || first == '?' || first == '#') return false;
  for (char c : text) {
    // The cast matters where char is signed: bytes above 127 would be negative and count as
    // control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#') return false;
  }
  return true;
}

// "/" then a path, no host of its own ("//"), no query or fragment.
bool IsPathOnThePage(const std::string& text) {
  if (text.size() < 2 || text[0] != '/' || text[1] == '/') return false;
  for (char c : text) {
    // Browsers read a backslash as a slash, so "/\host" could otherwise leave the page's server
    // just as "//host" would.
    if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '\\') return false;
  }
  return true;
}

// Holds references only, so the JSON and the error list must outlive it.
class SettingsReader {
 public:
  SettingsReader(const Json& json, std::vector<std::string>& errors)
      : json_(json), errors_(errors) {}

  // The member's text; a missing (when required) or non-text member is one error line.
  std::optional<std::string> Text(const char* name, bool required) {
    auto it = json_.find(name);
    if (it == json_.end()) {
      if (required) Bad(name, "is missing");
      return std::nullopt;
    }
    if (!it->is_string()) {
      Bad(name, "must be a text");
      return std::nullopt;
    }
    return it->get<std::string>();
  }
  bool Has(const char* name) const { return json_.contains(name); }
  void Bad(const std::string& name, const std::string& why) {
    errors_.push_back("Settings: \"" + name + "\" " + why);
  }

 private:
  const Json& json_;
  std::vector<std::string>& errors_;
};

// With folder "conf", "key.xml" becomes "conf/key.xml"; an absolute name is returned unchanged.
std::string Resolve(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path path(name);
  return path.is_absolute() ? name : (folder / path).string();
}
}  // namespace

std::optional<LeaderboardSettings> ReadLeaderboardSettings(const std::string& path,
                                                           std::vector<std::string>& errors,
                                                           const std::string& pageOrigin) {
  // The caller's list may already hold lines; only those added from here on make the settings bad.
  const std::size_t errorsBefore = errors.size();
  std::string problem;
  std::optional<std::string> text = engine::ReadTextFile(path, kLargestSettingsFile, &problem);
  if (!text) {
    errors.push_back("Settings: cannot read " + path + ": " + problem);
    return std::nullopt;
  }
  // The false turns exceptions off: broken JSON comes back as a discarded value, tested next.
  const Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    errors.push_back("Settings: " + path + " is not a JSON object");
    return std::nullopt;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  SettingsReader reader(json, errors);
  LeaderboardSettings settings;

  if (auto gameId = reader.Text("gameId", true)) {
    if (IsLowerCaseWord(*gameId)) {
      settings.gameId = *gameId;
    } else {
      reader.Bad("gameId", "must be a short lower-case word");
    }
  }
  for (auto [name, target] : {std::pair{"uriEndpoint", &settings.uriEndpoint},
                              std::pair{"countryEndpoint", &settings.countryEndpoint}}) {
    auto url = reader.Text(name, true);
    // Text has already recorded why there is no value.
    if (!url) continue;
    // Decided before the origin is put in front, because the completed URL may be plain http and
    // would then fail the https test.
    const bool onThePage = !pageOrigin.empty() && IsPathOnThePage(*url);
    if (onThePage) url = pageOrigin + *url;
    if (!onThePage && !IsHttpsUrl(*url)) {
      reader.Bad(name,
                 pageOrigin.empty()
                     ? "must be an https:// URL with no query"
                     : "must be an https:// URL or a path on the page's server, with no query");
    } else if (std::string(name) == "uriEndpoint" && url->back() == '/') {
      // Asked of uriEndpoint alone; countryEndpoint may end with a slash.
      reader.Bad(name, "must not end with a slash");
    } else {
      *target = *url;
    }
  }

  const bool hasXml = reader.Has("privateKeyXml");
  const bool hasFile = reader.Has("privateKeyFile");
  // Equal means both or neither are given, and exactly one is required. Presence alone counts
  // here; the type is checked when the text is read.
  if (hasXml == hasFile) {
    reader.Bad("privateKeyXml", hasXml ? "and \"privateKeyFile\" are both given; give one"
                                       : "or \"privateKeyFile\" is needed");
  } else if (hasXml) {
    if (auto xml = reader.Text("privateKeyXml", true)) settings.privateKeyXml = *xml;
  } else if (auto file = reader.Text("privateKeyFile", true)) {
    const std::string keyPath = Resolve(folder, *file);
    std::string problem;
    std::optional<std::string> xml = engine::ReadTextFile(keyPath, kLargestKeyFile, &problem);
    if (!xml) {
      reader.Bad("privateKeyFile",
                 "names a file that cannot be read: " + keyPath + " (" + problem + ")");
    } else {
      settings.privateKeyXml = *xml;
    }
  }

  if (auto caFile = reader.Text("caFile", false)) {
    const std::string caPath = Resolve(folder, *caFile);
    std::string problem;
    // The contents are dropped: reading only proves that the file can be opened and is within the
    // limit, and the path is what is kept.
    if (engine::ReadTextFile(caPath, engine::kDataFileLimit, &problem)) {
      settings.caFile = caPath;
    } else {
      reader.Bad("caFile", "names a file that cannot be read: " + caPath + " (" + problem + ")");
    }
  }

  // Unknown names are errors, so a misspelt optional one such as "cafile" is reported rather than
  // quietly ignored.
  for (const auto& [name, value] : json.items()) {
    static const char* const known[] = {"gameId",        "uriEndpoint",    "countryEndpoint",
                                        "privateKeyXml", "privateKeyFile", "caFile"};
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || name == k;
    if (!isKnown) reader.Bad(name, "is not a setting");
  }
  // Tested last, so one run reports all the bad fields together.
  if (errors.size() != errorsBefore) return std::nullopt;
  return settings;
}

}  // namespace rabbit
