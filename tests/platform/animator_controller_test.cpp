/*
 * Checks how animator JSON becomes a shared, constant controller, and how a playback runs that
 * controller's states over time. Most tests set parameters by hashed name, advance the clock, then
 * read the state name, the state time or the pose. Setting a parameter moves nothing by itself:
 * Advance first looks for a transition, judged on the time reached so far, and then adds its own
 * time to whichever state it is in. Play skips the transitions and enters a state at once. Faults
 * in a file give a null controller and one log line, which a LogCapture made beforehand collects.
 */
#include "platform/anim/animator_playback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using testing_support::LogCapture;

// The format's own example, with the states its transitions lead to, and a keyed loop.
constexpr const char* kRabbit = R"({
  "parameters": [
    { "name": "moveUp", "type": "trigger" },
    { "name": "skyfall", "type": "bool", "default": false },
    { "name": "mood", "type": "int", "default": 0 }
  ],
  "defaultState": "Idle_Down",
  "states": [
    { "name": "Idle_Down", "fps": 4, "loop": true, "frames": ["rabbit/idle_down_0", "rabbit/idle_down_1"] },
    { "name": "Hop_Up", "fps": 10, "loop": false, "frames": ["rabbit/hop_up_0", "rabbit/hop_up_1"],
      "duration": 0.4,
      "keys": [ { "t": 0.0, "position": [0, 0, 0] },
                { "t": 0.2, "position": [0, 0.35, 0], "scale": [0.95, 1.08, 1] },
                { "t": 0.4, "position": [0, 0, 0], "scale": [1, 1, 1], "color": [1, 1, 1, 1] } ] },
    { "name": "Hidden", "frames": [] },
    { "name": "Idle_Up", "fps": 4, "loop": true, "frames": ["rabbit/idle_up"] },
    { "name": "Fall", "fps": 10, "frames": ["rabbit/fall_0"] },
    { "name": "Sulk", "fps": 4, "frames": ["rabbit/sulk_0"] },
    { "name": "Bob", "loop": true, "duration": 1, "frames": ["rabbit/idle_down_0"],
      "keys": [ { "t": 0, "position": [0, 0, 0] }, { "t": 0.5, "position": [0, 1, 0] },
                { "t": 1, "position": [0, 0, 0] } ] }
  ],
  "transitions": [
    { "from": "Any", "to": "Hop_Up", "conditions": [ { "param": "moveUp" } ] },
    { "from": "Hop_Up", "to": "Idle_Up", "exitTime": 1.0 },
    { "from": "Fall", "to": "Idle_Down", "conditions": [ { "param": "skyfall", "equals": false } ] },
    { "from": "Any", "to": "Sulk", "conditions": [ { "param": "mood", "less": 0 } ], "canTransitionToSelf": false }
  ]
})";

// Parameters are addressed by the hash of their name, so these must be spelled exactly as in
// kRabbit.
const int kMoveUp = AnimatorHash("moveUp");
const int kSkyfall = AnimatorHash("skyfall");
const int kMood = AnimatorHash("mood");

// Parses afresh on each call, so two calls give two separate controllers with the same source
// name; the test of ignored ids depends on that. It uses EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::shared_ptr<const AnimatorController> Rabbit() {
  auto controller = AnimatorController::Parse(kRabbit, "rabbit.json");
  EXPECT_NE(controller, nullptr);
  return controller;
}

// The ASSERT keeps an empty channel from being dereferenced, but it leaves only this helper: the
// calling test runs on.
void ExpectVec3(std::optional<Vec3> actual, Vec3 expected) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_NEAR(actual->x, expected.x, 1e-5f);
  EXPECT_NEAR(actual->y, expected.y, 1e-5f);
  EXPECT_NEAR(actual->z, expected.z, 1e-5f);
}

