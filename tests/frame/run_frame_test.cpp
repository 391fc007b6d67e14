// One frame over any backend: what it asks the backend for and in which order, the clock it
// steps by, and the null backend that keeps the whole contract without a device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/null/null_backend.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/frame/run_frame.h"
#include "platform/input/input.h"
#include "support/journal.h"

namespace {

using Entries = std::vector<std::string>;
using testing_support::Journal;
using testing_support::Recorder;

// A backend that writes each call of the contract into the journal, with a clock of its choice.
class JournalBackend : public engine::Backend {
 public:
  explicit JournalBackend(Journal& journal) : journal_(journal) {}

  // The touches are counted before this frame's own is added, so the entry shows whether the
  // previous frame's input was cleared. The return value decides whether the frame goes on: false
  // ends it right after the pump.
  bool PumpEvents(engine::World& world) override {
    journal_.Add("pump, " + std::to_string(world.input().touches().size()) + " touches left");
    world.input().AddTouch({1, engine::TouchPhase::Began, {10, 20}});
    return open;
  }
  float FrameSeconds() override {
    journal_.Add("clock");
    return seconds;
  }
  void SyncAudio(engine::AudioMixer&) override { journal_.Add("audio"); }
  void Present(engine::World&) override { journal_.Add("present"); }

  bool open = true;
  float seconds = engine::kFixedFrameSeconds;

 private:
  Journal& journal_;
};

// The journal is declared first because the backend and the recorder both write to it, so it has
// to be built before them and outlive them.
struct Rig {
  Rig() {
    // Makes the backend the receiver of the world's finished frames; its "present" entry comes
    // from inside the step, after LateUpdate.
    world.SetFrameSink(&backend);
    world.CreateObject("player").AddComponent<Recorder>(journal, "player");
    // Drops what the set-up itself wrote, so a test sees entries from its own frames only.
    journal.Take();
  }
  // The hook runs between the pump and the step, so it already sees the backend's touch, and the
  // key it presses counts in the same frame.
  bool Run() {
    return engine::RunFrame(world, backend, [this](engine::Input& input) {
      journal.Add("hook sees " + std::to_string(input.touches().size()) + " touch");
      input.PressKey(engine::Key::Up);
    });
  }

  Journal journal;
  engine::World world;
  JournalBackend backend{journal};
};

TEST(RunFrame, ClearsInputPumpsEventsRunsTheHookStepsPresentsThenSyncsSound) {
  Rig rig;
  ASSERT_TRUE(rig.Run());
  ASSERT_TRUE(rig.Run());
  // The second frame: the first frame's touch is gone before the backend adds this frame's.
  const Entries second = {"pump, 0 touches left", "hook sees 1 touch", "clock", "Update player",
                          "LateUpdate player",    "present",           "audio"};
  // Only the last seven entries are compared, which leaves the first frame's own entries out of
  // it.
  EXPECT_EQ(Entries(rig.journal.entries().end() - 7, rig.journal.entries().end()), second);
  EXPECT_TRUE(rig.world.input().GetKeyDown(engine::Key::Up));
  EXPECT_EQ(rig.world.clock().frameCount, 2u);
}

// A frame of up to 0.1 seconds is stepped as it is; one of 3 seconds is cut to 0.1.
TEST(RunFrame, StepsByTheBackendsClockCuttingVeryLongFramesShort) {
  struct Case {
    float backendSeconds;
    float stepped;
  };
  for (const Case c :
       {Case{engine::kFixedFrameSeconds, engine::kFixedFrameSeconds}, Case{0.05f, 0.05f},
        Case{engine::kLongestFrameSeconds, 0.1f}, Case{3.0f, engine::kLongestFrameSeconds}}) {
    SCOPED_TRACE(c.backendSeconds);
    Rig rig;
    rig.backend.seconds = c.backendSeconds;
    ASSERT_TRUE(rig.Run());
    EXPECT_FLOAT_EQ(rig.world.clock().unscaledDeltaTime, c.stepped);
    // Real time advances by the shortened step as well, so the 2.9 seconds cut from the longest
    // case are dropped and not caught up later.
    EXPECT_FLOAT_EQ(static_cast<float>(rig.world.clock().realTime), c.stepped);
  }
}

TEST(RunFrame, AClosedBackendRunsNoFrame) {
  Rig rig;
  rig.backend.open = false;
  EXPECT_FALSE(rig.Run());
  // Nothing follows the pump: no hook, clock, update, present or audio, and the frame count stays
  // at 0.
  EXPECT_EQ(rig.journal.Take(), (Entries{"pump, 0 touches left"}));
  EXPECT_EQ(rig.world.clock().frameCount, 0u);
}

// Plays a clip on its first Update, as the game's sounds do.
class Jingle : public engine::Component {
 public:
  // The channel is taken here so that it is ready by the first Update.
  void Awake() override { channel_ = world().audio().CreateChannel(); }
  void Update() override {
    if (!played_) world().audio().Play(channel_, "sounds/jingle.ogg", false, 0.5f);
    // Update runs every frame; without this flag the clip would start anew each time.
    played_ = true;
  }

 private:
  engine::AudioMixer::ChannelId channel_ = 0;
  bool played_ = false;
};

TEST(NullBackend, FeedsScriptedEventsOnTheirFrameAndKeepsWhatWasShownAndHeard) {
  engine::World world;
  engine::NullBackend backend;
  world.SetFrameSink(&backend);
  world.CreateObject("jingle").AddComponent<Jingle>();
  // Script frames count from 1, so 2 means the second RunFrame and the first one must see no
  // input.
  backend.script().Key(2, engine::Key::Left);
  backend.script().Swipe(2, {0, 0}, {0, 100}, 2, 3);

  ASSERT_TRUE(engine::RunFrame(world, backend));
  EXPECT_FALSE(world.input().GetKeyDown(engine::Key::Left));
  EXPECT_TRUE(world.input().touches().empty());
  EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime, engine::kFixedFrameSeconds);
  // The clip started in this frame's Update reached the backend after the step.
  ASSERT_EQ(backend.channels().size(), 1u);
  EXPECT_TRUE(backend.channels()[0].playing);
  EXPECT_EQ(backend.channels()[0].clip, "sounds/jingle.ogg");
  EXPECT_FLOAT_EQ(backend.channels()[0].volume, 0.5f);

  ASSERT_TRUE(engine::RunFrame(world, backend));
  EXPECT_TRUE(world.input().GetKeyDown(engine::Key::Left));
  ASSERT_EQ(world.input().touches().size(), 1u);
  EXPECT_EQ(world.input().touches()[0].phase, engine::TouchPhase::Began);
  EXPECT_EQ(world.input().touches()[0].fingerId, 3);
  ASSERT_TRUE(engine::RunFrame(world, backend));
  ASSERT_EQ(world.input().touches().size(), 1u);
  EXPECT_EQ(world.input().touches()[0].phase, engine::TouchPhase::Moved);
  // The swipe covers 100 units in two frames from frame 2, so one frame later finger 3 is halfway,
  // at 50.
  EXPECT_FLOAT_EQ(world.input().touches()[0].position.y, 50);
  EXPECT_EQ(backend.framesPresented(), 3u);
  EXPECT_EQ(backend.audioSyncs(), 3u);

  backend.Close();
  // Once closed, the backend refuses the frame before anything is stepped or shown, so both counts
  // stay at 3.
  EXPECT_FALSE(engine::RunFrame(world, backend));
  EXPECT_EQ(world.clock().frameCount, 3u);
  EXPECT_EQ(backend.framesPresented(), 3u);
}

}  // namespace
