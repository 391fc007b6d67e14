// Story chapters: which chapter is due when play is pressed, and the "Story" scene's controller
// that shows it and marks it viewed when the player goes on.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class SpriteAnimator;
class World;
}  // namespace engine

namespace rabbit {

class StoryController : public engine::Component {
 public:
  static constexpr const char* PrefChapterViewed = "ChapterViewed";
  static constexpr const char* PrefChapterViewing = "ChapterViewing";
  // Chapters follow the best score in bands of ten, up to this best.
  static constexpr int kLastStoryBest = 50;

  const std::string parameterChapter = "Chapter";
  int chapterCurrent = 0;
  engine::Ref<engine::SpriteAnimator> animator;

  // True when a chapter is due; it is written down under "ChapterViewing" for the "Story" scene.
  static bool IsStoryTime(engine::World& world);

  void Awake() override;
  void OnSkip();
};

}  // namespace rabbit
