/*
 * Checks the command-line parser by passing it argument lists and reading back the outcome, the
 * filled options and the error text. Lists go through one helper that builds the argument array
 * the parser expects. Accepted lists must set the matching fields, a help request must win, and
 * refused lists must also leave a reason.
 */
#include "app/app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rabbit::AppOptions;
using rabbit::ParseOutcome;

ParseOutcome Parse(std::vector<const char*> args, AppOptions& options, std::string& error) {
  // Slot 0 of an argument vector holds the program's name, so the flags under test start at index
  // 1. The vector is taken by value, which leaves the caller's list unchanged.
  args.insert(args.begin(), "rabbit-road");
  return rabbit::ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(AppOptions, ReadsEveryFlag) {
  AppOptions options;
  std::string error;
  ASSERT_EQ(Parse({"--headless", "--frames", "60", "--data-dir", "/tmp/d", "--settings", "s.json",
                   "--seed", "7", "--screenshot", "out.png", "--autoplay-fail-at", "6"},
                  options, error),
            ParseOutcome::Run)
      << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 60);
  EXPECT_EQ(options.dataDir, "/tmp/d");
  EXPECT_EQ(options.settingsFile, "s.json");
  EXPECT_EQ(options.seed, 7u);
  EXPECT_EQ(options.screenshot, "out.png");
  // No flag asks for autoplay by itself here: giving --autoplay-fail-at is enough to turn it on.
  EXPECT_TRUE(options.autoplay);
  EXPECT_EQ(options.autoplayFailAt, 6);
}

TEST(AppOptions, TheScreenIsThePhoneInPointsUnlessSizedAndScaled) {
  AppOptions phone;
  std::string error;
  ASSERT_EQ(Parse({}, phone, error), ParseOutcome::Run);
  EXPECT_EQ(phone.width, 390);
  EXPECT_EQ(phone.height, 844);
  EXPECT_EQ(phone.scale, 1.0f);

  AppOptions sized;
  ASSERT_EQ(Parse({"--size", "1024x768", "--scale", "2.5"}, sized, error), ParseOutcome::Run)
      << error;
  EXPECT_EQ(sized.width, 1024);
  EXPECT_EQ(sized.height, 768);
  EXPECT_EQ(sized.scale, 2.5f);
}

TEST(AppOptions, HelpWins) {
  AppOptions options;
  std::string error;
  EXPECT_EQ(Parse({"--frames", "3", "--help"}, options, error), ParseOutcome::Help);
}

TEST(AppOptions, BadInputIsRefusedWithAReason) {
  // 4294967296 is 2^32, one more than a 32-bit unsigned seed can hold. The last entry multiplies
  // out to 32768 pixels a side.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "-5"},
      {"--frames", "12x"},
      {"--frames", "99999999999999999999"},
      {"--seed", "4294967296"},
      {"--seed", "-1"},
      {"--autoplay-fail-at", "0"},
      {"--data-dir", ""},
      {"--screenshot"},
      {"--size"},
      {"--size", "390"},
      {"--size", "390x"},
      {"--size", "x844"},
      {"--size", "390x844x2"},
      {"--size", "0x844"},
      {"--size", "-390x844"},
      {"--size", "390x99999"},
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "5"},
      {"--scale", "nan"},
      {"--scale", "3x"},
      {"--size", "8192x8192", "--scale", "4"},
  };
  for (const auto& args : cases) {
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the check below.
    AppOptions options;
    std::string error;
    EXPECT_EQ(Parse(args, options, error), ParseOutcome::Error) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

}  // namespace
