// Where a scene object stands: local position, rotation and scale under a parent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class GameObject;

// Where a transform stands in the world, all three parts found in one walk up the parents.
struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;  // lossy, as lossyScale()
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    Changed();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat rotation) {
    localRotation_ = rotation;
    Changed();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    Changed();
  }

  Vec3 position() const;
  void SetPosition(Vec3 position);
  Quat rotation() const;
  void SetRotation(Quat rotation);
  // Product of the scales up the parent chain (rotation ignored, as sprites only turn about z).
  Vec3 lossyScale() const;
  const WorldPose& worldPose() const;
  // The world rotation's turn about z, in degrees.
  float worldAngleZ() const;
  // Changes whenever where the transform stands in the world may have changed (its own pose, a
  // parent's, or its parent): what was worked out from its pose at one stamp still holds while
  // the stamp stays the same.
  std::uint64_t worldStamp() const {
    Refresh();
    return worldStamp_;
  }

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  // Re-parents; with worldPositionStays the object keeps where it stands on screen.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void LookAt(Vec3 target, Vec3 up = {0, 1, 0});

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

 private:
  friend class World;
  void DetachChild(Transform& child);
  void Changed() { ++localStamp_; }
  // Works the world pose out again when the local pose or a parent's moved since it last was:
  // a scene at rest reads its poses without walking up its parents' arithmetic every frame.
  void Refresh() const;

  GameObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  std::uint64_t localStamp_ = 1;
  mutable std::uint64_t poseLocalStamp_ = 0;   // localStamp_ when pose_ was worked out
  mutable std::uint64_t poseParentStamp_ = 0;  // the parent's worldStamp_ then
  mutable const Transform* poseParent_ = nullptr;
  mutable std::uint64_t worldStamp_ = 0;
  mutable WorldPose pose_;
  mutable float angleZ_ = 0;
  mutable bool angleZKnown_ = false;
};

}  // namespace engine
