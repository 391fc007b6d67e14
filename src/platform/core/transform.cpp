/*
 * Works out world poses from local ones on demand and caches them. A read climbs to the root, and
 * each transform rebuilds its pose only if its local stamp, its parent or the parent's world stamp
 * has changed. World-space setters convert through the parent into local values, then call
 * Changed.
 */
#include "platform/core/transform.h"

#include <algorithm>

namespace engine {

// Scale, then rotation, then position: with scale 2, 90 degrees about z and position (5, 0, 0),
// local (1, 0, 0) lands at (5, 2, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  const WorldPose& pose = worldPose();
  return pose.position + pose.rotation.Rotate(Scale(pose.scale, local));
}

void Transform::Refresh() const {
  if (!parent_) {
    if (poseLocalStamp_ == localStamp_ && poseParent_ == nullptr) return;
    pose_ = {localPosition_, localRotation_, localScale_};
  } else {
    // Refreshes the parent before its stamp is compared; otherwise a moved grandparent would go
    // unnoticed.
    const WorldPose& up = parent_->worldPose();
    if (poseLocalStamp_ == localStamp_ && poseParent_ == parent_ &&
        poseParentStamp_ == parent_->worldStamp_) {
      return;
    }
    pose_ = {up.position + up.rotation.Rotate(Scale(up.scale, localPosition_)),
             up.rotation * localRotation_, Scale(up.scale, localScale_)};
    poseParentStamp_ = parent_->worldStamp_;
  }
  poseLocalStamp_ = localStamp_;
  poseParent_ = parent_;
  angleZKnown_ = false;
  ++worldStamp_;
}

const WorldPose& Transform::worldPose() const {
  Refresh();
  return pose_;
}

float Transform::worldAngleZ() const {
  Refresh();
  if (!angleZKnown_) {
    angleZ_ = pose_.rotation.AngleZ();
    angleZKnown_ = true;
  }
  return angleZ_;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const WorldPose& pose = worldPose();
  Vec3 unrotated = pose.rotation.Inverse().Rotate(world - pose.position);
  const Vec3 scale = pose.scale;
  // An axis scaled to zero cannot be inverted, so it yields 0 rather than infinity or NaN.
  auto divide = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  return {divide(unrotated.x, scale.x), divide(unrotated.y, scale.y), divide(unrotated.z, scale.z)};
}

Vec3 Transform::position() const {
  return worldPose().position;
}

void Transform::SetPosition(Vec3 position) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
  Changed();
}

Quat Transform::rotation() const {
  return worldPose().rotation;
}

void Transform::SetRotation(Quat rotation) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * rotation : rotation;
  Changed();
}

Vec3 Transform::lossyScale() const {
  return worldPose().scale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* up = parent; up; up = up->parent_) {
    if (up == this) return;  // never under one's own child
  }
  // Read before parent_ changes, while the old world pose can still be computed.
  Vec3 worldPosition = position();
  Quat worldRotation = rotation();
  if (parent_) parent_->DetachChild(*this);
  parent_ = parent;
  Changed();
  if (parent_) parent_->children_.push_back(this);
  // Scale is not preserved: a root object of scale 1 put under a parent of scale 2 gets world
  // scale 2.
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
}

void Transform::DetachChild(Transform& child) {
  children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  SetRotation(Quat::LookRotation(target - position(), up));
}

}  // namespace engine
