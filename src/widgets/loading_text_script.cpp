#include "widgets/loading_text_script.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

void LoadingTextScript::Start() {
  loadingText = engine::Ref<engine::UIText>(gameObject().GetComponent<engine::UIText>());
  timer = animationInterval;
}

void LoadingTextScript::Update() {
  timer -= world().clock().deltaTime;
  if (timer > 0) return;
  loadingText.With([this](engine::UIText& text) {
    if (text.text() == ".") {
      text.SetText("..");
    } else if (text.text() == "..") {
      text.SetText("...");
    } else {
      text.SetText(loadingAnimation);
    }
  });
  // A late step is not made up for: the next one is a whole interval away.
  timer = animationInterval;
}

}  // namespace rabbit
