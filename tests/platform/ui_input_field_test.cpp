/*
 * Drives a text input field through a real world, one simulated frame at a time, and checks its
 * text, focus, callbacks, label and keyboard requests. The fixture owns the world, and its helpers
 * share one order: begin an input frame, add at most one kind of input, then step. Input therefore
 * reaches a field only through the step, while SetText acts on it directly. A test must tap a
 * field before typing, because text that arrives with no field focused is dropped.
 */
#include "platform/ui/ui_input_field.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/frame/world_setup.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace {

using engine::Key;
using engine::TouchPhase;
using engine::UIInputField;
using engine::UIText;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};

// Both pointers refer to components held by objects in the fixture's world, so they are good only
// while those objects exist.
struct Field {
  UIInputField* field = nullptr;
  UIText* label = nullptr;
};

class UIInputFieldTest : public ::testing::Test {
 protected:
  UIInputFieldTest() {
    engine::UseReferenceScreen(world_, {390, 844});
    world_.CreateObject("event system").AddComponent<engine::EventSystem>();
  }

  // A 300×60 field centred `offset` reference pixels from the screen's centre, its label a child.
  Field MakeField(const std::string& name, Vec2 offset = {0, 0}) {
    auto& object = world_.CreateObject(name);
    auto& frame = object.AddComponent<engine::UIImage>();
    frame.sizeDelta = {300, 60};
    frame.anchoredPosition = offset;
    Field made;
    made.field = &object.AddComponent<UIInputField>();
    // Passing the object as parent makes the label its child, which is the only link the test sets
    // up between the two; the field is never handed the label.
    made.label = &world_.CreateObject(name + " label", &object).AddComponent<UIText>();
    return made;
  }

  // A frame with nothing typed or touched.
  void Frame() {
    world_.input().BeginFrame();
    world_.Step(kFrame);
  }
  void Tap(Vec2 at) {
    // A tap takes two frames, the touch beginning in one and ending in the next, so a test sees
    // the field only after both have been stepped.
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
      world_.input().BeginFrame();
      world_.input().AddTouch({0, phase, at});
      world_.Step(kFrame);
    }
  }
  void Type(const std::string& text) {
    world_.input().BeginFrame();
    world_.input().AddText(text);
    world_.Step(kFrame);
  }
  void Press(Key key) {
    world_.input().BeginFrame();
    world_.input().PressKey(key);
    world_.Step(kFrame);
  }

  // Half of the 390 × 844 reference screen, and so the middle of a field made with no offset.
  static constexpr Vec2 kCentre{195, 422};
  engine::World world_;
};

TEST_F(UIInputFieldTest, TypingIntoAFocusedFieldAppendsAndReports) {
  Field name = MakeField("name");
  std::vector<std::string> changes;
  name.field->onValueChanged = [&](const std::string& text) { changes.push_back(text); };

  Type("ignored");  // not focused yet
  EXPECT_EQ(name.field->text(), "");
  Tap(kCentre);
  EXPECT_TRUE(name.field->isFocused());
  Type("Bun");
  Type("ny\t");  // control characters are not text
  EXPECT_EQ(name.field->text(), "Bunny");
  // One report for each frame that changed the text, not one for each letter: "Bun" arrives as a
  // single change.
  EXPECT_EQ(changes, (std::vector<std::string>{"Bun", "Bunny"}));
  // Stops the test here when the label has no run, since the next line indexes the first one.
  ASSERT_EQ(name.label->runs().size(), 1u);
  EXPECT_EQ(name.label->runs()[0], (engine::TextRun{"Bunny", kWhite}));
}

TEST_F(UIInputFieldTest, TheLimitCountsCodePointsNotBytes) {
  Field name = MakeField("name");
  name.field->characterLimit = 4;
  Tap(kCentre);
  Type("h\xC3\xA9");           // "hé": two code points, three bytes
  // Two of the four places are taken, so the emoji and "y" fill the rest and "z" is dropped; the
  // text that fits is kept rather than the whole input refused.
  Type("\xF0\x9F\x90\x87yz");  // a rabbit emoji, then two letters of which one fits
  EXPECT_EQ(name.field->text(), "h\xC3\xA9\xF0\x9F\x90\x87y");

  // The limit also cuts text set from code: five code points become four.
  name.field->SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // five é
  EXPECT_EQ(name.field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(UIInputFieldTest, BackspaceRemovesWholeCodePoints) {
  Field name = MakeField("name");
  std::vector<std::string> changes;
  name.field->onValueChanged = [&](const std::string& text) { changes.push_back(text); };
  name.field->SetText("a\xC3\xA9\xF0\x9F\x90\x87");  // "aé" and a rabbit
  EXPECT_TRUE(changes.empty()) << "setting the text is not a player's change";
  Tap(kCentre);
  // The fourth press finds the text already empty. It must leave it so and report nothing, which
  // is why four presses give three changes.
  for (const char* expected : {"a\xC3\xA9", "a", "", ""}) {
    Press(Key::Backspace);
    EXPECT_EQ(name.field->text(), expected);
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"a\xC3\xA9", "a", ""}));
}

