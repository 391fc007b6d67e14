/*
 * Reads the service's JSON settings file into a BoardSettings, or gives nothing and a reason in
 * error. The small readers leave a target alone when its member is absent, so the file need only
 * name what differs from the defaults, and members it does not know are ignored. Types and ranges
 * are checked first, section by section, then the rules between values, and last the relative file
 * paths are resolved against the settings file's own folder.
 */
#include "board_settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace board {

namespace {

using nlohmann::json;

// Reads member name into target when present; false when it has the wrong type.
bool ReadString(const json& object, const char* name, std::string& target) {
  // Asked first because operator[] on a const json must not be given a missing key.
  if (!object.contains(name)) return true;
  if (!object[name].is_string()) return false;
  target = object[name].get<std::string>();
  return true;
}

// Both bounds are inclusive, and target changes only when the value passes.
bool ReadInt(const json& object, const char* name, int& target, int lowest, int highest) {
  if (!object.contains(name)) return true;
  const json& value = object[name];
  if (!value.is_number_integer()) return false;
  // Read as long long so that the range check sees the real number: 4294967376 (2^32 + 80) is
  // refused as a port instead of wrapping to 80.
  const auto number = value.get<long long>();
  if (number < lowest || number > highest) return false;
  target = static_cast<int>(number);
  return true;
}

bool ReadBool(const json& object, const char* name, bool& target) {
  if (!object.contains(name)) return true;
  if (!object[name].is_boolean()) return false;
  target = object[name].get<bool>();
  return true;
}

// Appends to what target already holds, and a wrong element leaves those before it in place. That
// does no harm here because ReadBoardSettings discards the whole result on failure.
bool ReadStrings(const json& object, const char* name, std::vector<std::string>& target) {
  if (!object.contains(name)) return true;
  const json& values = object[name];
  if (!values.is_array()) return false;
  for (const json& value : values) {
    if (!value.is_string()) return false;
    target.push_back(value.get<std::string>());
  }
  return true;
}

// Points target into object rather than copying, so the pointer holds only while the parsed root
// lives and stays unchanged.
bool ReadObject(const json& object, const char* name, const json*& target) {
  static const json empty = json::object();
  // An absent section reads as an empty object, so its members all keep their defaults. The object
  // is static because the pointer outlives this call.
  target = &empty;
  if (!object.contains(name)) return true;
  if (!object[name].is_object()) return false;
  target = &object[name];
  return true;
}

std::string Resolve(const std::filesystem::path& folder, const std::string& path) {
  // An empty path means that no file was given and must stay empty; joined to the folder it would
  // name the folder itself. With folder /etc/board, "../keys/k.pem" becomes /etc/keys/k.pem,
  // worked out from the text without looking at the disk.
  if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (folder / path).lexically_normal().string();
}

}  // namespace

