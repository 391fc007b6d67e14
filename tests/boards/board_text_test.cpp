// What a board shows of what the network sent: tags stay text, bad members and scores have a
// sound reading, long names are cut for the row only, and only two letters name a flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/display_text.h"
#include "online/flag_images.h"
#include "online/leaderboard_reading.h"
#include "platform/render/sprite_catalog.h"
#include "platform/ui/rich_text.h"

namespace {

using engine::TextRun;

// Base colour handed to the parser, so text that no tag colours must come back in it.
constexpr engine::Color kWhite{1, 1, 1, 1};
// The same green as the #A8FFA7 tag in the own-row string below, as floats: A8 is 168/255, FF is
// 1, A7 is 167/255. Change the two together or the comparison fails.
constexpr engine::Color kOwnGreen{0xA8 / 255.0f, 1, 0xA7 / 255.0f, 1};

// Each name goes through EscapeRichText and then ParseRichText. One run holding the original name
// shows both that no tag took effect and that the escape left nothing visible behind.
TEST(BoardText, HostileNamesShowLiterallyAndTheOwnRowStillColours) {
  const char* names[] = {"<color=red>Eve</color>", "</color>x", "<color=#FF0000FF>", "a<b>c",
                         "<<color=red>>",          "plain"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::vector<TextRun> other = engine::ParseRichText(rabbit::EscapeRichText(name), kWhite);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0], (TextRun{name, kWhite}));

    // The name sits inside the board's own colour tag here, so an unescaped "</color>x" would end
    // the green early and split the row into several runs.
    const std::string own = "<color=#A8FFA7>1. " + rabbit::EscapeRichText(name) + " (You)</color>";
    const std::vector<TextRun> mine = engine::ParseRichText(own, kWhite);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0], (TextRun{std::string("1. ") + name + " (You)", kOwnGreen}));
  }
}

TEST(BoardText, LongNamesAreCutByCharactersForDisplayOnly) {
  struct Case {
    std::string name;
    // Counted in characters, not bytes, and the ellipsis takes one of them: 17 letters at limit 16
    // become 15 letters plus the ellipsis, while exactly 16 stay whole.
    std::size_t limit;
    std::string shown;
  } cases[] = {
      {"Ann", 16, "Ann"},
      {"SixteenLetters16", 16, "SixteenLetters16"},
      {"SeventeenLetters7", 16, "SeventeenLetter\xE2\x80\xA6"},
      // Two-byte letters and an emoji count as one character each and are never split.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9F\x90\x87", 3, "\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
      {"", 4, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rabbit::CutForDisplay(c.name, c.limit), c.shown) << c.name;
  }
}

// The two bytes of the accented letter have the right length but are no ASCII letters, so a length
// check alone would let them through. The same goes for ".." and "d/", which would otherwise end
// up in a sprite name.
TEST(BoardText, OnlyTwoAsciiLettersNameAFlag) {
  struct Case {
    const char* region;
    bool named;
  } cases[] = {{"de", true},  {"DE", true},        {"gB", true},   {"", false},
               {"d", false},  {"deu", false},      {"../", false}, {"d/", false},
               {"1a", false}, {"\xC3\xA9", false}, {"..", false}};
  for (const Case& c : cases) {
    const auto name = rabbit::FlagSpriteName(c.region);
    EXPECT_EQ(name.has_value(), c.named) << c.region;
    if (name) {
      // The name keeps the region's spelling, so a mixed-case code gets a name even where the
      // catalog has no such entry, as the next test shows for "Flags/Gb".
      EXPECT_EQ(*name, std::string("Flags/") + c.region);
    }
  }
}

TEST(BoardText, TheBuiltFlagsAreFoundInBothCases) {
  engine::SpriteCatalog catalog;
  EXPECT_GT(rabbit::AddFlagSprites(catalog, RR_FLAGS_DIR), 200);
  // An ASSERT, because the lookup is dereferenced for its file two lines down.
  ASSERT_NE(catalog.Find(std::string("Flags/gb")), nullptr);
  ASSERT_NE(catalog.Find(std::string("Flags/GB")), nullptr);
  EXPECT_EQ(catalog.Find(std::string("Flags/gb"))->file, std::string(RR_FLAGS_DIR) + "/gb.svg");
  EXPECT_EQ(catalog.Find(std::string("Flags/Gb")), nullptr);
  EXPECT_EQ(catalog.Find(std::string("Flags/_basque")), nullptr);
}

// Ten members give eight rows: "b" and "h" are not objects and are dropped, while an empty object
// stays with default values. A score counts only as a whole number that fits an int, so 12.7 reads
// as 0 and not 12, the string "12" as 0, and 2147483647 is kept.
TEST(BoardText, AnswersReadSoundly) {
  const auto answer = nlohmann::ordered_json::parse(R"({
    "a": {"name": "Ann", "region": "gb", "score": 12},
    "b": "not an entry",
    "c": {"name": 5, "score": 12.7},
    "d": {"region": ["x"], "score": "12"},
    "e": {"name": "Big", "score": 1e20},
    "f": {"name": "Huge", "score": 4294967296},
    "g": {"name": "Neg", "score": -5},
    "h": [1, 2],
    "i": {"name": "Max", "score": 2147483647},
    "j": {}
  })");
  const rabbit::LeaderboardData data = rabbit::ReadLeaderboardData(answer);
  struct Row {
    std::string id, name, region;
    int score;
  };
  // Rows are compared by position, which works because ordered_json keeps the members in the order
  // they were written.
  const std::vector<Row> expected = {
      {"a", "Ann", "gb", 12},       {"c", "", "", 0},     {"d", "", "", 0},
      {"e", "Big", "", 0},          {"f", "Huge", "", 0}, {"g", "Neg", "", -5},
      {"i", "Max", "", 2147483647}, {"j", "", "", 0}};
  ASSERT_EQ(data.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(data.entries[i].first, expected[i].id);
    EXPECT_EQ(data.entries[i].second.name, expected[i].name);
    EXPECT_EQ(data.entries[i].second.region, expected[i].region);
    EXPECT_EQ(data.entries[i].second.score, expected[i].score);
  }
}

}  // namespace
