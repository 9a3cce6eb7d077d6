// Vector, rotation and colour types shared by every layer, and the axis
// conventions of the game world: +X right, +Y up, +Z forward. Euler angles are in
// degrees and apply Z, then X, then Y (roll, pitch, yaw), so a yaw of +90 turns
// forward (+Z) to the right (+X).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4; // r, g, b, a in 0..1

inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};

// Rotation from Euler angles in degrees (applied Z, X, Y).
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 EulerFromQuat(const Quat& q);
// Rotation that turns +Z to `forward` with +Y kept as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

} // namespace sr
