/*
 * Matches each page's visibility to the animator's current state in every Update.
 */
#include "game/chapter_pages.h"

#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"

namespace rabbit {

void ChapterPages::Update() {
  engine::SpriteAnimator* chapters = animator.Get();
  if (!chapters) return;
  for (const Page& entry : pages) {
    const bool shown = chapters->IsInState(entry.state);
    entry.page.With([shown](engine::GameObject& page) {
      // Called only on a change, so an open page isn't activated again each frame.
      if (page.activeSelf() != shown) page.SetActive(shown);
    });
  }
}

}  // namespace rabbit
