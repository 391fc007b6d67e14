// The caller's country: from the installed GeoIP databases, a default for addresses no
// database places, and a forwarded-for header believed only from the configured proxies.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "country_lookup.h"

namespace board {
namespace {

CountrySettings WithProxies(std::vector<std::string> proxies) {
  CountrySettings settings;
  settings.defaultCountry = "fi";
  settings.trustedProxies = std::move(proxies);
  return settings;
}

TEST(CountryLookup, PlacesPublicAddressesAndGivesLocalOnesTheDefault) {
  const CountryLookup lookup(WithProxies({}));
  const std::pair<const char*, const char*> cases[] = {
      {"8.8.8.8", "US"},
      {"81.2.69.142", "GB"},
      {"::ffff:81.2.69.142", "GB"},
      {"127.0.0.1", "FI"},
      {"10.1.2.3", "FI"},
      {"172.16.0.9", "FI"},
      {"192.168.1.1", "FI"},
      {"169.254.3.3", "FI"},
      {"::1", "FI"},
      {"fd00::1", "FI"},
      {"fe80::1", "FI"},
      {"not an address", "FI"},
      {"", "FI"},
  };
  for (const auto& [address, country] : cases) {
    EXPECT_EQ(country, lookup.CountryOf(address, "")) << address;
  }
}

TEST(CountryLookup, BelievesForwardedForOnlyFromTrustedProxies) {
  const CountryLookup lookup(WithProxies({"127.0.0.1", "10.0.0.2"}));
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* caller;
  };
  const Case cases[] = {
      {"203.0.113.9", "81.2.69.142", "203.0.113.9"},  // not a proxy of ours: header ignored
      {"127.0.0.1", "81.2.69.142", "81.2.69.142"},
      {"127.0.0.1", "8.8.8.8, 81.2.69.142", "81.2.69.142"},  // the caller wrote the left one
      {"127.0.0.1", "8.8.8.8,81.2.69.142, 10.0.0.2", "81.2.69.142"},  // two proxies of ours
      {"127.0.0.1", "", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.caller, lookup.CallerAddress(c.peer, c.forwardedFor))
        << c.peer << " / " << c.forwardedFor;
  }
  EXPECT_EQ("GB", lookup.CountryOf("127.0.0.1", "8.8.8.8, 81.2.69.142"));
}

class CountryService : public BoardFixture {};

TEST_P(CountryService, AnswersTheCallersCountryAsJson) {
  settings().country.defaultCountry = "NZ";
  StartService();
  const auto plain = client_->Get("/country");
  ASSERT_TRUE(plain);
  EXPECT_EQ(200, plain->status);
  EXPECT_EQ(R"({"country":"NZ"})", plain->body);
  // The test's client is no proxy of the service's, so it cannot pick its country.
  const auto forged = client_->Get("/country", {{"X-Forwarded-For", "81.2.69.142"}});
  ASSERT_TRUE(forged);
  EXPECT_EQ(R"({"country":"NZ"})", forged->body);
}

TEST_P(CountryService, BelievesAConfiguredProxy) {
  settings().country.trustedProxies = {"127.0.0.1"};
  StartService();
  const auto proxied = client_->Get("/country", {{"X-Forwarded-For", "81.2.69.142"}});
  ASSERT_TRUE(proxied);
  EXPECT_EQ(R"({"country":"GB"})", proxied->body);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CountryService, testing::Values(StoreKind::kSqlite), StoreName);

}  // namespace
}  // namespace board
