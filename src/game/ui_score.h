// The "Game" scene's label: the stored best when the scene opens, the level being built, then
// the levels cleared.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class TweenPlayer;
class UIText;
}  // namespace engine

namespace rabbit {

class UIScore : public engine::Component {
 public:
  engine::Ref<engine::UIText> textScore;

  void Start() override;

  void SetScore(int score, bool zoomEffect);
  void SetScore(const std::string& text);

 private:
  engine::Ref<engine::TweenPlayer> zoomTween;
};

}  // namespace rabbit
