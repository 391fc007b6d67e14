/*
 * Builds a look rotation by making three perpendicular unit axes from forward and up, then
 * converting them to a quaternion.
 */
#include "platform/core/math.h"

namespace engine {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  float length = forward.Length();
  // Too short to have a direction, so the result is the identity.
  if (length < 1e-6f) return {};
  Vec3 f = forward * (1.0f / length);
  Vec3 r = Cross(up, f);
  // An up parallel to forward gives no right axis, so z stands in for it, or x directly when
  // forward lies along z. With both at +y, r is (-1, 0, 0).
  if (r.Length() < 1e-6f)
    r = Cross(Vec3{0, 0, 1}, f).Length() > 1e-6f ? Cross({0, 0, 1}, f) : Vec3{1, 0, 0};
  r = r * (1.0f / r.Length());
  Vec3 u = Cross(f, r);
  // Rotation matrix with columns r, u, f turned into a quaternion.
  float trace = r.x + u.y + f.z;
  Quat q;
  // Each branch divides by a component that is not near zero. Forward -z with up +y has trace -1,
  // takes the u.y branch with s = 4 and gives (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q;
}

}  // namespace engine
