/*
 * Checks how touches become presses, releases and clicks on buttons, and which element takes a
 * touch where several overlap. The fixture builds a world with an EventSystem, and its buttons
 * write each event into one journal. A test feeds touches through the world's input, steps a frame
 * for each, then takes the journal and compares both content and order. Positions are in reference
 * pixels, so which button lies under a touch can be worked out from the offsets.
 */
#include "platform/ui/event_system.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/frame/world_setup.h"
#include "platform/input/input.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace {

using engine::GameObject;
using engine::TouchPhase;
using engine::UIButton;
using engine::UIImage;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;

// A button that writes what happens to it into a shared journal as "<name> <event>".
struct JournaledButton {
  // Both pointers lead into the world and dangle once the button's object is destroyed.
  UIImage* image = nullptr;
  UIButton* button = nullptr;
};

class EventSystemTest : public ::testing::Test {
 protected:
  EventSystemTest() {
    // The screen is exactly twice kCentre in both directions. Changing one without the other moves
    // every touch off its target.
    engine::UseReferenceScreen(world_, {390, 844});
    world_.CreateObject("event system").AddComponent<engine::EventSystem>();
  }

  // A 100×100 button centred `offset` reference pixels from the screen's centre (195, 422).
  JournaledButton Button(const std::string& name, Vec2 offset = {0, 0},
                         GameObject* parent = nullptr) {
    // With no parent the object becomes a root. Creation order matters, since a later sibling is
    // drawn over an earlier one.
    auto& object = world_.CreateObject(name, parent);
    JournaledButton made;
    made.image = &object.AddComponent<UIImage>();
    made.image->sizeDelta = {100, 100};
    made.image->anchoredPosition = offset;
    made.button = &object.AddComponent<UIButton>();
    // The name is copied into each handler, because the handlers outlive this call.
    made.button->onPointerDown.push_back([this, name] { journal_.push_back(name + " down"); });
    made.button->onPointerUp.push_back([this, name] { journal_.push_back(name + " up"); });
    made.button->onClick.push_back([this, name] { journal_.push_back(name + " click"); });
    return made;
  }

  // Each call is a whole frame with a single touch in it. Two fingers in the same frame need the
  // input filled by hand, as the test with two fingers does.
  void Touch(TouchPhase phase, Vec2 at, int finger = 0) {
    world_.input().BeginFrame();
    world_.input().AddTouch({finger, phase, at});
    world_.Step(kFrame);
  }
  void Tap(Vec2 at) {
    Touch(TouchPhase::Began, at);
    Touch(TouchPhase::Ended, at);
  }
  // Leaves the journal empty, so each check sees only what happened since the one before.
  std::vector<std::string> TakeJournal() { return std::exchange(journal_, {}); }

  static constexpr Vec2 kCentre{195, 422};
  engine::World world_;
  std::vector<std::string> journal_;
};

using Journal = std::vector<std::string>;

TEST_F(EventSystemTest, PressAndReleaseOnAButtonClicksIt) {
  JournaledButton play = Button("play");
  Touch(TouchPhase::Began, kCentre);
  EXPECT_EQ(TakeJournal(), Journal{"play down"});
  EXPECT_TRUE(play.button->isPressed());

  // A shift of 20 stays within the button's half width of 50. The move writes nothing to the
  // journal and does not cost the click.
  Touch(TouchPhase::Moved, {kCentre.x + 20, kCentre.y});
  Touch(TouchPhase::Ended, {kCentre.x + 20, kCentre.y});
  EXPECT_EQ(TakeJournal(), (Journal{"play up", "play click"}));
  EXPECT_FALSE(play.button->isPressed());
}

