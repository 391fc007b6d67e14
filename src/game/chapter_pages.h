// Shows the page of the chapter the story's animator has turned to: the animator picks the
// chapter by its "Chapter" value, this opens that chapter's page and closes the others.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class SpriteAnimator;
}  // namespace engine

namespace rabbit {

class ChapterPages : public engine::Component {
 public:
  struct Page {
    std::string state;  // the animator's state for the chapter
    engine::Ref<engine::GameObject> page;
  };

  engine::Ref<engine::SpriteAnimator> animator;
  std::vector<Page> pages;

  void Update() override;
};

}  // namespace rabbit