std::optional<BoardSettings> ReadBoardSettings(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the settings file '" + path + "'";
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
  // check catches.
  const json root = json::parse(text.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "the settings file '" + path + "' is not a JSON object";
    return std::nullopt;
  }

  BoardSettings settings;
  // Unset until ReadObject runs, and the chain below stops at its first failure. Each later step
  // must therefore test ok before it follows one of these pointers.
  const json *sqlite, *redis, *country, *limits;
  bool ok =
      ReadString(root, "gameId", settings.gameId) && ReadString(root, "host", settings.host) &&
      ReadInt(root, "port", settings.port, 0, 65535) &&
      ReadString(root, "publicKeyFile", settings.publicKeyFile) &&
      ReadString(root, "certFile", settings.certFile) &&
      ReadString(root, "keyFile", settings.keyFile) && ReadString(root, "store", settings.store) &&
      ReadBool(root, "requireRecord", settings.requireRecord) &&
      ReadBool(root, "allowFixedSeeds", settings.allowFixedSeeds) &&
      ReadObject(root, "sqlite", sqlite) && ReadObject(root, "redis", redis) &&
      ReadObject(root, "country", country) && ReadObject(root, "limits", limits);
  ok = ok && ReadString(*sqlite, "path", settings.sqlite.path) &&
       ReadString(*sqlite, "synchronous", settings.sqlite.synchronous) &&
       ReadInt(*sqlite, "readers", settings.sqlite.readers, 1, 64);
  ok = ok && ReadString(*redis, "host", settings.redis.host) &&
       ReadInt(*redis, "port", settings.redis.port, 1, 65535) &&
       ReadInt(*redis, "connections", settings.redis.connections, 1, 256) &&
       ReadString(*redis, "keyPrefix", settings.redis.keyPrefix) &&
       ReadString(*redis, "primaryName", settings.redis.primaryName) &&
       ReadInt(*redis, "waitMilliseconds", settings.redis.waitMilliseconds, 1, 60000) &&
       ReadStrings(*redis, "sentinels", settings.redis.sentinels);
  // With sentinels, a failover must not lose what was acknowledged: one replica at least.
  if (!settings.redis.sentinels.empty()) settings.redis.waitReplicas = 1;
  // Read after the sentinel rule so that the file has the last word: sentinels alone give 1, while
  // sentinels with waitReplicas 3 give 3.
  ok = ok && ReadInt(*redis, "waitReplicas", settings.redis.waitReplicas, 0, 64);
  ok = ok && ReadString(*country, "default", settings.country.defaultCountry) &&
       ReadString(*country, "geoipFile", settings.country.geoipFile) &&
       ReadString(*country, "geoipV6File", settings.country.geoipV6File);
  ok = ok && ReadStrings(*country, "trustedProxies", settings.country.trustedProxies);
  // Zero is accepted only for ioThreads, maxBodyBytes and the two submit rates; the other limits
  // start at 1. The bound 1 << 20 is 1048576.
  ok = ok && ReadInt(*limits, "maxNameBytes", settings.limits.maxNameBytes, 1, 4096) &&
       ReadInt(*limits, "handshakeTimeoutSeconds", settings.limits.handshakeTimeoutSeconds, 1,
               300) &&
       ReadInt(*limits, "readTimeoutSeconds", settings.limits.readTimeoutSeconds, 1, 300) &&
       ReadInt(*limits, "bodyTimeoutSeconds", settings.limits.bodyTimeoutSeconds, 1, 300) &&
       ReadInt(*limits, "writeTimeoutSeconds", settings.limits.writeTimeoutSeconds, 1, 300) &&
       ReadInt(*limits, "idleTimeoutSeconds", settings.limits.idleTimeoutSeconds, 1, 3600) &&
       ReadInt(*limits, "maxConnections", settings.limits.maxConnections, 1, 1 << 20) &&
       ReadInt(*limits, "maxConnectionsPerAddress", settings.limits.maxConnectionsPerAddress, 1,
               1 << 20) &&
       ReadInt(*limits, "ioThreads", settings.limits.ioThreads, 0, 256) &&
       ReadInt(*limits, "threads", settings.limits.threads, 1, 1024) &&
       ReadInt(*limits, "maxBodyBytes", settings.limits.maxBodyBytes, 0, 1 << 20) &&
       ReadInt(*limits, "deviceSubmitsPerMinute", settings.limits.deviceSubmitsPerMinute, 0,
               1 << 20) &&
       ReadInt(*limits, "addressSubmitsPerMinute", settings.limits.addressSubmitsPerMinute, 0,
               1 << 20);
  if (!ok) {
    error = "the settings file '" + path + "' has a member of the wrong type or out of range";
    return std::nullopt;
  }
  // From here each broken rule overwrites the reason before it, so the last one is reported.
  // Success is judged by error being empty, so the caller must pass it in empty.
  if (settings.gameId.empty()) error = "gameId is empty";
  // OpenStore takes any name but "redis" as SQLite, so a misspelt store has to be stopped here.
  if (settings.store != "sqlite" && settings.store != "redis") {
    error = "store must be \"sqlite\" or \"redis\"";
  }
  if (settings.sqlite.synchronous != "full" && settings.sqlite.synchronous != "normal") {
    error = "sqlite.synchronous must be \"full\" or \"normal\"";
  }
  // The comparison is true when exactly one of the two is empty. BoardServer::baseUrl relies on
  // the pairing, as it picks https by certFile alone.
  if (settings.certFile.empty() != settings.keyFile.empty()) {
    error = "certFile and keyFile go together (HTTPS) or are both left out (plain HTTP)";
  }
  if (settings.country.defaultCountry.size() != 2) error = "country.default is not two letters";
  if (!error.empty()) return std::nullopt;

  // Made absolute first, because a bare "board.json" has no parent folder; this way it gets the
  // working directory.
  const auto folder = std::filesystem::absolute(path).parent_path();
  // A new setting that holds a file path belongs in this list, or it would be taken relative to
  // the working directory.
  for (std::string* file :
       {&settings.publicKeyFile, &settings.certFile, &settings.keyFile, &settings.sqlite.path,
        &settings.country.geoipFile, &settings.country.geoipV6File}) {
    *file = Resolve(folder, *file);
  }
  return settings;
}

}  // namespace board