TEST_F(EventSystemTest, OnlyALiftOverTheSameButtonClicks) {
  Button("play", {-100, 0});
  Button("retry", {100, 0});
  // The buttons span x 45..145 and 245..345, so these points, at 95 and 295, each lie on one
  // button only.
  const Vec2 onPlay{kCentre.x - 100, kCentre.y};
  const Vec2 onRetry{kCentre.x + 100, kCentre.y};

  Touch(TouchPhase::Began, onPlay);
  Touch(TouchPhase::Ended, {kCentre.x, kCentre.y + 300});  // off every button
  EXPECT_EQ(TakeJournal(), (Journal{"play down", "play up"}));

  Touch(TouchPhase::Began, onPlay);
  // The release goes to the button that was pressed. The one under the finger at the lift hears
  // nothing.
  Touch(TouchPhase::Ended, onRetry);
  EXPECT_EQ(TakeJournal(), (Journal{"play down", "play up"}));

  Touch(TouchPhase::Began, onPlay);
  // A canceled touch releases the button but does not click it, although the finger is still over
  // it.
  Touch(TouchPhase::Canceled, onPlay);
  EXPECT_EQ(TakeJournal(), (Journal{"play down", "play up"}));

  Touch(TouchPhase::Began, {kCentre.x, kCentre.y + 300});
  Touch(TouchPhase::Ended, onPlay);  // went down on nothing: nothing to click
  EXPECT_EQ(TakeJournal(), Journal{});
}

TEST_F(EventSystemTest, TheFrontOfOverlappingButtonsTakesTheTouch) {
  JournaledButton back = Button("back");
  Button("front", {30, 0});  // created later: drawn over the first
  // x is 205, inside both buttons: back spans 145..245 and front 175..275.
  Tap({kCentre.x + 10, kCentre.y});
  EXPECT_EQ(TakeJournal(), (Journal{"front down", "front up", "front click"}));

  // Draw order is the hierarchy's: a child is over its parent, but under the parent's later
  // siblings and everything beneath them.
  Button("child", {-30, 0}, &back.image->gameObject());  // spans x 115..215; front 175..275
  // x is 150, on the child and its parent but left of front's edge at 175, so this tap tests child
  // over parent alone.
  Tap({kCentre.x - 45, kCentre.y});
  EXPECT_EQ(TakeJournal(), (Journal{"child down", "child up", "child click"}));
  // x is 205, on all three. Front wins over the child because it is a later sibling of the child's
  // parent.
  Tap({kCentre.x + 10, kCentre.y});
  EXPECT_EQ(TakeJournal(), (Journal{"front down", "front up", "front click"}));
}

TEST_F(EventSystemTest, HiddenDisabledAndNonTargetElementsLetTouchesThrough) {
  Button("back");
  JournaledButton front = Button("front");
  const Journal backClicked{"back down", "back up", "back click"};

  // Each switch is turned off alone and put back before the next, so every tap tests a single
  // reason for being passed over.
  front.image->gameObject().SetActive(false);
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), backClicked) << "inactive object";
  front.image->gameObject().SetActive(true);

  front.image->raycastTarget = false;
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), backClicked) << "not a raycast target";
  front.image->raycastTarget = true;

  // It is the image that is disabled here, not the button. The image is the hit area, so without
  // it the touch falls through.
  front.image->SetEnabled(false);
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), backClicked) << "disabled hit area";
}

