/*
 * Turns a connection's address and its forwarded-for header into a country code. CountryOf first
 * settles who the caller is through CallerAddress, then parses that text as IPv4 or IPv6, skips
 * local ranges and asks the matching database. Whatever yields no usable code ends in the default
 * country, so a lookup has no failure to report. After construction the methods only read the
 * settings and databases.
 */
#include "country_lookup.h"

#include <GeoIP.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "service_log.h"

namespace board {

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty items are kept: "a,,b" gives "a", "" and "b", and an empty header gives one empty item.
std::vector<std::string> SplitList(const std::string& header) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= header.size()) {
    const size_t comma = std::min(header.find(',', start), header.size());
    items.push_back(Trim(header.substr(start, comma - start)));
    start = comma + 1;
  }
  return items;
}

// Addresses that no database places in a country: loopback, private, link-local, shared.
bool IsLocalV4(const in_addr& address) {
  const uint32_t a = ntohl(address.s_addr);
  return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 20) == (172u << 4 | 1) ||
         (a >> 16) == (192u << 8 | 168) || (a >> 16) == (169u << 8 | 254) ||
         (a >> 22) == (100u << 2 | 1) || a == 0;
}

bool IsLocalV6(const in6_addr& address) {
  const unsigned char* b = address.s6_addr;
  static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // The masks keep the prefix bits alone: seven for fc00::/7 (private) and ten for fe80::/10
  // (link-local).
  return std::equal(b, b + 16, loopback) || (b[0] & 0xFE) == 0xFC ||
         (b[0] == 0xFE && (b[1] & 0xC0) == 0x80);
}

GeoIP* OpenDatabase(const std::string& path) {
  if (path.empty()) return nullptr;
  GeoIP* database = GeoIP_open(path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
  if (!database) {
    LogLine("no country database at " + path,
            "no country database at '" + path + "'; every caller gets the default country");
  }
  return database;
}

std::string UpperCode(const char* code) {
  // Null or any length but two becomes empty text, which CountryOf takes as unknown.
  if (!code || std::string(code).size() != 2) return {};
  std::string upper(code);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper;
}

}  // namespace

CountryLookup::CountryLookup(const CountrySettings& settings)
    : settings_(settings),
      v4_(OpenDatabase(settings.geoipFile)),
      v6_(OpenDatabase(settings.geoipV6File)) {
  settings_.defaultCountry = UpperCode(settings.defaultCountry.c_str());
}

CountryLookup::~CountryLookup() {
  if (v4_) GeoIP_delete(v4_);
  if (v6_) GeoIP_delete(v6_);
}

bool CountryLookup::IsTrustedProxy(const std::string& address) const {
  const auto& proxies = settings_.trustedProxies;
  // This compares text, not parsed addresses, so a proxy must be configured in the same spelling
  // as the connection or header gives.
  return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
}

std::string CountryLookup::CallerAddress(const std::string& peerAddress,
                                         const std::string& forwardedFor) const {
  if (forwardedFor.empty() || !IsTrustedProxy(peerAddress)) return peerAddress;
  // Each proxy appends the address it saw, so read from the right and stop at the first hop
  // that is not one of ours: whatever stands left of it the caller could have written.
  std::string caller = peerAddress;
  // With P and Q trusted and P connecting, "X, Y, Q" is read as Q, then Y, where it stops; X is
  // ignored. If every hop is trusted, the leftmost one is the result.
  const auto hops = SplitList(forwardedFor);
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    caller = *hop;
    if (!IsTrustedProxy(caller)) break;
  }
  return caller;
}

std::string CountryLookup::CountryOf(const std::string& peerAddress,
                                     const std::string& forwardedFor) const {
  const std::string caller = CallerAddress(peerAddress, forwardedFor);
  std::string code;
  in_addr v4{};
  in6_addr v6{};
  // A hop that is no plain address, such as "unknown" or one with a port, fails both parses and
  // leaves code empty.
  if (inet_pton(AF_INET, caller.c_str(), &v4) == 1) {
    if (!IsLocalV4(v4) && v4_) code = UpperCode(GeoIP_country_code_by_ipnum(v4_, ntohl(v4.s_addr)));
  } else if (inet_pton(AF_INET6, caller.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      // An IPv4 caller on an IPv6 socket appears as ::ffff:a.b.c.d; its last four bytes, already
      // in network order, go through the IPv4 checks and database.
      std::memcpy(&v4.s_addr, v6.s6_addr + 12, 4);
      if (!IsLocalV4(v4) && v4_) {
        code = UpperCode(GeoIP_country_code_by_ipnum(v4_, ntohl(v4.s_addr)));
      }
    } else if (!IsLocalV6(v6) && v6_) {
      code = UpperCode(GeoIP_country_code_by_ipnum_v6(v6_, v6));
    }
  }
  // Some ranges are marked with codes that name no country (proxies, satellites, continents).
  if (code.empty() || code == "A1" || code == "A2" || code == "EU" || code == "AP") {
    return settings_.defaultCountry;
  }
  return code;
}

}  // namespace board
