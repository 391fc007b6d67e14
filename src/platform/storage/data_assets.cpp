/*
 * Loads animators and tween clips on first request and keeps them by name in two separate maps, so
 * later requests share one object.
 */
#include "platform/storage/data_assets.h"

#include "platform/anim/animator_controller.h"
#include "platform/time/tween_clip.h"

namespace engine {

std::shared_ptr<const AnimatorController> DataAssets::Animator(const std::string& name) {
  auto found = animators_.find(name);
  if (found != animators_.end()) return found->second;
  // A failed load is remembered too, so a missing file is reported once.
  auto loaded = AnimatorController::Load(folder_ + "/animations/" + name + ".json");
  // Entries are keyed by name alone, so changing the folder later does not reload names already
  // requested.
  animators_[name] = loaded;
  return loaded;
}

std::shared_ptr<const TweenClip> DataAssets::Tween(const std::string& name) {
  auto found = tweens_.find(name);
  if (found != tweens_.end()) return found->second;
  auto loaded = TweenClip::Load(folder_ + "/animations/tweens/" + name + ".json");
  tweens_[name] = loaded;
  return loaded;
}

}  // namespace engine