TEST_F(EventSystemTest, WhatIsDrawnOverAButtonKeepsTheTouchFromIt) {
  // A dialog's card over the home screen's buttons, and what the card may carry.
  Button("under");
  const Journal underClicked{"under down", "under up", "under click"};
  struct Case {
    const char* what;
    // Builds what lies over "under" at the centre; returns the objects to take away after.
    std::function<std::vector<GameObject*>()> build;
    Journal journal;
  };
  // At 300 by 300 it covers the button below completely, and it has no button of its own.
  const auto card = [this] {
    auto& image = world_.CreateObject("card").AddComponent<UIImage>();
    image.sizeDelta = {300, 300};
    return &image.gameObject();
  };
  // Text lets touches through unless told otherwise, as the case of the label alone shows.
  const auto label = [this](GameObject* parent) {
    world_.CreateObject("label", parent).AddComponent<engine::UIText>().SetText("Your name");
  };
  // An empty journal means that something on top took the touch and had no working button to give
  // it to. The events of "under" mean that nothing on top took it.
  const std::vector<Case> cases = {
      {"a bare card", [&] { return std::vector<GameObject*>{card()}; }, {}},
      {"a label on a card",
       [&] {
         GameObject* made = card();
         label(made);
         return std::vector<GameObject*>{made};
       },
       {}},
      {"a label alone",
       [&] {
         label(nullptr);
         return std::vector<GameObject*>{world_.Find("label")};
       },
       underClicked},
      {"a switched-off button",
       [&] {
         JournaledButton off = Button("off");
         // Only the button is disabled. Its image still takes the touch, so the button beneath
         // stays silent.
         off.button->SetEnabled(false);
         return std::vector<GameObject*>{&off.image->gameObject()};
       },
       {}},
      {"a button on a card",
       [&] {
         GameObject* made = card();
         Button("ok", {0, 0}, made);
         return std::vector<GameObject*>{made};
       },
       {"ok down", "ok up", "ok click"}},
      {"a picture on a button on a card",
       [&] {
         GameObject* made = card();
         JournaledButton tab = Button("tab", {0, 0}, made);
         // The picture has no button, so the touch it takes goes up to the button it lies on.
         world_.CreateObject("flag", &tab.image->gameObject()).AddComponent<UIImage>().sizeDelta = {
             40, 30};
         return std::vector<GameObject*>{made};
       },
       {"tab down", "tab up", "tab click"}},
  };
  for (const Case& c : cases) {
    const std::vector<GameObject*> made = c.build();
    Tap(kCentre);
    EXPECT_EQ(TakeJournal(), c.journal) << c.what;
    // Removed at once, children included, so the next case starts with "under" alone. The tap
    // after the loop confirms it.
    for (GameObject* object : made) world_.DestroyNow(*object);
  }
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), underClicked) << "with all of it gone";
}

TEST_F(EventSystemTest, ATouchOnAButtonsCaptionReachesTheButton) {
  JournaledButton play = Button("play");
  auto& caption =
      world_.CreateObject("caption", &play.image->gameObject()).AddComponent<engine::UIText>();
  // Makes the caption itself the element that is hit, so the press has to find its way up to the
  // parent's button.
  caption.raycastTarget = true;
  caption.SetText("Play");
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), (Journal{"play down", "play up", "play click"}));
}

TEST_F(EventSystemTest, AButtonThatIsNotInteractableSwallowsTheTouchSilently) {
  Button("back");
  JournaledButton locked = Button("locked");
  // Unlike a disabled image, the button still takes the touch. The empty journal shows both that
  // it stays silent and that "back" gets nothing.
  locked.button->interactable = false;
  Touch(TouchPhase::Began, kCentre);
  EXPECT_FALSE(locked.button->isPressed());
  Touch(TouchPhase::Ended, kCentre);
  EXPECT_EQ(TakeJournal(), Journal{});
}

TEST_F(EventSystemTest, FingersArePressedAndReleasedApart) {
  Button("left", {-100, 0});
  Button("right", {100, 0});
  // Both touches go in before the one step, so the two presses fall in the same frame.
  world_.input().BeginFrame();
  world_.input().AddTouch({1, TouchPhase::Began, {kCentre.x - 100, kCentre.y}});
  world_.input().AddTouch({2, TouchPhase::Began, {kCentre.x + 100, kCentre.y}});
  world_.Step(kFrame);
  Touch(TouchPhase::Ended, {kCentre.x + 100, kCentre.y}, 2);
  // Finger 1 pressed left and lifts over right: left is released without a click, and right gets
  // no second one. Each finger keeps its own pressed button.
  Touch(TouchPhase::Ended, {kCentre.x + 100, kCentre.y}, 1);
  EXPECT_EQ(TakeJournal(),
            (Journal{"left down", "right down", "right up", "right click", "left up"}));
}

TEST_F(EventSystemTest, AClickMayDestroyItsOwnButton) {
  JournaledButton once = Button("once");
  GameObject* object = &once.image->gameObject();
  // Put at the front, so the object is destroyed before the journal's own click handler runs. That
  // "once click" is still written shows that the remaining handlers are called all the same.
  once.button->onClick.insert(once.button->onClick.begin(),
                              [this, object] { world_.DestroyNow(*object); });
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), (Journal{"once down", "once up", "once click"}));
  EXPECT_EQ(world_.Find("once"), nullptr);
  Tap(kCentre);
  EXPECT_EQ(TakeJournal(), Journal{});
}

}  // namespace
