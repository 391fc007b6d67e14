// The physics module: where in the frame it steps, the fixed step it keeps whatever the frame
// length, bodies that follow a transform moved by game code, and rest that costs nothing.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_shape.h"
#include "platform/time/routine.h"
#include "support/journal.h"
#include "support/test_world.h"

namespace {

using engine::BodyType;
using engine::GameObject;
using engine::PhysicsBody;
using engine::PhysicsShape;
using testing_support::Journal;
using testing_support::kFrame;
using testing_support::Recorder;
using testing_support::TestWorld;

GameObject& AddBox(TestWorld& tw, const char* name, BodyType type, engine::Vec3 at,
                   engine::Vec2 size) {
  GameObject& object = tw.world.CreateObject(name);
  object.transform().SetPosition(at);
  object.AddComponent<PhysicsBody>(type);
  object.AddComponent<PhysicsShape>().SetBox(size);
  return object;
}

// The step count is read twice in one frame, in Start and again in Update. Reading 0 and then 1
// pins the step between the two.
TEST(PhysicsTest, BodiesStepAfterTheStartsAndBeforeUpdateSoUpdateSeesThisFramesPose) {
  Journal journal;  // outlives the world, whose teardown still writes to it
  TestWorld tw;
  tw.world.physics().SetGravity({0, -10});
  // Set by the Start handler and read by the Update handler, which both capture it by reference.
  // Update can dereference it only because Start runs first in the frame.
  GameObject* box = nullptr;
  // A body made in a Start is stepped in the frame of that Start, before any Update.
  auto& maker = tw.world.CreateObject("Maker").AddComponent<Recorder>(journal, "maker");
  maker.onStart = [&](Recorder&) {
    box = &AddBox(tw, "Box", BodyType::Dynamic, {0, 0, 0}, {1, 1});
    journal.Add("steps " + std::to_string(tw.world.physics().stepCount()));
  };
  maker.onUpdate = [&](Recorder&) {
    journal.Add("steps " + std::to_string(tw.world.physics().stepCount()));
    // The box starts at exactly y 0, so however little one step moves it, a pose below zero shows
    // that the transform was written back before Update.
    journal.Add(box->transform().position().y < 0 ? "fallen" : "still");
  };
  tw.Step();
  EXPECT_EQ(journal.Take(),
            (std::vector<std::string>{"Awake maker", "OnEnable maker", "Start maker", "steps 0",
                                      "Update maker", "steps 1", "fallen", "LateUpdate maker"}));
}

TEST(PhysicsTest, AMoveByGameCodeTeleportsTheBodyOnTheNextStep) {
  TestWorld tw;
  GameObject& box = AddBox(tw, "Box", BodyType::Dynamic, {0, 5, 0}, {1, 1});
  // Ten steps take the box below y 5 and give it speed, so a body that ignored the move would show
  // up far from y 20.
  tw.Step(10);
  box.transform().SetPosition({3, 20, 0});
  tw.Step();
  const engine::Vec3 at = box.transform().position();
  EXPECT_NEAR(at.x, 3, 1e-4f);
  EXPECT_LT(at.y, 20);
  EXPECT_GT(at.y, 19.9f) << "it fell one step from where it was put, not from where it was";
}

// The expected count is frames × frame length × time scale × 60: thirty frames of 1/30 give 60
// steps, and sixty frames of 1/60 at half speed give 30. At 1/120 a frame is shorter than a step,
// so the remainder must carry over between frames. The counts are compared exactly, so a step lost
// to rounding fails the case.
TEST(PhysicsTest, TheStepIsFixedWhateverTheFrameLengthAndPausedTimeStepsNothing) {
  struct Case {
    const char* what;
    float frame;
    float timeScale;
    int frames;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {"sixty frames of a sixtieth", kFrame, 1, 60, 60},
      {"thirty frames of a thirtieth", 1.0f / 30, 1, 30, 60},
      {"a hundred and twenty frames of half that", 1.0f / 120, 1, 120, 60},
      {"half speed", kFrame, 0.5f, 60, 30},
      {"paused", kFrame, 0, 60, 0},
      {"a frame of a whole second is clamped", 1.0f, 1, 1, engine::PhysicsWorld::kMaxStepsPerFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so that neither the step count nor leftover time comes over
    // from the case before.
    TestWorld tw;
    tw.world.clock().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) tw.world.Step(c.frame);
    EXPECT_EQ(tw.world.physics().stepCount(), c.steps);
  }
}

TEST(PhysicsTest, ABoxDroppedOnAFloorComesToRestAsleepAndIsNoLongerWritten) {
  TestWorld tw;
  AddBox(tw, "Floor", BodyType::Static, {0, -1, 0}, {10, 1});
  GameObject& box = AddBox(tw, "Box", BodyType::Dynamic, {0, 3, 0}, {0.5f, 0.5f});
  auto* body = box.GetComponent<PhysicsBody>();
  tw.Step();
  EXPECT_TRUE(body->IsAwake());
  // The floor is in the world too, so a count of one also shows that static bodies are not counted
  // as awake.
  EXPECT_EQ(tw.world.physics().AwakeBodyCount(), 1u);
  // Five seconds cover the fall from y 3, the landing and the time a still body needs to fall
  // asleep.
  tw.StepSeconds(5);
  EXPECT_FALSE(body->IsAwake());
  EXPECT_EQ(tw.world.physics().AwakeBodyCount(), 0u);
  // Resting on the floor's top (-0.5), its centre a half side above.
  EXPECT_NEAR(box.transform().position().y, -0.25f, 0.02f);
  EXPECT_NEAR(box.transform().rotation().AngleZ(), 0, 0.5f);
}

// A pile of boxes between two walls on a floor, as the home screen's carrots lie.
struct Pile {
  // The flag is the only difference between two piles. The rest is built in the same order from
  // the same numbers, which the comparison box by box depends on.
  explicit Pile(bool skipAtRest) {
    tw.world.physics().SetSkipStepsAtRest(skipAtRest);
    AddBox(tw, "Floor", BodyType::Static, {0, -1, 0}, {6, 1});
    AddBox(tw, "Left", BodyType::Static, {-3, 4, 0}, {0.5f, 10});
    AddBox(tw, "Right", BodyType::Static, {3, 4, 0}, {0.5f, 10});
    // Four rows of ten, one row per value of i / 10. Boxes 0.4 wide stand 0.45 apart and rows 0.3
    // high stand 0.6 apart, so none overlap at the start. Each row is shifted 0.1 from the one
    // below. The last box, i = 39, is centred at x 2.15 and ends at 2.35, clear of the right
    // wall's face at 2.75.
    for (int i = 0; i < 40; ++i) {
      const float x =
          -2.2f + 0.45f * static_cast<float>(i % 10) + 0.1f * static_cast<float>(i / 10);
      boxes.push_back(&AddBox(tw, "Box", BodyType::Dynamic,
                              {x, 0.5f + 0.6f * static_cast<float>(i / 10), 0}, {0.4f, 0.3f}));
      auto* body = boxes.back()->GetComponent<PhysicsBody>();
      body->linearDamping = 0.5f;
      body->angularDamping = 0.5f;
    }
  }
  // Frames until every box sleeps, at most `most`.
  int Settle(int most) {
    // Steps at least once, even when everything already sleeps. A result equal to `most` does not
    // tell whether the pile settled, so callers check the awake count as well.
    int frames = 0;
    do {
      tw.Step();
    } while (++frames < most && tw.world.physics().AwakeBodyCount() > 0);
    return frames;
  }

