#pragma once

#include <memory>
#include <string>

#include "board_settings.h"

typedef struct GeoIPTag GeoIP;

namespace board {

// Finds the country of a caller's address from the installed GeoIP databases. Loopback,
// private and unknown addresses get the configured default; a forwarded-for header counts
// only when the connection comes from one of the configured proxies.
class CountryLookup {
 public:
  explicit CountryLookup(const CountrySettings& settings);
  ~CountryLookup();

  // Two upper-case letters. Safe from many threads at once (the databases sit in memory).
  std::string CountryOf(const std::string& peerAddress, const std::string& forwardedFor) const;
  // The address the request really comes from, after believing only the trusted proxies.
  std::string CallerAddress(const std::string& peerAddress, const std::string& forwardedFor) const;

 private:
  bool IsTrustedProxy(const std::string& address) const;

  CountrySettings settings_;
  GeoIP* v4_ = nullptr;
  GeoIP* v6_ = nullptr;
};

}  // namespace board
