// The audio controller on the null backend: the stored switch, music by scene, the fade, the
// effects channel, the step sounds, a second controller, and the sound button.
#include "game/audio_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/toggle_sound_script.h"
#include "platform/core/game_object.h"
#include "platform/storage/preferences.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "scenes/audio_controller_object.h"
#include "support/test_world.h"

namespace {

using engine::AudioChannel;
using engine::Vec3i;
using rabbit::AudioController;
using testing_support::TestWorld;

const std::string kHome = "sounds/music_home.ogg";
const std::string kStory = "sounds/music_story.ogg";

// Tests reach the controller through the static Instance rather than through a scene object,
// because it outlives the scene that built it.
class AudioControllerTest : public ::testing::Test {
 protected:
  AudioControllerTest() {
    // "Home" is the first scene and brings the controller each time it opens, as the game's does.
    scene.world.RegisterScene("Home",
                              [](engine::World& world) { rabbit::BuildAudioController(world); });
    // These two build nothing, so a controller found after moving here is the one "Home" made
    // earlier.
    scene.world.RegisterScene("Game", [](engine::World&) {});
    scene.world.RegisterScene("Story", [](engine::World&) {});
  }

  // Starts the game at "Home" with the given stored switch; nullopt leaves the key unset. The
  // value has to be written before the scene loads, since the controller reads it only as it
  // starts.
  void Open(std::optional<int> storedSound = std::nullopt) {
    if (storedSound) scene.preferences->SetInt("sound", *storedSound);
    scene.world.LoadScene("Home");
    scene.Step();
    ASSERT_TRUE(AudioController::Instance.IsAlive());
  }

  void GoTo(const char* name) {
    scene.world.LoadScene(name);
    scene.Step();
  }

  // Valid only while a controller is alive, so call Open first. The same holds for music() and
  // effect().
  AudioController& audio() { return *AudioController::Instance.Get(); }
  const AudioChannel& music() { return *audio().audioMusic.Get()->channelState(); }
  // The effects source may have no channel until something has played on it, so call this only
  // after a PlaySound has gone through.
  const AudioChannel& effect() { return *audio().audioSound.Get()->channelState(); }

  TestWorld scene;
};

TEST_F(AudioControllerTest, TheStoredSwitchIsReadOnceAndOnlyOneMeansOn) {
  struct Case {
    std::optional<int> stored;
    bool on;
    const char* line;
  };
  const Case cases[] = {{std::nullopt, true, "AudioController isEnabled: True"},
                        {1, true, "AudioController isEnabled: True"},
                        {0, false, "AudioController isEnabled: False"},
                        {2, false, "AudioController isEnabled: False"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(c.stored ? " stored " + std::to_string(*c.stored) : ""));
    // Each case needs a controller that starts afresh. The fixture's own world never opens "Home"
    // in this test, so Instance belongs to this one.
    TestWorld fresh;
    fresh.world.RegisterScene("Home", [](engine::World& w) { rabbit::BuildAudioController(w); });
    if (c.stored) fresh.preferences->SetInt("sound", *c.stored);
    fresh.world.LoadScene("Home");
    fresh.Step();
    AudioController& audio = *AudioController::Instance.Get();
    EXPECT_EQ(audio.isEnabled, c.on);
    // Comparing the whole list also proves that the line is logged exactly once.
    EXPECT_EQ(fresh.log.LinesStartingWith("AudioController"), std::vector<std::string>{c.line});
    // The home music is set either way, and plays only when sound is on.
    const AudioChannel& music = *audio.audioMusic.Get()->channelState();
    EXPECT_EQ(music.clip, kHome);
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.playing, c.on);
    EXPECT_EQ(music.volume, 1);
  }
}

TEST_F(AudioControllerTest, EachUnitMoveHasItsStepAndAnythingElseIsSilent) {
  Open();
  struct Case {
    Vec3i direction;
    const char* clip;  // null: nothing plays
  };
  // Only the four exact unit vectors have a clip. A diagonal such as 1,1,0 does not fall back to
  // one of its axes, and a z part, as in 0,1,1, rules out the step up.
  const Case cases[] = {{{0, 1, 0}, "sounds/step_up.ogg"},
                        {{0, -1, 0}, "sounds/step_down.ogg"},
                        {{-1, 0, 0}, "sounds/step_left.ogg"},
                        {{1, 0, 0}, "sounds/step_right.ogg"},
                        {{0, 0, 0}, nullptr},
                        {{1, 1, 0}, nullptr},
                        {{0, 1, 1}, nullptr}};
  EXPECT_EQ(audio().moveToSounds().size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + "," +
                 std::to_string(c.direction.z));
    // Silences the previous case's step; otherwise it could still be playing when a direction
    // without a clip is checked.
    audio().audioSound.Get()->Stop();
    audio().PlayMoveSound(c.direction);
    const AudioChannel* state = audio().audioSound.Get()->channelState();
    if (c.clip) {
      ASSERT_NE(state, nullptr);
      EXPECT_TRUE(state->playing);
      EXPECT_EQ(state->clip, c.clip);
      EXPECT_FALSE(state->loop);
    } else {
      // No channel at all counts as silence too.
      EXPECT_TRUE(!state || !state->playing);
    }
  }
}

