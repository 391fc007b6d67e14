/*
 * Checks how a tween clip is read from JSON and sampled. Parse takes the text and a file name for
 * its messages, and returns null with a single logged error when something is wrong; Load does the
 * same from a path. Sample takes a position along the clip and gives a pose whose channels are
 * optional, so a channel without keys stays empty. LogCapture gathers the errors, and has to exist
 * before the call whose messages are checked.
 */
#include "platform/time/tween_clip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using testing_support::LogCapture;

// The format's example with the easing left to each test.
std::string Rise(const std::string& easing) {
  // The name is put between the quotes as it is, so it must need no JSON escaping.
  return R"({ "duration": 0.45, "style": "once", "easing": ")" + easing + R"(",
    "keys": [ { "t": 0, "position": [0, -0.8, 0], "scale": [0.6, 0.6, 1], "color": [1, 1, 1, 0] },
              { "t": 1, "position": [0, 0, 0], "scale": [1, 1, 1], "color": [1, 1, 1, 1] } ] })";
}

// Takes the optional itself, so a missing channel fails here before it is read. The assert leaves
// only this helper; the calling test goes on.
void ExpectVec3(std::optional<Vec3> actual, Vec3 expected) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_NEAR(actual->x, expected.x, 1e-5f);
  EXPECT_NEAR(actual->y, expected.y, 1e-5f);
  EXPECT_NEAR(actual->z, expected.z, 1e-5f);
}

TEST(TweenClipTest, SamplesEveryChannelLinearly) {
  auto clip = TweenClip::Parse(Rise("linear"), "rise.json");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->duration(), 0.45f);
  EXPECT_EQ(clip->style(), TweenStyle::Once);
  EXPECT_EQ(clip->easing(), Easing::Linear);

  // The argument is a fraction of the clip and not seconds: 1 is the end, although the duration is
  // 0.45.
  ClipPose start = clip->Sample(0);
  ExpectVec3(start.position, {0, -0.8f, 0});
  ExpectVec3(start.scale, {0.6f, 0.6f, 1});
  ASSERT_TRUE(start.color.has_value());
  EXPECT_FLOAT_EQ(start.color->a, 0);

  ClipPose middle = clip->Sample(0.5f);
  // Halfway from -0.8 to 0 is -0.4, and below, halfway from 0.6 to 1 is 0.8.
  ExpectVec3(middle.position, {0, -0.4f, 0});
  ExpectVec3(middle.scale, {0.8f, 0.8f, 1});
  EXPECT_FLOAT_EQ(middle.color->a, 0.5f);

  ClipPose end = clip->Sample(1);
  ExpectVec3(end.position, {0, 0, 0});
  ExpectVec3(end.scale, {1, 1, 1});
  EXPECT_EQ(*end.color, (Color{1, 1, 1, 1}));
  ExpectVec3(clip->Sample(1.5f).position, {0, 0, 0});  // clamped to the clip
}

TEST(TweenClipTest, EaseOutBackOvershootsTheLastKeyBeforeSettling) {
  auto clip = TweenClip::Parse(Rise("easeOutBack"), "rise.json");
  ASSERT_NE(clip, nullptr);
  // Passing 0.05 on the way from -0.8 to 0 needs an eased value above 0.85 / 0.8 = 1.0625, so
  // clamping it to 1 before the keys are mixed would fail here.
  EXPECT_GT(clip->Sample(0.7f).position->y, 0.05f);  // rises past the waterline
  EXPECT_GT(clip->Sample(0.7f).scale->x, 1.02f);
  ExpectVec3(clip->Sample(1).position, {0, 0, 0});

  // A channel whose keys end before the clip does holds there instead.
  auto early = TweenClip::Parse(R"({ "duration": 1, "easing": "easeOutBack",
    "keys": [ { "t": 0, "position": [0, 0, 0] }, { "t": 0.5, "position": [0, 1, 0] } ] })",
                                "early.json");
  ASSERT_NE(early, nullptr);
  // The eased position is past the key at 0.5, yet the channel holds that key's value; overshoot
  // carries on beyond a last key only where it ends the clip.
  ExpectVec3(early->Sample(0.7f).position, {0, 1, 0});
}

