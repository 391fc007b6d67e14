// SDL events pushed into the queue reach the game's input as keys, text and touches in frame
// pixels with the origin bottom-left; closing the window ends the loop and hiding it pauses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/input/input.h"
#include "sdl/sdl_test_world.h"

namespace {

using engine::Key;
using engine::Touch;
using engine::TouchPhase;
using sdl_testing::SdlTestWorld;

// A key added to the mapping belongs here too: the test that no other key fires checks only the
// keys in this list.
constexpr Key kAllKeys[] = {Key::Up,    Key::Down,   Key::Left,      Key::Right,
                            Key::Enter, Key::Escape, Key::Backspace, Key::Space};

// SDL_PushEvent copies the event into the queue, so a local one is enough in these helpers. The
// repeat flag marks the events a held key sends after its first press.
void PushKey(SDL_Keycode code, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = code;
  event.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&event);
}

// The which argument names the mouse. SDL_TOUCH_MOUSEID there marks a mouse event that SDL made
// from a finger.
void PushMouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

void PushMouseMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y downwards, so tests
// pass fractions here and expect pixels.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  SDL_PushEvent(&event);
}

void PushWindowEvent(SDL_Window* window, Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  // The event must carry the id of the window it concerns, as real window events do.
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = what;
  SDL_PushEvent(&event);
}

// The input of one pumped frame.
struct Pumped {
  engine::Input input;
  bool open = true;
};

// BeginFrame comes first so that the input holds only what this pump delivers. It is copied out,
// and a later pump does not change what the test is looking at.
Pumped Pump(SdlTestWorld& scene) {
  Pumped pumped;
  scene.world.input().BeginFrame();
  pumped.open = scene.backend.PumpEvents(scene.world);
  pumped.input = scene.world.input();
  return pumped;
}

void ExpectTouch(const Touch& touch, int fingerId, TouchPhase phase, float x, float y) {
  EXPECT_EQ(touch.fingerId, fingerId);
  EXPECT_EQ(touch.phase, phase);
  EXPECT_FLOAT_EQ(touch.position.x, x);
  EXPECT_FLOAT_EQ(touch.position.y, y);
}

TEST(SdlInput, KeysTheGameReadsArriveAsTheirKeyAndOthersAsNothing) {
  struct Case {
    SDL_Keycode code;
    std::vector<Key> expected;
  };
  const Case cases[] = {
      {SDLK_UP, {Key::Up}},
      {SDLK_DOWN, {Key::Down}},
      {SDLK_LEFT, {Key::Left}},
      {SDLK_RIGHT, {Key::Right}},
      {SDLK_RETURN, {Key::Enter}},
      {SDLK_KP_ENTER, {Key::Enter}},
      {SDLK_ESCAPE, {Key::Escape}},
      {SDLK_AC_BACK, {Key::Escape}},
      {SDLK_BACKSPACE, {Key::Backspace}},
      {SDLK_SPACE, {Key::Space}},
      {SDLK_a, {}},
  };
  SdlTestWorld scene;
  // On a phone the back key comes to the game instead of closing it.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON), "1");
  // Empties the queue of anything left from opening the window, so that the pushes below are
  // judged alone.
  Pump(scene);
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code));
    PushKey(c.code);
    const Pumped pumped = Pump(scene);
    for (Key key : kAllKeys) {
      // An empty list means that no key may fire. The emptiness test must come first, since
      // front() on an empty vector is undefined.
      const bool wanted = !c.expected.empty() && c.expected.front() == key;
      // No key release is pushed between cases, so a press must be gone by the next frame. Enter
      // and Escape each arrive twice running, from different key codes, and must count both times.
      EXPECT_EQ(pumped.input.GetKeyDown(key), wanted) << static_cast<int>(key);
    }
  }
}

TEST(SdlInput, AHeldArrowDoesNotRepeatButAHeldBackspaceKeepsErasing) {
  SdlTestWorld scene;
  Pump(scene);
  PushKey(SDLK_LEFT, true);
  PushKey(SDLK_BACKSPACE, true);
  const Pumped pumped = Pump(scene);
  EXPECT_FALSE(pumped.input.GetKeyDown(Key::Left));
  EXPECT_TRUE(pumped.input.GetKeyDown(Key::Backspace));
}

TEST(SdlInput, TypedTextIsAddedAsWritten) {
  SdlTestWorld scene;
  Pump(scene);
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The name takes four bytes in UTF-8 plus the terminator, well within SDL's fixed text buffer.
  // The event can be refilled for the second push because the queue has its own copy.
  std::strcpy(event.text.text, "Zoë");
  SDL_PushEvent(&event);
  std::strcpy(event.text.text, "!");
  SDL_PushEvent(&event);
  // Both events fall in one frame, so the second must be appended to the first.
  EXPECT_EQ(Pump(scene).input.typedText(), "Zoë!");
}