TEST_F(AudioControllerTest, ANewEffectCutsTheOneThatPlaysAndNoneSoundWhileOff) {
  Open();
  audio().PlaySound(audio().winOrLoose, false);
  const std::uint32_t first = effect().playCount;
  scene.Step();
  audio().PlaySound(audio().waterSplash, false);
  EXPECT_EQ(effect().clip, "sounds/water_splash.ogg");
  EXPECT_TRUE(effect().playing);
  // One more play on the same channel: the splash replaced the sting rather than sounding beside
  // it.
  EXPECT_EQ(effect().playCount, first + 1);

  audio().ToggleSound(false);
  audio().PlaySound(audio().win, false);
  audio().PlayMoveSound({0, 1, 0});
  EXPECT_FALSE(effect().playing);
  // The clip is still the splash, so the calls made while off did not even swap it.
  EXPECT_EQ(effect().clip, "sounds/water_splash.ogg");
}

TEST_F(AudioControllerTest, TheSwitchIsStoredAtOnceAndStopsEverything) {
  Open();
  audio().PlaySound(audio().win, true);
  // Drops the start-up line, so the exact comparison below sees only what the toggle logs.
  scene.log.Clear();
  audio().ToggleSound(false);
  EXPECT_FALSE(music().playing);
  EXPECT_FALSE(effect().playing);
  EXPECT_EQ(scene.log.lines(),
            std::vector<std::string>{"AudioController.ToggleSound() enabled: False"});
  // Flushed: a new run reads it back without any later save.
  scene.ReopenPreferences();
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(scene.preferences->GetInt("sound", -1), 0);

  audio().ToggleSound(true);
  EXPECT_EQ(scene.log.lines().back(), "AudioController.ToggleSound() enabled: True");
  scene.ReopenPreferences();
  EXPECT_EQ(scene.preferences->GetInt("sound", -1), 1);
}

TEST_F(AudioControllerTest, SwitchingOnRestartsTheHomeMusicOnlyAtHome) {
  // With sound off the home clip is already set but idle, so the switch has something to start.
  Open(0);
  ASSERT_FALSE(music().playing);
  const std::uint32_t before = music().playCount;
  audio().ToggleSound(true);
  EXPECT_TRUE(music().playing);
  EXPECT_EQ(music().clip, kHome);
  EXPECT_GT(music().playCount, before);  // from its beginning

  GoTo("Story");
  audio().PlayMusicStory();
  audio().ToggleSound(false);
  audio().ToggleSound(true);
  // Away from "Home", switching on leaves the music stopped with its clip still in place.
  EXPECT_FALSE(music().playing);
  EXPECT_EQ(music().clip, kStory);
  // The next scene's music starts it again.
  GoTo("Home");
  audio().PlayMusicHome();
  EXPECT_TRUE(music().playing);
  EXPECT_EQ(music().clip, kHome);
}

