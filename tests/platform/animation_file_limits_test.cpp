// Numbers in the animation and sprite files that the engine cannot play (not finite, or far
// outside what any animation needs) refuse the file with one line, before anything plays.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/anim/animator_controller.h"
#include "platform/render/sprite_catalog.h"
#include "platform/time/tween_clip.h"
#include "support/log_capture.h"

namespace engine {
namespace {

using testing_support::LogCapture;

// Both arguments are pasted in after an existing member, `state` inside Idle and `transition`
// inside the only transition, so text that is not empty must begin with a comma.
std::string AnimatorWith(const std::string& state, const std::string& transition = "") {
  return R"({"defaultState": "Idle", "states": [{"name": "Idle", "loop": true,
    "frames": ["rabbit/idle_down_0", "rabbit/idle_down_1", "rabbit/idle_up"])" +
         state + R"(}, {"name": "Hop"}], "transitions": [{"from": "Idle", "to": "Hop")" +
         transition + "}]}";
}

// The duration is passed as text, so that a case can write a number such as 1e308 that a float
// cannot hold.
std::string TweenWith(const std::string& duration, const std::string& key) {
  return R"({"duration": )" + duration + R"(, "keys": [{"t": 0, "position": [0, 0, 0]}, )" + key +
         "]}";
}

// `members` stands before "sprites" and must end with a comma when given. `entry` follows a comma
// already written, so it must not be empty.
std::string CatalogWith(const std::string& members, const std::string& entry) {
  return R"({)" + members + R"("sprites": {"land/tile": {"file": "land/tile.svg", )" + entry +
         "}}}";
}

bool ParsesAnimator(const std::string& json) {
  return AnimatorController::Parse(json, "bad.json") != nullptr;
}
bool ParsesTween(const std::string& json) {
  return TweenClip::Parse(json, "bad.json") != nullptr;
}
// A catalog is filled in place and reports success as a bool, so this also asks that a sprite
// really arrived.
bool ParsesCatalog(const std::string& json) {
  SpriteCatalog catalog;
  const bool taken = catalog.Parse(json, "bad.json");
  return taken && !catalog.sprites().empty();
}

// Each case breaks one number in an otherwise sound file, so the single error can only be about
// that number.
TEST(AnimationFileLimits, SaneValuesAreTakenAndEveryBadOneRefusesItsFileWithOneLine) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> parse;
    std::string json;
    const char* fault;  // part of the one line; empty when the file is sound
  };
  // The sound tween uses this key with a duration of 0.45, so a t of 1 is accepted there: a tween
  // key's t is not held to the duration in seconds.
  const std::string goodKey = R"({"t": 1, "position": [0, 1, 0]})";
  // The bad numbers are of two kinds. 1e30 fits a float but is absurd, while 1e39 and 1e308 fit a
  // double and overflow a float, whose largest value is about 3.4e38. An fps of 1e-30 is positive
  // and finite, yet Idle's three frames would last 3e30 seconds, so it is refused for its length.
  const Case cases[] = {
      {"a sound animator", ParsesAnimator,
       AnimatorWith(R"(, "fps": 240, "duration": 3600)", R"(, "exitTime": 1)"), ""},
      {"a huge fps", ParsesAnimator, AnimatorWith(R"(, "fps": 1e30)"), "fps"},
      {"an fps that is infinite as a float", ParsesAnimator, AnimatorWith(R"(, "fps": 1e308)"),
       "fps"},
      {"a negative fps", ParsesAnimator, AnimatorWith(R"(, "fps": -4)"), "fps"},
      {"an fps so slow its frames last for ever", ParsesAnimator, AnimatorWith(R"(, "fps": 1e-30)"),
       "longer than"},
      {"a huge duration", ParsesAnimator, AnimatorWith(R"(, "duration": 1e308)"), "duration"},
      {"a key time past any duration", ParsesAnimator,
       AnimatorWith(R"(, "keys": [{"t": 1e30, "position": [0, 0, 0]}])"), "t must be"},
      {"a key value beyond a float", ParsesAnimator,
       AnimatorWith(R"(, "keys": [{"t": 0, "scale": [1e39, 1, 1]}])"), "finite"},
      {"a huge exit time", ParsesAnimator, AnimatorWith("", R"(, "exitTime": 1e308)"), "exitTime"},

      {"a sound tween", ParsesTween, TweenWith("0.45", goodKey), ""},
      {"a tween lasting 1e308 s", ParsesTween, TweenWith("1e308", goodKey), "duration"},
      {"a tween lasting 1e30 s", ParsesTween, TweenWith("1e30", goodKey), "duration"},
      {"a tween key beyond the clip", ParsesTween,
       TweenWith("1", R"({"t": 1e30, "position": [0, 1, 0]})"), "t must be"},
      {"a tween key value beyond a float", ParsesTween,
       TweenWith("1", R"({"t": 1, "position": [0, -1e39, 0]})"), "finite"},

      {"a sound catalog", ParsesCatalog,
       CatalogWith(R"("pixelsPerUnit": 100, )", R"("size": [1.44, 1.6], "pivot": [0.5, 0.6])"), ""},
      {"a sprite size beyond a float", ParsesCatalog, CatalogWith("", R"("size": [1e39, 1.6])"),
       "size"},
      {"a negative sprite size", ParsesCatalog, CatalogWith("", R"("size": [1.44, -1])"), "size"},
      {"a pivot far off its picture", ParsesCatalog,
       CatalogWith("", R"("size": [1, 1], "pivot": [0.5, 1e308])"), "pivot"},
      {"no pixels per unit", ParsesCatalog,
       CatalogWith(R"("pixelsPerUnit": 0, )", R"("size": [1, 1])"), "pixelsPerUnit"},
      {"a pixels per unit beyond a float", ParsesCatalog,
       CatalogWith(R"("pixelsPerUnit": 1e308, )", R"("size": [1, 1])"), "pixelsPerUnit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew before each parse, so that the count of errors belongs to this case alone.
    LogCapture log;
    const bool sound = std::string(c.fault).empty();
    EXPECT_EQ(c.parse(c.json), sound);
    if (sound) {
      // The streamed message is evaluated only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(log.errors().empty()) << log.errors().front();
      continue;
    }
    // An assertion, because the lines below index the first error. When it fails it ends the whole
    // test, and the remaining cases do not run.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("bad.json"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(c.fault), std::string::npos) << log.errors()[0];
  }
}