// The hash of an empty string is the FNV offset basis, and "a" is one round of xor and multiply on
// it. Both values are above 2147483647, so as ints they are negative: the first is -2128831035.
// Ids may therefore have any sign.
TEST(AnimatorHashTest, IsFnv1a32) {
  EXPECT_EQ(AnimatorHash(""), static_cast<int>(2166136261u));
  EXPECT_EQ(AnimatorHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_NE(AnimatorHash("moveUp"), AnimatorHash("moveDown"));
}

TEST(AnimatorPlaybackTest, HopsOnATriggerAndReturnsToIdleAtItsExitTime) {
  LogCapture log;
  AnimatorPlayback playback(Rabbit());
  EXPECT_EQ(playback.CurrentStateName(), "Idle_Down");
  EXPECT_EQ(playback.CurrentStateId(), AnimatorHash("Idle_Down"));
  EXPECT_TRUE(playback.HasParameter(kMoveUp));
  EXPECT_TRUE(playback.HasState(AnimatorHash("Idle_Up")));

  playback.SetTrigger(kMoveUp);
  playback.Advance(0.1f);  // taken in this frame's advance, and already 0.1 s into the hop
  EXPECT_EQ(playback.CurrentStateName(), "Hop_Up");
  EXPECT_NEAR(playback.StateTime(), 0.1f, 1e-6f);

  // The trigger was consumed: the "Any" transition does not restart the hop every frame.
  for (int frame = 2; frame <= 4; ++frame) {
    playback.Advance(0.1f);
    EXPECT_EQ(playback.CurrentStateName(), "Hop_Up") << "frame " << frame;
  }
  // Four advances of 0.1 s fill the 0.4 s duration, yet the state is still Hop_Up: the fourth call
  // judged the exit time at 0.3 s, before adding its own share. The exit is taken one call later.
  EXPECT_NEAR(playback.NormalizedTime(), 1.0f, 1e-5f);

  playback.Advance(0.1f);  // the hop has played out: exitTime 1 leads on to Idle_Up
  EXPECT_EQ(playback.CurrentStateName(), "Idle_Up");
  EXPECT_NEAR(playback.StateTime(), 0.1f, 1e-6f);
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Idle_Up");
  EXPECT_TRUE(log.errors().empty());
}

TEST(AnimatorPlaybackTest, AnyTransitionRestartsItsOwnStateUnlessForbidden) {
  AnimatorPlayback playback(Rabbit());
  playback.SetTrigger(kMoveUp);
  playback.Advance(0.1f);
  playback.Advance(0.1f);
  playback.SetTrigger(kMoveUp);  // a second hop mid-hop starts it over
  playback.Advance(0.05f);
  EXPECT_EQ(playback.CurrentStateName(), "Hop_Up");
  // The two earlier advances had brought the hop to 0.2 s; without a restart this would read 0.25.
  EXPECT_NEAR(playback.StateTime(), 0.05f, 1e-6f);

  // A mood of -1 meets "less 0", and that transition has no exit time, so it cuts the hop short.
  playback.SetInteger(kMood, -1);
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Sulk");
  playback.Advance(0.1f);  // still sulking, but canTransitionToSelf false: no restart
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Sulk");
  // 0.1 s from the entering call and 0.1 s from each of the two after it. A restart on every call
  // would leave 0.1.
  EXPECT_NEAR(playback.StateTime(), 0.3f, 1e-6f);
}

TEST(AnimatorPlaybackTest, TriggerWaitsForItsTransitionAndIsConsumedOnce) {
  auto controller = AnimatorController::Parse(R"({
    "parameters": [ { "name": "go", "type": "trigger" } ],
    "defaultState": "Start",
    "states": [ { "name": "Start", "duration": 1 }, { "name": "Target" } ],
    "transitions": [ { "from": "Start", "to": "Target", "exitTime": 0.5,
                       "conditions": [ { "param": "go" } ] } ]
  })",
                                              "go.json");
  ASSERT_NE(controller, nullptr);
  const int go = AnimatorHash("go");
  AnimatorPlayback playback(controller);
  playback.SetTrigger(go);
  // The exit time 0.5 of a 1 s state falls at 0.5 s. The second call ends exactly there but was
  // judged at 0.25 s, so only the third one leaves.
  playback.Advance(0.25f);
  playback.Advance(0.25f);
  EXPECT_EQ(playback.CurrentStateName(), "Start");  // set, but the exit time is not reached
  playback.Advance(0.25f);
  EXPECT_EQ(playback.CurrentStateName(), "Target");

  playback.Play(AnimatorHash("Start"));
  playback.Advance(0.6f);
  // This call is judged at 0.6 s, past the exit at 0.5 s, so nothing but the spent trigger holds
  // the state.
  playback.Advance(0.6f);
  EXPECT_EQ(playback.CurrentStateName(), "Start");  // consumed by the transition it drove

  playback.SetTrigger(go);
  // Withdrawn before any Advance could use it. The exit time has long passed, so a trigger still
  // set would lead to Target at once.
  playback.ResetTrigger(go);
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Start");
}

