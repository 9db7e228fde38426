// Baize's math: vectors, quaternions, 4x4 matrices, rectangles and colours.
//
// Conventions (the game's numbers depend on them):
// - Left-handed axes: x right, y up, z forward. Angles are in degrees.
// - Euler angles (x, y, z) are (pitch, yaw, roll), applied as yaw, then pitch, then roll:
//   q = qYaw * qPitch * qRoll. Positive pitch tilts the forward axis down.
// - Quaternions and matrices use the ordinary formulas on numbers; the handedness only
//   changes how the results are read (rotating +z by +90 about +x gives -y).
// - Mat4 is stored column-major (GL order); m(row, col) reads an element.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float sqrLength() const { return x * x + y * y; }
  Vec2 normalized() const { float l = length(); return l > kEpsilon ? *this / l : Vec2{}; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrLength() const { return x * x + y * y + z * z; }
  Vec3 normalized() const { float l = length(); return l > 1e-5f ? *this / l : Vec3{}; }

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Unsigned angle in degrees, 0 to 180; 0 when either vector is (near) zero.
float angleBetween(Vec3 from, Vec3 to);
// Mirror v about the plane with normal n (n need not be unit length).
Vec3 reflect(Vec3 v, Vec3 n);
Vec3 lerp(Vec3 a, Vec3 b, float t);  // t clamped to 0..1

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: position of the lower-left corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const Rect&) const = default;
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat angleAxis(float degrees, Vec3 axis);
  // Euler angles in degrees (pitch, yaw, roll) = (x, y, z); q = qYaw * qPitch * qRoll.
  static Quat euler(float pitch, float yaw, float roll);
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // Shortest rotation taking `from` onto `to`.
  static Quat fromToRotation(Vec3 from, Vec3 to);

  // Euler angles of this rotation, each in [0, 360).
  Vec3 eulerAngles() const;
  Quat normalized() const;
  Quat inverse() const { return {-x, -y, -z, w}; }  // for unit quaternions
  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;  // rotate v
};
float angleBetween(Quat a, Quat b);  // degrees, 0..180

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major

  float operator()(int row, int col) const { return m[col * 4 + row]; }
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  bool operator==(const Mat4&) const = default;

  static Mat4 identity() { return Mat4{}; }
  static Mat4 translation(Vec3 t);
  static Mat4 rotation(Quat q);
  static Mat4 scaling(Vec3 s);
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // GL-convention projections (right-handed eye space looking down -z, clip z in [-1, 1]).
  static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 transformPoint(Vec3 p) const;      // w = 1, divided by the resulting w
  Vec3 transformDirection(Vec3 d) const;  // w = 0
  Mat4 inverse() const;                   // general 4x4 inverse; identity when singular
  Mat4 transposed() const;
};

// Element-wise interpolation of two matrices, t clamped to 0..1.
Mat4 matrixLerp(const Mat4& from, const Mat4& to, float t);

// ---- scalar helpers ---------------------------------------------------------------------

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// lerp(a, b, t) = a + (b - a) * t with t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// repeat(t, m) = t - floor(t / m) * m, clamped to 0..m.
float repeat(float t, float length);
// Triangle wave from 0 up to length and back, period 2 * length.
float pingPong(float t, float length);
// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float deltaAngle(float current, float target);
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Damped follow of a value toward a target with smoothing time `smoothTime` (raised to at
// least 0.0001), a velocity kept by the caller and time step `dt`; unlimited speed. The
// result never passes the target: if it would, it is the target and the velocity is zero.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// The same on angles in degrees: the target is first moved to current + deltaAngle, so the
// follow takes the short way round. The result is not wrapped.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
// The same on each component of a vector with one velocity per component; the overshoot
// test is made once on the whole vector.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

}  // namespace engine
