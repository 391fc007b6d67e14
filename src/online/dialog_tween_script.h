// How the home screen's dialogs and the leaderboard panel come and go: shown, they play their
// tween forward from the start; once that tween has been played backward to its start, the
// object is put aside.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class TweenPlayer;
}  // namespace engine

namespace rabbit {

class DialogTweenScript : public engine::Component {
 public:
  engine::Ref<engine::TweenPlayer> tween;
  // Called each time the object is shown.
  std::function<void()> onOpen;

  void OnEnable() override;
  void Update() override;
  // Plays the tween backward; the object goes once it has run out.
  void Close();

  // Shown and not on its way out.
  bool isOpen() const;
  // Rises each time any dialog opens: the latest opened is the one on top.
  std::uint64_t openOrder() const { return openOrder_; }

 private:
  static inline std::uint64_t opened_ = 0;
  std::uint64_t openOrder_ = 0;
};

}  // namespace rabbit
