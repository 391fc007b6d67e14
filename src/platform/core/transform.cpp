/*
 * Works out world values by walking up the parent chain each time, since only local values are
 * stored. The world setters go the other way and convert their argument into the parent's space
 * before storing it. Moving a parent therefore moves its children without touching them, and
 * SetParent has to read the world pose before it switches parents.
 */
#include "platform/core/transform.h"

#include <algorithm>

namespace engine {

Vec3 Transform::TransformPoint(Vec3 local) const {
  const WorldPose pose = worldPose();
  return pose.position + pose.rotation.Rotate(Scale(pose.scale, local));
}

WorldPose Transform::worldPose() const {
  if (!parent_) return {localPosition_, localRotation_, localScale_};
  const WorldPose up = parent_->worldPose();
  return {up.position + up.rotation.Rotate(Scale(up.scale, localPosition_)),
          up.rotation * localRotation_, Scale(up.scale, localScale_)};
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. Unrotated at x 10 with
// scale 2, world 14 becomes (14 - 10) / 2 = 2.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 unrotated = rotation().Inverse().Rotate(world - position());
  Vec3 scale = lossyScale();
  // A collapsed axis maps to 0, where dividing by its zero scale would give infinity or NaN.
  auto divide = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  return {divide(unrotated.x, scale.x), divide(unrotated.y, scale.y), divide(unrotated.z, scale.z)};
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 position) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat rotation) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * rotation : rotation;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* up = parent; up; up = up->parent_) {
    if (up == this) return;  // never under one's own child
  }
  Vec3 worldPosition = position();
  Quat worldRotation = rotation();
  if (parent_) parent_->DetachChild(*this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Scale is not compensated: the local scale stays, so the size follows the new parent.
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
