// Reading the signed score message and the query around it: the cases where a field's form
// decides, without a server.
#include <gtest/gtest.h>

#include "query_text.h"
#include "score_message.h"

namespace board {
namespace {

const std::string kDevice = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(ScoreMessage, SplitsAroundANameThatHoldsColons) {
  struct Case {
    std::string message;
    int score;
    std::string name;
  };
  // The name is whatever lies between the second colon and the region, with region and device id
  // found from the end. In "7::::US" one colon ends the score and one precedes the region, which
  // leaves "::" as the name. The last case pairs the largest 32-bit int with a name that looks
  // like a region.
  const Case cases[] = {
      {"rabbitroad:0::US:" + kDevice, 0, ""},
      {"rabbitroad:42:Ann:US:" + kDevice, 42, "Ann"},
      {"rabbitroad:7:a:b:c:US:" + kDevice, 7, "a:b:c"},
      {"rabbitroad:7::::US:" + kDevice, 7, "::"},
      {"rabbitroad:2147483647:US:US:" + kDevice, 2147483647, "US"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto submission = ReadScoreMessage(c.message, "rabbitroad", 128, error);
    ASSERT_TRUE(submission) << c.message << ": " << error;
    EXPECT_EQ("rabbitroad", submission->gameId);
    EXPECT_EQ(c.score, submission->score);
    EXPECT_EQ(c.name, submission->name);
    EXPECT_EQ("US", submission->region);
    EXPECT_EQ(kDevice, submission->playerId);
  }
}

// Mixed case "gB" shows that each letter is raised separately, so one region cannot end up under
// two spellings.
TEST(ScoreMessage, TakesTheRegionInEitherCaseAndStoresItUpperCase) {
  std::string error;
  const auto submission =
      ReadScoreMessage("rabbitroad:1:x:gB:" + kDevice, "rabbitroad", 128, error);
  ASSERT_TRUE(submission) << error;
  EXPECT_EQ("GB", submission->region);
}

TEST(ScoreMessage, RefusesFieldsOutOfForm) {
  // Each entry breaks one part of the form. "rabbitroad:1:US:" plus the id has no name field,
  // unlike an empty name, which still needs its colon. "01" is refused though "0" is accepted, and
  // 99999999999 does not fit an int. The id with its hyphen moved to the end still has 36
  // characters, so length alone cannot decide. The name of 129 letters is one over the limit of
  // 128.
  const std::string cases[] = {
      "",
      "rabbitroad",
      "rabbitroad:1:" + kDevice,
      "rabbitroad:1:US:" + kDevice,
      ":1:x:US:" + kDevice,
      "other:1:x:US:" + kDevice,
      "rabbitroad::x:US:" + kDevice,
      "rabbitroad:01:x:US:" + kDevice,
      "rabbitroad:1.5:x:US:" + kDevice,
      "rabbitroad: 1:x:US:" + kDevice,
      "rabbitroad:99999999999:x:US:" + kDevice,
      "rabbitroad:1:x:U:" + kDevice,
      "rabbitroad:1:x:U1:" + kDevice,
      "rabbitroad:1:x:US:" + kDevice.substr(1),
      "rabbitroad:1:x:US:" + kDevice + "0",
      "rabbitroad:1:x:US:0f8fad5bd9cb-469f-a165-70867728950e-",
      "rabbitroad:1:x:US:0f8fad5b-d9cb-469f-a165-70867728950g",
      "rabbitroad:1:" + std::string(129, 'n') + ":US:" + kDevice,
  };
  for (const std::string& message : cases) {
    std::string error;
    EXPECT_FALSE(ReadScoreMessage(message, "rabbitroad", 128, error)) << message;
    // error is new for each case, so a message left from an earlier refusal cannot satisfy this
    // check.
    EXPECT_FALSE(error.empty()) << message;
  }
}

TEST(ScoreMessage, KnowsWellFormedUtf8) {
  // The refused sequences follow the usual lead and continuation pattern or nearly so. F4 90 80
  // 80, for example, decodes to 0x110000, one past the last code point, so checking bit patterns
  // without the value range would let it through.
  const std::pair<std::string, bool> cases[] = {
      {"plain", true},
      {"Zoë", true},
      {"\xE2\x82\xAC", true},       // euro sign
      {"\xF0\x9F\xA5\x95", true},   // carrot, four bytes
      {"\xC3", false},              // cut short
      {"\xC3\x28", false},          // bad continuation
      {"\x80", false},              // stray continuation
      {"\xC0\xAF", false},          // overlong slash
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xFF", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(valid, IsUtf8(text)) << text;
}

TEST(QueryText, DecodesValuesAndRefusesWhatIsAmbiguousOrTooLong) {
  // A bare plus becomes a space while %2B stays a plus, so plus signs must be replaced before or
  // during percent decoding, not after it. A key without an equals sign gets an empty value.
  const auto values = ParseQuery("m=a%3Ab%20c+d%2B&s=FF&empty=&flag", 64);
  ASSERT_TRUE(values);
  EXPECT_EQ("a:b c d+", values->at("m"));
  EXPECT_EQ("FF", values->at("s"));
  EXPECT_EQ("", values->at("empty"));
  EXPECT_EQ("", values->at("flag"));
  // The explicit length keeps the zero byte in the expected text; a plain literal would end after
  // "a".
  EXPECT_EQ(std::string("a\0b", 3), ParseQuery("m=a%00b", 64)->at("m"));

  // The limit of 4 applies to a value, not to the whole query: "m=12345" fails on its five
  // characters, while "m=1234" below passes although the query is six long. A repeated key is
  // refused, so neither value wins silently.
  for (const char* bad : {"m=%", "m=%4", "m=%G0", "m=1&m=2", "m=12345"}) {
    EXPECT_FALSE(ParseQuery(bad, 4)) << bad;
  }
  EXPECT_TRUE(ParseQuery("m=1234", 4));
}

}  // namespace
}  // namespace board
