// The game's three scenes in a test world, opened on "Home" as the app opens them, with taps on
// the controls a player would press.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/ui/ui_element.h"
#include "scenes/scene_table.h"
#include "support/test_world.h"

namespace testing_support {

class FlowRun {
 public:
  // `best` and `viewed` are written first, as earlier runs of the game would have.
  explicit FlowRun(std::optional<int> best = std::nullopt,
                   std::optional<int> viewed = std::nullopt) {
    if (best) tw.preferences->SetInt("best", *best);
    if (viewed) tw.preferences->SetInt("ChapterViewed", *viewed);
    tw.preferences->Flush();
    rabbit::OpenGameScenes(tw.world);
    tw.Step();
  }

  const std::string& scene() const { return tw.world.activeSceneName(); }

  // A finger down and up on the middle of the named control in the coming frame.
  void Tap(const std::string& control) {
    const engine::GameObject* object = tw.world.Find(control);
    ASSERT_NE(object, nullptr) << control;
    const auto* area = object->GetComponent<engine::UIElement>();
    ASSERT_NE(area, nullptr) << control;
    const engine::Rect rect = area->screenRect();
    const engine::Vec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
    tw.input.Touch(tw.nextFrame(), {3, engine::TouchPhase::Began, middle});
    tw.input.Touch(tw.nextFrame(), {3, engine::TouchPhase::Ended, middle});
  }

  // Steps until the named scene is open; false when it takes longer than `seconds`.
  bool StepUntilScene(const std::string& name, double seconds = 10) {
    return tw.StepUntil([&] { return scene() == name; }, static_cast<int>(seconds * 60));
  }

  int StoredInt(const char* key) const { return tw.preferences->GetInt(key, 0); }

  TestWorld tw;
};

}  // namespace testing_support
