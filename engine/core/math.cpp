/*
 * Implements the vector, quaternion, matrix and smoothing arithmetic. Angles go in and come out in
 * degrees and are turned to radians only around the trigonometric calls. Quaternion and matrix
 * products both act on column vectors, so the right-hand factor applies first, and the Euler
 * conversions depend on that order. Degenerate input such as a zero-length quaternion or a
 * singular matrix gets a fixed fallback result instead of a division by almost zero. The smoothing
 * functions keep their state in a velocity that the caller holds between calls.
 */
#include "engine/core/math.h"

#include "engine/core/stable_math.h"

namespace engine {

float angleBetween(Vec3 from, Vec3 to) {
  // A vector with almost no length has no direction, so the angle counts as 0. Otherwise the
  // result is unsigned, 0 to 180.
  if (from.sqrLength() < 1e-15f || to.sqrLength() < 1e-15f) return 0.0f;
  // atan2 of the sine and cosine parts keeps small angles: an acos of the normalised dot
  // product rounds everything under about 0.03 degrees to 0.
  return stableAtan2(cross(from, to).length(), dot(from, to)) * kRad2Deg;
}

Vec3 reflect(Vec3 v, Vec3 n) {
  float nn = dot(n, n);
  if (nn < 1e-12f) return v;
  // Dividing by nn means the normal need not be unit length: v (1,-1,0) and n (0,2,0) give nn 4
  // and factor -1, so the result is (1,1,0).
  return v - n * (2.0f * dot(v, n) / nn);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  return a + (b - a) * t;
}

// ---- quaternions --------------------------------------------------------------------------

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 a = axis.normalized();
  // A quaternion holds half the angle because rotating a vector applies it on both sides: 90
  // degrees about up gives y and w of about 0.707.
  float h = degrees * kDeg2Rad * 0.5f;
  float s = stableSin(h);
  return {a.x * s, a.y * s, a.z * s, stableCos(h)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
  Quat qy = angleAxis(yaw, Vec3::up());
  Quat qx = angleAxis(pitch, Vec3::right());
  Quat qz = angleAxis(roll, Vec3::forward());
  // Roll applies first, then pitch, then yaw. eulerAngles takes apart exactly this order, so the
  // two must change together.
  return (qy * qx * qz).normalized();
}

// Expects three perpendicular unit vectors. The branches pick a component of size at least 0.5 to
// divide by, since s is four times that component; a half turn about up has trace -1, takes the
// m11 branch with s = 4 and gives y = 1.
static Quat fromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
  // Rotation matrix with columns (right, up, fwd) to quaternion.
  float m00 = right.x, m01 = up.x, m02 = fwd.x;
  float m10 = right.y, m11 = up.y, m12 = fwd.y;
  float m20 = right.z, m21 = up.z, m22 = fwd.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return q.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  // A unit vector has squared length 1, so this catches only a forward too short to normalise.
  if (f.sqrLength() < 0.5f) return identity();
  Vec3 r = cross(up, f);
  if (r.sqrLength() < 1e-10f) {
    // Forward is parallel to up: pick any perpendicular right axis.
    r = cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f);
    // The second cross product turns r back towards the chosen axis: with f straight up, the first
    // gives forward and this one gives right.
    r = cross(f, r);
  }
  r = r.normalized();
  // Up is recomputed from the other two axes, so the `up` passed in may lean; it only settles the
  // roll about forward.
  Vec3 u = cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = dot(a, b);
  // Directions within about 0.08 degrees count as equal, so turns smaller than that are lost.
  if (d > 0.999999f) return identity();
  // For opposite directions the cross product vanishes and gives no axis. Any perpendicular one
  // serves a half turn, and up replaces right when `a` lies along right.
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  // With t the angle between them, (axis * sin t, 1 + cos t) is the half-angle quaternion times
  // 2cos(t/2), so normalising finishes it without trigonometry. At 90 degrees both parts are 1 and
  // become 0.707.
  Quat q{c.x, c.y, c.z, 1.0f + d};
  return q.normalized();
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input, so -30 becomes 330 here. A tiny negative such as -0.000001
  // rounds to exactly 360 when added, and the next line turns that into 0.
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::eulerAngles() const {
  // Rotation matrix of q = qy * qx * qz. Its element (1,2) is -sin(pitch).
  Quat q = normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy);
  float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
  float m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
  // Pitch from atan2 rather than asin: asin loses most of its precision near +-90 degrees.
  float cp = std::sqrt(m10 * m10 + m11 * m11);  // |cos(pitch)|
  float pitch = stableAtan2(-m12, cp);
  float yaw, roll;
  if (cp > 5e-4f) {
    // Both arguments carry the same factor cos(pitch), which cancels in atan2 as long as it is not
    // near zero.
    yaw = stableAtan2(m02, m22);
    roll = stableAtan2(m10, m11);
  } else {
    // Looking straight up or down (within 0.03 degrees): yaw and roll turn about the same
    // axis; put it all in yaw. The float noise of the matrix would make separate angles wrong.
    yaw = stableAtan2(-m20, m00);
    roll = 0.0f;
  }
  // Pitch is between -90 and 90 before wrapping, so -30 is returned as 330.
  return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vec3 q{x, y, z};
  // This short form holds for unit quaternions only; any other length distorts the vector.
  Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

