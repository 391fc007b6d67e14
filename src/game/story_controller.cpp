/*
 * Decides whether a story chapter is due and passes the outcome between scenes through
 * preferences. IsStoryTime stores the chapter to show, or 0 for none; Awake reads it and hands it
 * to the animator; OnSkip marks it viewed and loads the game scene. IsStoryTime therefore has to
 * run before this component wakes.
 */
#include "game/story_controller.h"

#include <string>

#include "game/game_controller.h"
#include "game/level_loader.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"
#include "scenes/scene_table.h"

namespace rabbit {

namespace {

int StoredInt(engine::World& world, const char* key) {
  engine::Preferences* preferences = world.preferences();
  return preferences ? preferences->GetInt(key, 0) : 0;
}

void StoreInt(engine::World& world, const char* key, int value) {
  if (engine::Preferences* preferences = world.preferences()) preferences->SetInt(key, value);
}

}  // namespace

bool StoryController::IsStoryTime(engine::World& world) {
  const int best = StoredInt(world, GameController::PrefBest);
  if (best <= kLastStoryBest) {
    // Integer division opens a chapter every ten points: a best of 0 to 9 gives chapter 1, and 10
    // gives chapter 2. With a best of 12 and 1 viewed, chapter 2 is due.
    const int chapter = (best + 10) / 10;
    const int viewed = StoredInt(world, PrefChapterViewed);
    engine::Log::Info("chapterCurrent >  chapterViewed: " + std::to_string(chapter) + " > " +
                      std::to_string(viewed));
    if (chapter > viewed) {
      StoreInt(world, PrefChapterViewing, chapter);
      engine::Log::Info("It's story time, chapter: " + std::to_string(chapter));
      return true;
    }
  }
  StoreInt(world, PrefChapterViewing, 0);
  engine::Log::Info("No story time :( best=" + std::to_string(best));
  return false;
}

void StoryController::Awake() {
  chapterCurrent = StoredInt(world(), PrefChapterViewing);
  animator =
      engine::Ref<engine::SpriteAnimator>(gameObject().GetComponent<engine::SpriteAnimator>());
  animator.With([this](engine::SpriteAnimator& chapters) {
    chapters.SetInteger(engine::SpriteAnimator::StringToHash(parameterChapter), chapterCurrent);
  });
}

void StoryController::OnSkip() {
  // One number stands for all chapters up to it, so chapters passed over by a big jump in the best
  // score count as viewed too.
  StoreInt(world(), PrefChapterViewed, chapterCurrent);
  // Flushed at once: a chapter the player went through is never shown again, even after a crash.
  if (engine::Preferences* preferences = world().preferences()) preferences->Flush();
  LevelLoader::LoadScene(kGameSceneName);
  engine::Log::Info("StoryController Finished Story, Load Scene Game");
}

}  // namespace rabbit