TEST(AnimationFileLimits, ARefusedCatalogKeepsWhatWasLoadedBefore) {
  LogCapture log;
  SpriteCatalog catalog;
  ASSERT_TRUE(
      catalog.Parse(CatalogWith(R"("pixelsPerUnit": 100, )", R"("size": [1, 1])"), "good.json"));
  // The water sprite is sound and the 50 is a usable value; only the land sprite's width is bad.
  // Neither good part may get into the catalog, so the file is taken whole or not at all.
  EXPECT_FALSE(catalog.Parse(
      R"({"pixelsPerUnit": 50, "sprites": {"water/tile": {"file": "w.svg", "size": [3.6, 3.6]},
          "land/tile": {"file": "l.svg", "size": [1e39, 1]}}})",
      "bad.json"));
  EXPECT_EQ(catalog.pixelsPerUnit(), 100.0f);
  EXPECT_EQ(catalog.Find(std::string("water/tile")), nullptr) << "nothing of the refused file";
  ASSERT_NE(catalog.Find(std::string("land/tile")), nullptr);
  // The refused file names l.svg for the same sprite, so the old name shows that the entry was not
  // overwritten.
  EXPECT_EQ(catalog.Find(std::string("land/tile"))->file, "land/tile.svg");
}

TEST(AnimationFileLimits, TheShippedSpriteCatalogIsWithinThem) {
  LogCapture log;
  SpriteCatalog catalog;
  // Reads the real file under RR_SOURCE_DIR, so a number outside the limits in the shipped data,
  // or limits tightened past it, fails here.
  EXPECT_TRUE(catalog.Load(std::string(RR_SOURCE_DIR) + "/data/art/sprites.json"));
  EXPECT_FALSE(catalog.sprites().empty());
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
}  // namespace engine