TEST(SdlInput, ALeftClickIsATouchOfFingerZeroWithTheOriginBottomLeft) {
  SdlTestWorld scene;
  Pump(scene);
  PushMouseMotion(50, 50);  // not held: no touch
  PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
  PushMouseMotion(105, 195);
  PushMouseButton(SDL_MOUSEBUTTONUP, 110, 190);
  PushMouseMotion(120, 180);  // released: no touch
  const Pumped pumped = Pump(scene);

  const auto& touches = pumped.input.touches();
  // The press, the move and the release all arrive in one frame and stay three separate touches in
  // the order of the events. The moves before and after the hold add none.
  ASSERT_EQ(touches.size(), 3u);
  ExpectTouch(touches[0], 0, TouchPhase::Began, 100, 844 - 200);
  ExpectTouch(touches[1], 0, TouchPhase::Moved, 105, 844 - 195);
  ExpectTouch(touches[2], 0, TouchPhase::Ended, 110, 844 - 190);
}

// A finger already arrives as a finger event. Taking the mouse event made from it as well would
// count the same contact twice.
TEST(SdlInput, OtherButtonsAndMouseEventsMadeByFingersAreNotTouches) {
  SdlTestWorld scene;
  Pump(scene);
  PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT);
  PushMouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_RIGHT);
  PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  PushMouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  EXPECT_TRUE(Pump(scene).input.touches().empty());
}

TEST(SdlInput, FingersBecomeTouchesInPixelsWithSmallIdsThatAreReused) {
  SdlTestWorld scene;
  Pump(scene);
  PushFinger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 7002, 0.5f, 0.25f);
  PushFinger(SDL_FINGERMOTION, 7001, 0.3f, 0.5f);
  PushFinger(SDL_FINGERUP, 7001, 0.3f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 7003, 1.0f, 1.0f);
  const Pumped pumped = Pump(scene);

  const auto& touches = pumped.input.touches();
  ASSERT_EQ(touches.size(), 5u);
  // Finger 7001 gets id 1 and 7002 gets id 2. Lifting 7001 frees id 1, which 7003 then takes. Ids
  // start at 1 because 0 is the mouse. Positions scale to 390 by 844 with y flipped: (0.5, 0.25)
  // becomes 195 and 0.75 * 844 = 633.
  ExpectTouch(touches[0], 1, TouchPhase::Began, 97.5f, 422);
  ExpectTouch(touches[1], 2, TouchPhase::Began, 195, 633);
  ExpectTouch(touches[2], 1, TouchPhase::Moved, 117, 422);
  ExpectTouch(touches[3], 1, TouchPhase::Ended, 117, 422);
  ExpectTouch(touches[4], 1, TouchPhase::Began, 390, 0);
}

TEST(SdlInput, ClosingTheWindowEndsTheLoop) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit event" : "window close");
    SdlTestWorld scene;
    EXPECT_TRUE(Pump(scene).open);
    if (quit) {
      SDL_Event event{};
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    } else {
      PushWindowEvent(scene.backend.window(), SDL_WINDOWEVENT_CLOSE);
    }
    EXPECT_FALSE(Pump(scene).open);
    // Nothing new is pushed before this second pump, so the closed state must last beyond the
    // frame that brought the event.
    EXPECT_FALSE(Pump(scene).open);
  }
}

TEST(SdlInput, GameTimeStopsWhileTheWindowIsOutOfReachAndRunsOnAfter) {
  struct Case {
    const char* name;
    Uint8 away;
    Uint8 back;
  };
  const Case cases[] = {
      {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlTestWorld scene;
    scene.Step();
    PushWindowEvent(scene.backend.window(), c.away);
    scene.Step();
    EXPECT_EQ(scene.world.clock().timeScale, 0);
    // Taken after the frame that handled the event, so the ten further frames must leave the clock
    // exactly here.
    const double pausedAt = scene.world.clock().time;
    scene.Step(10);
    EXPECT_EQ(scene.world.clock().time, pausedAt);

    PushWindowEvent(scene.backend.window(), c.back);
    scene.Step();
    EXPECT_EQ(scene.world.clock().timeScale, 1);
    EXPECT_GT(scene.world.clock().time, pausedAt);
  }
}

TEST(SdlInput, LosingFocusMidSwipeCancelsTheHeldTouch) {
  SdlTestWorld scene;
  Pump(scene);
  PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
  // Pumped on its own so that the press belongs to an earlier frame, and the cancel is the only
  // touch in the next one.
  Pump(scene);
  PushWindowEvent(scene.backend.window(), SDL_WINDOWEVENT_FOCUS_LOST);
  // The button was never released, yet this move must add no touch: the cancel has ended the hold,
  // and it reports the last position before it, 100 and 844 - 200 = 644.
  PushMouseMotion(150, 200);
  const Pumped pumped = Pump(scene);
  ASSERT_EQ(pumped.input.touches().size(), 1u);
  ExpectTouch(pumped.input.touches()[0], 0, TouchPhase::Canceled, 100, 644);
}

}  // namespace
