// The game's data files (animators and tween clips) by name, each read once and shared.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class AnimatorController;
class TweenClip;

class DataAssets {
 public:
  // The data folder: data/animations/<name>.json and data/animations/tweens/<name>.json.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }

  // Null (logged once by the loader) when the file is missing or malformed.
  std::shared_ptr<const AnimatorController> Animator(const std::string& name);
  std::shared_ptr<const TweenClip> Tween(const std::string& name);

 private:
  std::string folder_ = "data";
  std::map<std::string, std::shared_ptr<const AnimatorController>> animators_;
  std::map<std::string, std::shared_ptr<const TweenClip>> tweens_;
};

}  // namespace engine