TEST(AnimatorPlaybackTest, AnyTransitionsAreCheckedInFileOrder) {
  AnimatorPlayback playback(Rabbit());
  playback.SetInteger(kMood, -1);
  playback.SetTrigger(kMoveUp);
  playback.Advance(0.1f);  // both hold; the hop comes first in the file
  EXPECT_EQ(playback.CurrentStateName(), "Hop_Up");
  // The hop used up its trigger, but an integer is not consumed: mood is still -1, so the second
  // transition now gets its turn.
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Sulk");
}

TEST(AnimatorPlaybackTest, AnyTransitionsComeBeforeTheStatesOwn) {
  AnimatorPlayback playback(Rabbit());
  playback.Play(AnimatorHash("Hop_Up"));
  // Brings the hop to its full 0.4 s, so in the next Advance the exit to Idle_Up and the trigger
  // both hold. The state time of 0.1 then tells a new hop from the old one, which would be at 0.5.
  playback.Advance(0.4f);
  playback.SetTrigger(kMoveUp);
  playback.Advance(0.1f);  // the hop has played out, but a new hop beats the way to idle
  EXPECT_EQ(playback.CurrentStateName(), "Hop_Up");
  EXPECT_NEAR(playback.StateTime(), 0.1f, 1e-6f);
}

TEST(AnimatorPlaybackTest, StateTransitionsWaitForTheirConditions) {
  AnimatorPlayback playback(Rabbit());
  playback.Play(AnimatorHash("Fall"));
  // Has to come before the first Advance: skyfall defaults to false, which is what the way out of
  // Fall waits for, and that transition has no exit time to delay it.
  playback.SetBool(kSkyfall, true);
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Fall");
  EXPECT_TRUE(playback.GetBool(kSkyfall));
  playback.SetBool(kSkyfall, false);
  playback.Advance(0.1f);
  EXPECT_EQ(playback.CurrentStateName(), "Idle_Down");
}

// A controller whose only transition, Start -> Target, holds `condition`.
std::shared_ptr<const AnimatorController> WithCondition(const std::string& condition) {
  // `condition` is one JSON object, put into the list as it is. The defaults, true and 7, differ
  // from false and 0, so a parameter that ignored its default would be noticed.
  return AnimatorController::Parse(R"({
    "parameters": [ { "name": "flag", "type": "bool", "default": true },
                    { "name": "count", "type": "int", "default": 7 } ],
    "defaultState": "Start",
    "states": [ { "name": "Start" }, { "name": "Target" } ],
    "transitions": [ { "from": "Start", "to": "Target", "conditions": [ )" +
                                       condition + R"( ] } ]
  })",
                                   "conditions.json");
}

TEST(AnimatorPlaybackTest, BoolAndIntConditions) {
  struct Case {
    const char* condition;
    bool flag;
    int count;
    bool taken;
  };
  // A bool named without a comparison must be true. The integer bounds are strict, and two in one
  // condition must both hold: with "greater 0, less 5" a count of 4 passes and 5 does not.
  const Case cases[] = {
      {R"({"param": "flag", "equals": true})", true, 0, true},
      {R"({"param": "flag", "equals": true})", false, 0, false},
      {R"({"param": "flag", "equals": false})", false, 0, true},
      {R"({"param": "flag"})", true, 0, true},
      {R"({"param": "flag"})", false, 0, false},
      {R"({"param": "count", "equals": 2})", false, 2, true},
      {R"({"param": "count", "equals": 2})", false, 3, false},
      {R"({"param": "count", "notEquals": 2})", false, 3, true},
      {R"({"param": "count", "notEquals": 2})", false, 2, false},
      {R"({"param": "count", "greater": 2})", false, 3, true},
      {R"({"param": "count", "greater": 2})", false, 2, false},
      {R"({"param": "count", "less": 0})", false, -1, true},
      {R"({"param": "count", "less": 0})", false, 0, false},
      {R"({"param": "count", "greater": 0, "less": 5})", false, 4, true},
      {R"({"param": "count", "greater": 0, "less": 5})", false, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.condition) + " flag=" + std::to_string(c.flag) +
                 " count=" + std::to_string(c.count));
    auto controller = WithCondition(c.condition);
    ASSERT_NE(controller, nullptr);
    AnimatorPlayback playback(controller);
    // Both parameters are set in every case, so the defaults of true and 7 cannot decide a result.
    playback.SetBool(AnimatorHash("flag"), c.flag);
    playback.SetInteger(AnimatorHash("count"), c.count);
    playback.Advance(0.1f);
    EXPECT_EQ(playback.CurrentStateName(), c.taken ? "Target" : "Start");
  }
}