TEST(TweenClipTest, AbsentChannelsAndMembersTakeDefaults) {
  LogCapture log;
  auto clip = TweenClip::Parse(
      R"({ "duration": 2, "keys": [ { "t": 0, "scale": [1, 1, 1] }, { "t": 1, "scale": [2, 2, 2] } ] })",
      "grow.json");
  ASSERT_NE(clip, nullptr);
  // Leaving out style, easing or a channel is allowed and logs nothing.
  EXPECT_TRUE(log.errors().empty());
  EXPECT_EQ(clip->style(), TweenStyle::Once);
  EXPECT_EQ(clip->easing(), Easing::Linear);
  ClipPose pose = clip->Sample(0.5f);
  // Empty and not zero, so that an absent channel can be told from one that is keyed to zero.
  EXPECT_FALSE(pose.position.has_value());
  EXPECT_FALSE(pose.color.has_value());
  ExpectVec3(pose.scale, {1.5f, 1.5f, 1.5f});
}

TEST(TweenClipTest, ReadsEveryStyleAndEasingName) {
  const std::pair<const char*, TweenStyle> styles[] = {
      {"once", TweenStyle::Once}, {"loop", TweenStyle::Loop}, {"pingpong", TweenStyle::PingPong}};
  for (const auto& [name, style] : styles) {
    // There are no keys in this text: a clip with only a duration and a style is accepted too.
    auto clip = TweenClip::Parse(R"({ "duration": 1, "style": ")" + std::string(name) + "\" }",
                                 "style.json");
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->style(), style) << name;
  }
  const std::pair<const char*, Easing> easings[] = {{"linear", Easing::Linear},
                                                    {"easeOutQuad", Easing::EaseOutQuad},
                                                    {"easeInQuad", Easing::EaseInQuad},
                                                    {"easeInOutQuad", Easing::EaseInOutQuad},
                                                    {"easeOutBack", Easing::EaseOutBack}};
  for (const auto& [name, easing] : easings) {
    auto clip = TweenClip::Parse(Rise(name), "easing.json");
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->easing(), easing) << name;
  }
}

TEST(TweenClipTest, MalformedFilesGiveNullAndOneLine) {
  struct Case {
    const char* json;
    const char* fault;
  };
  // Each fault is a piece of text that the logged line must contain. The last case puts a channel
  // beside the keys instead of inside one, which is reported and not skipped over.
  const Case cases[] = {
      {R"({ "duration": 1, )", "malformed"},
      {R"("rise")", "not a JSON object"},
      {R"({ "style": "once" })", "duration"},
      {R"({ "duration": -1 })", "duration"},
      {R"({ "duration": 1, "easing": "bounce" })", "unknown easing \"bounce\""},
      {R"({ "duration": 1, "style": 2 })", "unknown style"},
      {R"({ "duration": 1, "keys": { "t": 0 } })", "keys must be an array"},
      {R"({ "duration": 1, "keys": [ { "scale": [1, 1, 1] } ] })", "number t"},
      {R"({ "duration": 1, "keys": [ { "t": 0, "color": [1, 1, 1] } ] })", "[r, g, b, a]"},
      {R"({ "duration": 1, "keys": [ { "t": 0, "position": [0, "up", 0] } ] })", "[x, y, z]"},
      {R"({ "duration": 1, "position": [ { "t": 0, "value": [0, 1, 0] } ] })",
       "position belongs in a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A fresh capture for each case, so that the count of one covers this parse alone.
    LogCapture log;
    EXPECT_EQ(TweenClip::Parse(c.json, "broken.json"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("broken.json"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(c.fault), std::string::npos) << log.errors()[0];
  }
}

TEST(TweenClipTest, LoadsAFileAndLogsAMissingOne) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/rise.json";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before
  // Load reads it.
  std::ofstream(path) << Rise("easeOutQuad");
  LogCapture log;
  auto clip = TweenClip::Load(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->easing(), Easing::EaseOutQuad);

  EXPECT_EQ(TweenClip::Load(dir.path() + "/absent.json"), nullptr);
  // One error in all, so the successful load before it logged nothing.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("absent.json"), std::string::npos);
}

TEST(TweenClipTest, EveryShippedTweenParses) {
  const std::filesystem::path folder =
      std::filesystem::path(RR_SOURCE_DIR) / "data/animations/tweens";
  // The skip returns from the test, so the iterator below is never built on a missing folder,
  // which would throw.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
  LogCapture log;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Other files are passed over, and subfolders are not entered.
    if (entry.path().extension() != ".json") continue;
    EXPECT_NE(TweenClip::Load(entry.path().string()), nullptr) << entry.path();
  }
  // The message is evaluated only when the check fails, so front is not called on an empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
}  // namespace engine