TEST_F(UIInputFieldTest, FocusFollowsTapsAndEndsOnEnter) {
  Field first = MakeField("first", {0, 100});
  Field second = MakeField("second", {0, -100});
  std::vector<std::string> ended;
  first.field->onEndEdit = [&](const std::string& text) { ended.push_back("first " + text); };
  second.field->onEndEdit = [&](const std::string& text) { ended.push_back("second " + text); };
  const Vec2 onFirst{kCentre.x, kCentre.y + 100};
  const Vec2 onSecond{kCentre.x, kCentre.y - 100};

  Tap(onFirst);
  Type("A");
  // The field is 300 wide and reaches 150 to each side of its centre, so 100 to the right still
  // hits it.
  Tap({onFirst.x + 100, onFirst.y});  // inside again: still editing
  EXPECT_TRUE(first.field->isFocused());
  EXPECT_TRUE(ended.empty());

  Tap(onSecond);
  EXPECT_FALSE(first.field->isFocused());
  EXPECT_TRUE(second.field->isFocused());
  Type("B");

  // The fields span y 492 to 552 and 292 to 352, so a touch at 800 misses both.
  Tap({kCentre.x, 800});  // on nothing
  EXPECT_FALSE(second.field->isFocused());
  Type("lost");

  Tap(onFirst);
  Press(Key::Enter);
  EXPECT_FALSE(first.field->isFocused());
  Type("lost");
  // The second "first A" comes from focusing the field again and pressing Enter without typing: an
  // edit that changed nothing still reports its end.
  EXPECT_EQ(ended, (std::vector<std::string>{"first A", "second B", "first A"}));
  EXPECT_EQ(first.field->text(), "A");
  EXPECT_EQ(second.field->text(), "B");
}

// The backend opens a phone's keyboard over the field while it holds focus, and closes it the
// first frame no field asks.
TEST_F(UIInputFieldTest, AFocusedFieldAsksForTheKeyboardAtItsPlaceEachFrame) {
  Field name = MakeField("name", {0, 100});
  const engine::Input& input = world_.input();
  const Vec2 onField{kCentre.x, kCentre.y + 100};
  Frame();
  EXPECT_FALSE(input.textEntryRequested());

  Tap(onField);
  EXPECT_TRUE(input.textEntryRequested());
  // 300 x 60 centred 100 above the middle of 390 x 844, y up.
  EXPECT_EQ(input.textEntryRect(), (engine::Rect{45, 492, 300, 60}));
  Frame();
  EXPECT_TRUE(input.textEntryRequested()) << "asked again every frame it holds focus";
  // The same place measured from the top left at half scale: the top edge is 844 - (492 + 60) =
  // 292, which halves to 146, and x goes from 45 to 22.5.
  EXPECT_EQ(engine::TopLeftPlace(input.textEntryRect(), 844, {2, 2}),
            (engine::Rect{22.5f, 146, 150, 30}));

  Press(Key::Enter);
  EXPECT_FALSE(input.textEntryRequested());

  Tap(onField);
  name.field->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(input.textEntryRequested()) << "a hidden field lets the keyboard go";
}

TEST_F(UIInputFieldTest, AnEmptyFieldShowsItsPlaceholderGreyedAndTypedTagsStayText) {
  Field name = MakeField("name");
  name.field->placeholder = "Your name";
  Frame();
  EXPECT_EQ(name.label->runs(), (std::vector<engine::TextRun>{{"Your name", kGrey}}));

  Tap(kCentre);
  Type("<color=red>x");
  // A label that read the tag as markup would show only "x" in red; the single white run proves
  // that the typed characters are shown as they are.
  EXPECT_EQ(name.label->runs(), (std::vector<engine::TextRun>{{"<color=red>x", kWhite}}));

  // Nothing has ended the field's focus here, so the placeholder depends on the text being empty
  // and not on the field being idle.
  name.field->SetText("");
  Frame();
  EXPECT_EQ(name.label->runs(), (std::vector<engine::TextRun>{{"Your name", kGrey}}));
}

}  // namespace