TEST(AnimatorPlaybackTest, ParametersStartAtTheirDefaults) {
  AnimatorPlayback playback(WithCondition(R"({"param": "flag"})"));
  // Read before any Set or Advance, so the values can only come from the file.
  EXPECT_TRUE(playback.GetBool(AnimatorHash("flag")));
  EXPECT_EQ(playback.GetInteger(AnimatorHash("count")), 7);
}

TEST(AnimatorPlaybackTest, FramesOfLoopingAndHeldStates) {
  struct Case {
    const char* state;
    float time;
    const char* sprite;
  };
  // Idle_Down shows two frames at 4 fps, 0.25 s each, and loops every 0.5 s: 10.3 s wraps to 0.3
  // s, the second frame. Hop_Up has two frames of 0.1 s and no loop, so at 0.2 s, where a third
  // would begin, it holds its last one.
  const Case cases[] = {
      {"Idle_Down", 0.0f, "rabbit/idle_down_0"},  {"Idle_Down", 0.25f, "rabbit/idle_down_1"},
      {"Idle_Down", 0.49f, "rabbit/idle_down_1"}, {"Idle_Down", 0.5f, "rabbit/idle_down_0"},
      {"Idle_Down", 10.3f, "rabbit/idle_down_1"}, {"Hop_Up", 0.05f, "rabbit/hop_up_0"},
      {"Hop_Up", 0.1f, "rabbit/hop_up_1"},        {"Hop_Up", 0.2f, "rabbit/hop_up_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time));
    AnimatorPlayback playback(Rabbit());
    playback.Play(AnimatorHash(c.state));
    playback.Advance(c.time);
    AnimatorPose pose = playback.Pose();
    EXPECT_TRUE(pose.showsSprite);
    EXPECT_EQ(pose.sprite, c.sprite);
  }
}

TEST(AnimatorPlaybackTest, AStateWithNoFramesHidesTheSprite) {
  AnimatorPlayback playback(Rabbit());
  playback.Play(AnimatorHash("Hidden"));
  AnimatorPose pose = playback.Pose();
  EXPECT_FALSE(pose.showsSprite);
  EXPECT_TRUE(pose.sprite.empty());
  // Hidden has neither frames nor a duration, so its length is 0. The normalized time has to be a
  // plain 0 there, not the NaN of 0 / 0.
  EXPECT_EQ(playback.NormalizedTime(), 0.0f);
}

TEST(AnimatorPlaybackTest, KeysInterpolateAndLeaveUnkeyedChannelsAlone) {
  AnimatorPlayback playback(Rabbit());
  playback.Play(AnimatorHash("Hop_Up"));
  AnimatorPose start = playback.Pose();
  ExpectVec3(start.position, {0, 0, 0});
  ExpectVec3(start.scale, {0.95f, 1.08f, 1});  // held before its first key at 0.2
  // Only the key at 0.4 has a colour, and it already applies at time 0. Each channel runs through
  // just the keys that name it.
  ASSERT_TRUE(start.color.has_value());
  EXPECT_EQ(*start.color, (Color{1, 1, 1, 1}));

  playback.Advance(0.1f);
  // Halfway between the keys at 0 and 0.2: half of 0.35.
  ExpectVec3(playback.Pose().position, {0, 0.175f, 0});
  playback.Advance(0.2f);
  ExpectVec3(playback.Pose().position, {0, 0.175f, 0});
  // At 0.3 s, halfway from the key at 0.2 to the one at 0.4: (0.95 + 1) / 2 = 0.975 and (1.08 + 1)
  // / 2 = 1.04.
  ExpectVec3(playback.Pose().scale, {0.975f, 1.04f, 1});
  playback.Advance(0.5f);  // past the last key, and the exit time not yet evaluated
  ExpectVec3(playback.Pose().position, {0, 0, 0});
  ExpectVec3(playback.Pose().scale, {1, 1, 1});

  playback.Play(AnimatorHash("Idle_Down"));
  AnimatorPose idle = playback.Pose();
  // A state without keys gives empty channels rather than zeros or ones, so a reader can tell "not
  // animated" from a real value.
  EXPECT_FALSE(idle.position.has_value());
  EXPECT_FALSE(idle.scale.has_value());
  EXPECT_FALSE(idle.color.has_value());
}

TEST(AnimatorPlaybackTest, LoopingKeysWrapByTheStateLength) {
  AnimatorPlayback playback(Rabbit());
  playback.Play(AnimatorHash("Bob"));
  // Bob lasts 1 s, so 1.25 s wraps to 0.25, halfway up to the key at 0.5. The next advance reaches
  // 1.75, which wraps to 0.75, halfway down again. Without the wrap both would hold the last key,
  // y 0.
  playback.Advance(1.25f);
  ExpectVec3(playback.Pose().position, {0, 0.5f, 0});
  playback.Advance(0.5f);
  ExpectVec3(playback.Pose().position, {0, 0.5f, 0});
}

TEST(AnimatorPlaybackTest, PlayEntersAStateAtOnceFromItsStart) {
  AnimatorPlayback playback(Rabbit());
  // Gives the idle state some time first, so the 0 read below can only come from Play.
  playback.Advance(0.3f);
  playback.Play(AnimatorHash("Hop_Up"));
  EXPECT_EQ(playback.CurrentStateName(), "Hop_Up");
  EXPECT_EQ(playback.StateTime(), 0.0f);
  EXPECT_EQ(playback.Pose().sprite, "rabbit/hop_up_0");
  playback.Advance(0.2f);
  playback.Play(AnimatorHash("Hop_Up"));  // and restarts the state it is in
  EXPECT_EQ(playback.StateTime(), 0.0f);
}

TEST(AnimatorPlaybackTest, UnknownAndMisusedIdsAreIgnoredWithOneLineEach) {
  LogCapture log;
  auto controller = Rabbit();
  AnimatorPlayback playback(controller);
  const int nope = AnimatorHash("nope");
  // Each round misuses four ids: an unknown trigger, a trigger set as a bool, a bool read as an
  // integer and an unknown state. Three rounds make twelve bad calls but only four lines, so calls
  // made every frame do not flood the log.
  for (int frame = 0; frame < 3; ++frame) {
    playback.SetTrigger(nope);
    playback.SetBool(kMoveUp, true);  // a trigger, not a bool
    EXPECT_EQ(playback.GetInteger(kSkyfall), 0);
    playback.Play(AnimatorHash("Nowhere"));
    playback.Advance(0.1f);
  }
  EXPECT_EQ(log.errors().size(), 4u);
  for (const auto& line : log.errors()) EXPECT_NE(line.find("rabbit.json"), std::string::npos);
  // Also shows that setting moveUp as a bool did not arm the trigger, which would have led to
  // Hop_Up.
  EXPECT_EQ(playback.CurrentStateName(), "Idle_Down");
  EXPECT_FALSE(playback.HasParameter(nope));
  EXPECT_FALSE(playback.HasState(AnimatorHash("Nowhere")));

  // What has been reported is remembered with the controller, not the playback, so a second
  // playback on the same one stays silent.
  AnimatorPlayback sameController(controller);
  sameController.SetTrigger(nope);
  EXPECT_EQ(log.errors().size(), 4u);
  // A fresh parse of the same text under the same name reports again: the memory belongs to the
  // controller object, not to its source name.
  AnimatorPlayback otherController(Rabbit());
  otherController.SetTrigger(nope);
  EXPECT_EQ(log.errors().size(), 5u);
}

TEST(AnimatorPlaybackTest, AnAnimatorThatFailedToLoadShowsNothing) {
  LogCapture log;
  // Null is what a failed Parse or Load returns, so a playback must accept it and let every call
  // below pass without effect.
  AnimatorPlayback playback(nullptr);
  playback.SetTrigger(kMoveUp);
  playback.Advance(0.1f);
  EXPECT_FALSE(playback.Pose().showsSprite);
  EXPECT_FALSE(playback.HasState(AnimatorHash("Idle_Down")));
}

TEST(AnimatorControllerTest, MissingOptionalMembersTakeTheirDefaults) {
  LogCapture log;
  auto controller =
      AnimatorController::Parse(R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "B",
      "frames": ["x", "y", "z"], "fps": 6}]})",
                                "minimal.json");
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(log.errors().empty());
  EXPECT_TRUE(controller->parameters().empty());
  EXPECT_TRUE(controller->transitions().empty());
  const AnimatorState& a = controller->states()[0];
  EXPECT_FALSE(a.loop);
  EXPECT_TRUE(a.frames.empty());
  // With no duration given, the length comes from the frames: none for A gives 0, and three at 6
  // fps for B give 0.5 s.
  EXPECT_EQ(a.length, 0.0f);
  EXPECT_FLOAT_EQ(controller->states()[1].length, 0.5f);  // frames / fps
}

