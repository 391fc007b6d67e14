// Vectors, colours and rotations: the small value types every part of the game shares.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  friend bool operator==(Vec3, Vec3) = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Vec3i {
  int x = 0, y = 0, z = 0;
  friend Vec3i operator+(Vec3i a, Vec3i b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3i operator-(Vec3i a, Vec3i b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend bool operator==(Vec3i, Vec3i) = default;
};

struct Vec3iHash {
  std::size_t operator()(Vec3i v) const {
    return std::hash<long long>()((static_cast<long long>(v.x) * 73856093LL) ^
                                  (static_cast<long long>(v.y) * 19349663LL) ^
                                  (static_cast<long long>(v.z) * 83492791LL));
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

inline Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Rotation as a unit quaternion; the game turns things about z and the follow camera looks at
// its target, so only those constructors exist.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat AboutZ(float degrees) {
    float half = degrees * 3.14159265358979f / 360.0f;
    return {0, 0, std::sin(half), std::cos(half)};
  }
  // The rotation whose forward (+z) points along `forward` and whose up is as close to `up` as
  // the forward allows.
  static Quat LookRotation(Vec3 forward, Vec3 up);

  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Vec3 Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  // The angle about z in degrees, for drawing: sprites lie in the x-y plane.
  float AngleZ() const {
    return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * 180.0f /
           3.14159265358979f;
  }
  friend bool operator==(Quat, Quat) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  friend bool operator==(Rect, Rect) = default;
};

}  // namespace engine
