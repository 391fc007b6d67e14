// The bot that plays for tools, tests and benchmarks. On the home screen it presses play after
// a short look at the pile, in a story it presses continue once the page has been read, and in
// the game
// it swipes toward the next cell of the road once the rabbit may move and has landed; on one
// chosen level it steps into the water.
#pragma once

#include "platform/core/ref.h"
#include "platform/input/input.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace rabbit {

class Autoplay {
 public:
  // How long the bot looks at the home screen before it presses play, and at the story's
  // continue button before it presses it, in game seconds: long enough to see them.
  static constexpr double kHomePause = 1.5;
  static constexpr double kStoryPause = 2.0;
  // The name the bot types when the home screen asks for one, and how long it looks at the
  // name it typed before it presses OK.
  static constexpr const char* kBotName = "Sunny Hopper";
  static constexpr double kNamePause = 1.0;

  // failAtLevel 0 plays for ever.
  explicit Autoplay(int failAtLevel = 0) : failAtLevel_(failAtLevel) {}

  // The whole way round: Home, Story and Game. Adds this frame's touches, if any, to `input`
  // (after the backend has filled it).
  void Feed(const engine::World& world, engine::Input& input);
  // The road of the "Game" scene only.
  void Feed(engine::Input& input);

 private:
  // Taps the middle of the control once it has been in view for `pause`, unless it was tapped
  // already.
  void TapOnce(const engine::World& world, engine::Component& control, double pause,
               engine::Input& input);

  // With the name dialog open: types a name, then presses OK. False when no dialog is open.
  bool AnswerNameDialog(const engine::World& world, engine::Input& input);

  int failAtLevel_;
  engine::Ref<engine::Component> tapped_;   // the last control tapped
  engine::Ref<engine::Component> waiting_;  // the control being looked at
  double waitingSince_ = 0;
};

}  // namespace rabbit