TEST(AnimatorControllerTest, MalformedFilesGiveNullAndOneLine) {
  struct Case {
    const char* json;
    const char* fault;
  };
  // Each `fault` is a piece of the line expected. "Any" is accepted as a source though no state
  // has that name, while a source such as "Fall" must exist. An integer condition has to bring a
  // comparison with a whole number; only a bool may stand without one. Two states with one name
  // are refused because their ids would be equal.
  const Case cases[] = {
      {R"({"defaultState": "A", "states": [)", "malformed"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"states": [{"name": "A"}]})", "defaultState"},
      {R"({"defaultState": "B", "states": [{"name": "A"}]})", "\"B\""},
      {R"({"defaultState": "A", "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "B"}]})",
       "leads to no state"},
      {R"({"defaultState": "A", "states": [{"name": "A"}],
           "transitions": [{"from": "Fall", "to": "A"}]})",
       "leaves from no state"},
      {R"({"defaultState": "A", "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "moveUp"}]}]})",
       "unknown parameter \"moveUp\""},
      {R"({"defaultState": "A", "states": [{"name": "A", "frames": ["a", 3]}]})", "frame 3"},
      {R"({"defaultState": "A", "states": [{"name": "A", "fps": -4}]})", "fps"},
      {R"({"defaultState": "A", "states": [{"name": "A", "duration": "long"}]})", "duration"},
      {R"({"defaultState": "A", "states": {"name": "A"}})", "states must be an array"},
      {R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "A"}]})", "same id"},
      {R"({"defaultState": "A", "states": [{"name": "A", "keys": [{"t": 0, "position": [1, 2]}]}]})",
       "position"},
      {R"({"defaultState": "A", "states": [{"name": "A", "keys": [{"position": [1, 2, 3]}]}]})",
       "number t"},
      {R"({"parameters": [{"name": "speed", "type": "float"}],
           "defaultState": "A", "states": [{"name": "A"}]})",
       "unknown type"},
      {R"({"parameters": [{"name": "on", "type": "bool", "default": 1}],
           "defaultState": "A", "states": [{"name": "A"}]})",
       "default"},
      {R"({"parameters": [{"name": "mood", "type": "int"}], "defaultState": "A",
           "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "mood"}]}]})",
       "needs one of"},
      {R"({"parameters": [{"name": "mood", "type": "int"}], "defaultState": "A",
           "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "mood", "less": 0.5}]}]})",
       "integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    EXPECT_EQ(AnimatorController::Parse(c.json, "broken.json"), nullptr);
    // Exactly one line, even though a fault could upset later steps of the parse. ASSERT, because
    // the checks after it read the first entry.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("broken.json"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(c.fault), std::string::npos) << log.errors()[0];
  }
}

TEST(AnimatorControllerTest, LoadsAFileAndLogsAMissingOne) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/rabbit.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(path) << kRabbit;
  LogCapture log;
  auto controller = AnimatorController::Load(path);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->sourceName(), path);

  EXPECT_EQ(AnimatorController::Load(dir.path() + "/absent.json"), nullptr);
  // The same capture covers both loads, so a count of 1 also shows that the good file logged
  // nothing.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("absent.json"), std::string::npos);
}

TEST(AnimatorControllerTest, EveryShippedAnimatorParses) {
  const std::filesystem::path folder = std::filesystem::path(RR_SOURCE_DIR) / "data/animations";
  // Iterating over a missing folder would throw, so a tree without animations skips the test
  // instead of failing it.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
  LogCapture log;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    EXPECT_NE(AnimatorController::Load(entry.path().string()), nullptr) << entry.path();
  }
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
}  // namespace engine
