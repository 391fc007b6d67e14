#include "platform/core/event.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/journal.h"
#include "support/test_world.h"

namespace {

using engine::Event;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestWorld;

// A component owning an event, as the map controller owns OnGenerated. Its handlers count their
// calls; a handler given an action takes it once, on its first call.
struct Raiser : engine::Component {
  Event event{*this};
  std::vector<int> calls;
  std::vector<std::function<void(Raiser&)>> firstCalls;
  std::vector<Event::Subscription> subscriptions;

  void SubscribeCounter(std::function<void(Raiser&)> firstCall = {}) {
    // Handlers refer to their counter by index, not by reference, because a handler may subscribe
    // another one during a raise and the growing vectors may move their elements.
    const std::size_t slot = calls.size();
    calls.push_back(0);
    firstCalls.push_back(std::move(firstCall));
    subscriptions.push_back(event.Subscribe([this, slot] {
      ++calls[slot];
      // The action is taken out before it runs. When it raises the event again, this handler finds
      // nothing left to do, so the nesting ends after one level.
      if (auto action = std::exchange(firstCalls[slot], nullptr)) action(*this);
    }));
  }
};

TEST(Event, EveryHandlerSubscribedWhenTheRaiseBeganRunsOnceUnlessRemovedBeforeItsTurn) {
  struct Case {
    const char* what;
    std::size_t actor;  // which of the three handlers acts, on its first call
    std::function<void(Raiser&)> action;
    std::vector<int> afterFirstRaise;
    std::vector<int> afterSecondRaise;
  };
  const Case cases[] = {
      {"the first handler unsubscribes itself",
       0,
       [](Raiser& r) { r.subscriptions[0].Stop(); },
       {1, 1, 1},
       {1, 2, 2}},
      {"the first handler unsubscribes a later one",
       0,
       [](Raiser& r) { r.subscriptions[2].Stop(); },
       {1, 1, 0},
       {2, 2, 0}},
      {"the second handler unsubscribes an earlier one",
       1,
       [](Raiser& r) { r.subscriptions[0].Stop(); },
       {1, 1, 1},
       {1, 2, 2}},
      {"the second handler unsubscribes itself and the last",
       1,
       [](Raiser& r) {
         r.subscriptions[1].Stop();
         r.subscriptions[2].Stop();
       },
       {1, 1, 0},
       {2, 1, 0}},
      {"the second handler subscribes a fourth",
       1,
       [](Raiser& r) { r.SubscribeCounter(); },
       {1, 1, 1, 0},
       {2, 2, 2, 1}},
      {"the second handler raises the event again",
       1,
       [](Raiser& r) { r.event.Raise(); },
       {2, 2, 2},
       {3, 3, 3}},
      {"the second handler unsubscribes the first, then raises again",
       1,
       [](Raiser& r) {
         r.subscriptions[0].Stop();
         r.event.Raise();
       },
       {1, 2, 2},
       {1, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld test;
    Raiser& raiser = test.world.CreateObject("map").AddComponent<Raiser>();
    for (std::size_t slot = 0; slot < 3; ++slot) {
      raiser.SubscribeCounter(slot == c.actor ? c.action : nullptr);
    }
    raiser.event.Raise();
    EXPECT_EQ(raiser.calls, c.afterFirstRaise);
    raiser.event.Raise();
    EXPECT_EQ(raiser.calls, c.afterSecondRaise);
  }
}

TEST(Event, ASubscriptionStopsOnlyItsOwnHandlerAndOutlivesItsEvent) {
  TestWorld test;
  engine::GameObject& map = test.world.CreateObject("map");
  auto* event = &map.AddComponent<Raiser>().event;
  std::array<int, 2> calls{};
  Event::Subscription first = event->Subscribe([&] { ++calls[0]; });
  EXPECT_TRUE(first.IsAlive());
  first.Stop();
  first.Stop();  // a second stop does nothing
  EXPECT_FALSE(first.IsAlive());

  // The new handler may reuse the old one's slot; the old subscription does not reach it.
  Event::Subscription second = event->Subscribe([&] { ++calls[1]; });
  first.Stop();
  event->Raise();
  EXPECT_EQ(calls, (std::array<int, 2>{0, 1}));
  EXPECT_EQ(event->handlerCount(), 1u);

  test.world.DestroyNow(map);
  EXPECT_FALSE(second.IsAlive());
  second.Stop();  // the event is gone: nothing to reach, nothing touched
  EXPECT_FALSE(Event::Subscription().IsSet());
  Event::Subscription().Stop();
}

// A handler that frees the event's owner mid-raise (the map controller going with its scene, say):
// the raise walks on over a table that is still there, the later handler still runs, and the
// owner is freed once the raise, or the frame pass it runs in, is over.
TEST(Event, AHandlerThatDestroysTheOwnerNowFreesItOnceTheRaiseIsOver) {
  struct Case {
    const char* what;
    bool inUpdate;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"raised between frames",
       false,
       {"first handler", "destroyed", "second handler", "OnDisable map", "OnDestroy map",
        "raised"}},
      {"raised in an Update",
       true,
       {"Update map", "Update game", "first handler", "destroyed", "second handler", "raised",
        "OnDisable map", "OnDestroy map", "LateUpdate game"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal journal;
    TestWorld test;
    engine::GameObject& map = test.world.CreateObject("map");
    map.AddComponent<Recorder>(journal, "map");
    Raiser& raiser = map.AddComponent<Raiser>();
    const engine::Ref<engine::GameObject> mapRef(map);
    Recorder& game = test.world.CreateObject("game").AddComponent<Recorder>(journal, "game");
    test.Step();
    journal.Take();

    const Event::Subscription first = raiser.event.Subscribe([&] {
      journal.Add("first handler");
      test.world.DestroyNow(map);
      EXPECT_FALSE(mapRef.IsAlive()) << "counted as gone at once";
      journal.Add("destroyed");
    });
    const Event::Subscription second =
        raiser.event.Subscribe([&] { journal.Add("second handler"); });
    auto raise = [&] {
      raiser.event.Raise();
      journal.Add("raised");
    };
    if (c.inUpdate) {
      game.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        raise();
      };
      test.Step();
    } else {
      raise();
    }
    EXPECT_EQ(journal.Take(), c.expected);
    EXPECT_EQ(test.world.ObjectCount(), 1u);
    EXPECT_FALSE(first.IsAlive());
    second.Stop();  // the event went with its owner: nothing to reach
  }
}

}  // namespace