TEST_F(AudioControllerTest, TheFadeLowersTheMusicFrameByFrameForASecondThenStopsIt) {
  Open();
  audio().StopMusic();
  EXPECT_TRUE(audio().isFadingOut());
  float last = music().volume;
  // StopMusic only begins the fade; the volume first drops on the next step.
  EXPECT_EQ(last, 1);
  int frames = 0;
  // The limit of 120 frames, twice the expected length, ends the loop if the fade never does.
  while (audio().isFadingOut() && frames < 120) {
    scene.Step();
    ++frames;
    // The step that ends the fade also stops the music and puts the volume back to 1, so the
    // falling-volume checks must not run on it.
    if (!audio().isFadingOut()) break;
    EXPECT_LT(music().volume, last);
    // The fall is linear: after 15 frames of a sixtieth of a second the volume is about 0.75.
    EXPECT_NEAR(music().volume, 1 - frames * testing_support::kFrame, 1e-4);
    EXPECT_TRUE(music().playing);
    last = music().volume;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_FALSE(music().playing);
  // Full volume is restored for whatever plays next.
  EXPECT_EQ(music().volume, 1);
}

TEST_F(AudioControllerTest, AStopDuringTheFadeIsIgnoredAndNewMusicIsCutWhenItEnds) {
  Open();
  audio().StopMusic();
  scene.StepSeconds(0.5);
  audio().StopMusic();  // ignored: the first fade goes on and ends on time
  audio().PlayMusicStory();
  EXPECT_TRUE(music().playing);
  EXPECT_EQ(music().clip, kStory);
  EXPECT_NEAR(music().volume, 0.5f, 0.02f);  // at the fading volume
  // The two halves make up the first fade's second. Had the second stop restarted the fade, it
  // would be only half done here.
  scene.StepSeconds(0.5);
  EXPECT_FALSE(audio().isFadingOut());
  EXPECT_FALSE(music().playing);
  EXPECT_EQ(music().volume, 1);
  // Idle again: the next stop fades anew.
  audio().PlayMusicHome();
  audio().StopMusic();
  EXPECT_TRUE(audio().isFadingOut());
}

TEST_F(AudioControllerTest, ASecondControllerRemovesItselfAndTheFirstPlaysOn) {
  Open();
  AudioController* first = AudioController::Instance.Get();
  // Play count and object count are taken before the round trip, to show that the music never
  // restarted and that the extra object is gone.
  const std::uint32_t plays = music().playCount;
  const std::size_t objects = scene.world.ObjectCount();
  scene.log.Clear();
  GoTo("Game");
  GoTo("Home");  // brings a second controller, which takes its object away at once
  scene.Step();
  EXPECT_EQ(AudioController::Instance.Get(), first);
  EXPECT_EQ(scene.world.ObjectCount(), objects);
  // A second controller that got as far as reading the switch would have logged its isEnabled
  // line.
  EXPECT_TRUE(scene.log.LinesStartingWith("AudioController").empty());
  EXPECT_EQ(music().playCount, plays);
  EXPECT_TRUE(music().playing);
}

class SoundButtonTest : public AudioControllerTest {
 protected:
  // Builds the button as the script needs it, with image and button on the same object and both
  // sprites named before the step after which the tests read the image. Call Open first if the
  // test wants a controller.
  rabbit::ToggleSoundScript& Button() {
    engine::GameObject& object = scene.world.CreateObject("ButtonSound");
    object.AddComponent<engine::UIImage>();
    button = &object.AddComponent<engine::UIButton>();
    auto& script = object.AddComponent<rabbit::ToggleSoundScript>();
    script.spriteSoundOn = "ui/sound_on";
    script.spriteSoundOff = "ui/sound_off";
    image = object.GetComponent<engine::UIImage>();
    scene.Step();
    return script;
  }

  // A full press and release, which is what flips the switch. Needs Button() to have run.
  void Release() {
    button->OnPointerDown();
    button->OnPointerUp(true);
  }

  // Both are null until Button() fills them, and they point to components of an object in the
  // scene's world, so they must not be deleted here.
  engine::UIButton* button = nullptr;
  engine::UIImage* image = nullptr;
};

TEST_F(SoundButtonTest, ShowsTheSwitchAndFlipsItWhenReleased) {
  Open(0);
  Button();
  EXPECT_EQ(image->sprite(), "ui/sound_off");
  Release();
  EXPECT_TRUE(audio().isEnabled);
  EXPECT_EQ(image->sprite(), "ui/sound_on");
  EXPECT_TRUE(music().playing);
  Release();
  EXPECT_FALSE(audio().isEnabled);
  EXPECT_EQ(image->sprite(), "ui/sound_off");
  // One line per release, in order, so a single press cannot have toggled twice.
  EXPECT_EQ(scene.log.LinesStartingWith("AudioController.ToggleSound()"),
            (std::vector<std::string>{"AudioController.ToggleSound() enabled: True",
                                      "AudioController.ToggleSound() enabled: False"}));
}

TEST_F(SoundButtonTest, WithoutAControllerItShowsOffAndDoesNothing) {
  // Goes straight to "Game", skipping Open, so no controller is ever built and audio() must not be
  // used in this test.
  scene.world.LoadScene("Game");
  scene.Step();
  Button();
  EXPECT_EQ(image->sprite(), "ui/sound_off");
  Release();
  EXPECT_EQ(image->sprite(), "ui/sound_off");
  EXPECT_TRUE(scene.log.LinesStartingWith("AudioController").empty());
}

}  // namespace