float angleBetween(Quat a, Quat b) {
  // The angle of the rotation taking a to b; atan2 keeps small angles (see above).
  Quat d = a.normalized().inverse() * b.normalized();
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // q and -q are the same rotation, so the absolute value picks the shorter way round: s 0.707
  // with w -0.707 gives 90 degrees, not 270.
  return 2.0f * stableAtan2(s, std::fabs(d.w)) * kRad2Deg;
}

// ---- matrices -----------------------------------------------------------------------------

Mat4 Mat4::translation(Vec3 t) {
  // Only the last column is written, so this needs a default Mat4 to be the identity, as do the
  // other builders.
  Mat4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  Mat4 r;
  // These products assume a unit quaternion; nothing here normalises it.
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r(0, 0) = 1 - 2 * (yy + zz);
  r(0, 1) = 2 * (xy - wz);
  r(0, 2) = 2 * (xz + wy);
  r(1, 0) = 2 * (xy + wz);
  r(1, 1) = 1 - 2 * (xx + zz);
  r(1, 2) = 2 * (yz - wx);
  r(2, 0) = 2 * (xz - wy);
  r(2, 1) = 2 * (yz + wx);
  r(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotation(q);
  // Scaling the columns equals multiplying by a scale matrix on the right, so points are scaled,
  // then rotated, then moved.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  r(0, 0) = t / aspect;
  r(1, 1) = t;
  // The camera looks down -z, and depth maps to -1 at the near plane and 1 at the far one. With n
  // 1 and f 3 this row is (-2, -3): z -3 gives 3, divided by w 3 is 1. Equal planes would divide
  // by zero.
  r(2, 2) = -(f + n) / (f - n);
  r(2, 3) = -2.0f * f * n / (f - n);
  r(3, 2) = -1.0f;
  r(3, 3) = 0.0f;
  return r;
}

Mat4 Mat4::ortho(float l, float rgt, float b, float t, float n, float f) {
  Mat4 r;
  r(0, 0) = 2.0f / (rgt - l);
  r(1, 1) = 2.0f / (t - b);
  r(2, 2) = -2.0f / (f - n);
  r(0, 3) = -(rgt + l) / (rgt - l);
  r(1, 3) = -(t + b) / (t - b);
  r(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
      r(rr, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  const Mat4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  Vec4 r = (*this) * Vec4{p.x, p.y, p.z, 1.0f};
  // Projection matrices need the divide by w. A w of almost zero is left undivided, so the result
  // stays finite but is not a projected point.
  if (std::fabs(r.w) > 1e-12f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
  return {r.x, r.y, r.z};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
  // With w 0 the translation drops out, while any scale still changes the length.
  Vec4 r = (*this) * Vec4{d.x, d.y, d.z, 0.0f};
  return {r.x, r.y, r.z};
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
  return r;
}

Mat4 Mat4::inverse() const {
  // Builds the transposed cofactors, then divides by the determinant. The index pattern is right
  // for row or column storage alike, since inverting and transposing can be swapped.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix yields the default Mat4. The limit is absolute, so a uniform scale of
  // 0.0000001, with determinant 1e-21, counts as singular too.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
  return r;
}

Mat4 matrixLerp(const Mat4& from, const Mat4& to, float t) {
  t = clamp01(t);
  Mat4 r;
  // Elements blend independently, so a midpoint between two rotations is generally not a rotation.
  for (int i = 0; i < 16; ++i) r.m[i] = from.m[i] + (to.m[i] - from.m[i]) * t;
  return r;
}

// ---- scalar helpers -----------------------------------------------------------------------

float repeat(float t, float length) {
  // floor rounds down for negatives too, so -30 with length 360 gives 330. The clamp catches
  // rounding at either end; length must not be 0.
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  // Folds the doubled range back: t 5 with length 3 stays 5 in 0..6, then 3 - |5 - 3| gives 1.
  return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // Takes the shorter way: from 10 to 350 is 340, so -20. Exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // k approximates exp(-x) for a critically damped spring. It stays between 0 and 1 for any x from
  // 0 up, so a long frame cannot blow the motion up.
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * k;
  float result = target + (change + temp) * k;
  // Never pass the target.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    // Velocity left over here would carry the next call past the target again.
    velocity = 0.0f;
  }
  return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // Moves the target to the nearest equivalent angle: 350 towards 10 aims at 370. The result is
  // not wrapped, so it can leave 0..360.
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, dt);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * k;
  Vec3 result = target + (change + temp) * k;
  // The dot product stands in for the scalar sign test: it is positive once the result lies beyond
  // the target along the line from current. Sideways motion from the velocity does not trigger the
  // stop.
  if (dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = Vec3::zero();
  }
  return result;
}

}  // namespace engine