  TestWorld tw;
  // Not owning: the objects belong to `tw`. Whoever destroys one must also erase its entry here,
  // in both piles alike, or the indexes no longer match.
  std::vector<GameObject*> boxes;
};

TEST(PhysicsTest, APileAtRestIsNotSteppedAndWakesAndSettlesAsIfItHadBeen) {
  struct Case {
    const char* what;
    // Run once on each pile, so it must work only through the pile it is given and do the same
    // both times.
    std::function<void(Pile&)> touch;
  };
  const Case cases[] = {
      {"a box dropped on it",
       [](Pile& pile) {
         pile.boxes.push_back(
             &AddBox(pile.tw, "Dropped", BodyType::Dynamic, {0.3f, 6, 0}, {0.4f, 0.3f}));
       }},
      {"a box moved by game code",
       [](Pile& pile) {
         // Box 35 began in the top row (35 / 10 = 3).
         pile.boxes[35]->transform().SetPosition({-1, 5, 0});
       }},
      {"a box taken away",
       [](Pile& pile) {
         // Box 3 began in the bottom row, where others may rest on it. Its pointer is dropped at
         // once, since the last loop reads every entry.
         pile.tw.world.Destroy(*pile.boxes[3]);
         pile.boxes.erase(pile.boxes.begin() + 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pile skipping(true);
    Pile stepping(false);
    const int frames = skipping.Settle(60 * 60);
    // The same number of frames in both piles shows that the flag changes nothing while bodies are
    // still moving.
    ASSERT_EQ(stepping.Settle(60 * 60), frames);
    ASSERT_EQ(skipping.tw.world.physics().AwakeBodyCount(), 0u) << "the pile never came to rest";

    // At rest the steps are counted, not run.
    const std::uint64_t simulated = skipping.tw.world.physics().simulatedStepCount();
    // Both piles get the same 120 frames, so that their total step counts stay comparable.
    skipping.tw.Step(120);
    stepping.tw.Step(120);
    EXPECT_EQ(skipping.tw.world.physics().simulatedStepCount(), simulated);
    EXPECT_EQ(skipping.tw.world.physics().stepCount(), stepping.tw.world.physics().stepCount());

    c.touch(skipping);
    c.touch(stepping);
    // One frame lets the touch reach the simulation before the awake count is read.
    skipping.tw.Step();
    EXPECT_GT(skipping.tw.world.physics().AwakeBodyCount(), 0u) << "the pile did not wake";
    stepping.tw.Step();
    EXPECT_EQ(skipping.Settle(60 * 60), stepping.Settle(60 * 60));
    EXPECT_EQ(skipping.tw.world.physics().AwakeBodyCount(), 0u);
    skipping.tw.Step(60);
    stepping.tw.Step(60);
    // The same pile, to the last bit.
    ASSERT_EQ(skipping.boxes.size(), stepping.boxes.size());
    // Positions are compared without tolerance, which holds only if both piles ran the same
    // arithmetic in the same order from the touch on.
    for (std::size_t i = 0; i < skipping.boxes.size(); ++i) {
      const engine::Vec3 a = skipping.boxes[i]->transform().position();
      const engine::Vec3 b = stepping.boxes[i]->transform().position();
      EXPECT_EQ(a.x, b.x) << "box " << i;
      EXPECT_EQ(a.y, b.y) << "box " << i;
      EXPECT_EQ(skipping.boxes[i]->transform().worldAngleZ(),
                stepping.boxes[i]->transform().worldAngleZ())
          << "box " << i;
    }
  }
}

TEST(PhysicsTest, AStaticBodyMovedByGameCodeCarriesWhatRestsOnIt) {
  TestWorld tw;
  GameObject& floor = AddBox(tw, "Floor", BodyType::Static, {0, 0, 0}, {10, 1});
  GameObject& box = AddBox(tw, "Box", BodyType::Dynamic, {0, 2, 0}, {0.5f, 0.5f});
  // The pile's floor and walls are placed after they woke, at the screen's edges.
  floor.transform().SetPosition({0, -3, 0});
  tw.StepSeconds(4);
  // The moved floor's top is at -2.5 and the box's half side is 0.25, giving -2.25. On the floor's
  // old place the box would have stopped at 0.75.
  EXPECT_NEAR(box.transform().position().y, -2.25f, 0.02f);
}

TEST(PhysicsTest, ABodyDestroyedLeavesTheSimulation) {
  TestWorld tw;
  GameObject& box = AddBox(tw, "Box", BodyType::Dynamic, {0, 0, 0}, {1, 1});
  tw.Step();
  EXPECT_EQ(tw.world.physics().BodyCount(), 1u);
  // The count is read only after another step, so the test does not require the body to be gone as
  // soon as Destroy returns.
  tw.world.Destroy(box);
  tw.Step();
  EXPECT_EQ(tw.world.physics().BodyCount(), 0u);
  // Nothing is checked after this: the further steps only have to run without the body.
  tw.Step(10);
}

TEST(PhysicsTest, AShapeWithTooFewOrTooManyPointsIsLoggedAndLeftOut) {
  // Two and nine lie just outside the accepted range of 3 to 8, one on each side.
  for (std::size_t points : {2u, 9u}) {
    TestWorld tw;
    GameObject& object = tw.world.CreateObject("Odd");
    object.AddComponent<PhysicsBody>(BodyType::Dynamic);
    std::vector<engine::Vec2> outline;
    // Spaces the points evenly on a unit circle, so that their number is the only thing wrong:
    // nine points lie 40 degrees apart.
    for (std::size_t i = 0; i < points; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(points);
      outline.push_back({std::cos(a), std::sin(a)});
    }
    object.AddComponent<PhysicsShape>().SetPolygon(outline);
    // Three steps and still a single error: the complaint is not repeated each frame.
    tw.Step(3);
    ASSERT_EQ(tw.log.errors().size(), 1u);
    EXPECT_EQ(tw.log.errors()[0], "PhysicsShape on 'Odd' needs 3 to 8 points, not " +
                                      std::to_string(points) + "; it stays without a shape");
  }
}

}  // namespace
