#pragma once

#include <optional>
#include <string>
#include <vector>

namespace board {

struct SqliteSettings {
  std::string path = "board.sqlite3";
  // "full" syncs every acknowledged submission to disk; "normal" (with the write-ahead log)
  // survives a killed service but may lose the last moments of a power cut.
  std::string synchronous = "full";
  int readers = 4;  // read connections, so board reads do not queue behind submissions
};

struct RedisSettings {
  std::string host = "127.0.0.1";  // the one Redis, when no sentinels are named
  int port = 6379;
  // "host:port" of each sentinel; when named, the primary is the one they name, and the
  // service follows them through a failover.
  std::vector<std::string> sentinels;
  std::string primaryName = "rabbitroad";  // the name the sentinels monitor the primary under
  // A submission is acknowledged only once this many replicas have it (1 with sentinels unless
  // set), waiting at most waitMilliseconds; otherwise it is refused with 503.
  int waitReplicas = 0;
  int waitMilliseconds = 1000;
  int connections = 64;  // as many as the connections served at once, so no request waits for one
  std::string keyPrefix = "rr";
};

struct CountrySettings {
  std::string defaultCountry = "US";  // loopback, private and unknown addresses
  std::string geoipFile = "/usr/share/GeoIP/GeoIP.dat";
  std::string geoipV6File = "/usr/share/GeoIP/GeoIPv6.dat";
  std::vector<std::string> trustedProxies;  // only these may name the caller in X-Forwarded-For
};

struct LimitSettings {
  int maxNameBytes = 128;
  // Deadlines, in seconds, each for one phase of a connection: a client slower than this is
  // dropped (a late head or body gets 408 first).
  int handshakeTimeoutSeconds = 10;    // the TLS handshake
  int readTimeoutSeconds = 5;          // a request head, from its first byte (or the connection)
  int bodyTimeoutSeconds = 10;         // a request body, after its head
  int writeTimeoutSeconds = 10;        // an answer, to a client that does not read it
  int idleTimeoutSeconds = 30;         // between keep-alive requests
  int maxConnections = 20000;          // open at once, in all
  int maxConnectionsPerAddress = 256;  // open at once from one client address
  int ioThreads = 0;                   // event loops; 0: one per processor
  int threads = 64;                    // requests that wait for the store at once
  int maxBodyBytes = 1024;  // any request's but a submission's, which carries a run record
  // Submissions a minute, with a burst of as many at once, per device (once its message's
  // signature holds) and per caller's address; over either, 429 with Retry-After. 0: no limit.
  int deviceSubmitsPerMinute = 30;
  int addressSubmitsPerMinute = 600;
};

// The service's settings file (JSON). Relative paths are taken from the settings file's folder.
struct BoardSettings {
  std::string gameId = "rabbitroad";
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port, reported on start
  std::string publicKeyFile = "board-public.pem";
  std::string certFile;  // both set: HTTPS; both empty: plain HTTP behind a proxy
  std::string keyFile;
  std::string store = "sqlite";  // "sqlite" or "redis"
  // A score is taken only with its run's record, replayed with the game's rules first; false
  // takes a bare signed message (GET) as well, unverified.
  bool requireRecord = true;
  // A run given its seed by hand (tests, tools) is refused unless this is set: its roads are
  // whatever the seed makes, not the device's own.
  bool allowFixedSeeds = false;
  SqliteSettings sqlite;
  RedisSettings redis;
  CountrySettings country;
  LimitSettings limits;
};

// Reads and checks a settings file; on a fault writes why into error and gives nothing.
std::optional<BoardSettings> ReadBoardSettings(const std::string& path, std::string& error);

}  // namespace board
