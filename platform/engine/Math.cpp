/*
 * Converts between Euler angles and quaternions and builds a rotation from a direction. Both Euler
 * functions must share one order, yaw * pitch * roll, or angles would not survive the round trip.
 */
#include "platform/engine/Math.hpp"

#include <cmath>

namespace sr {

Quat QuatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 EulerFromQuat(const Quat& q) {
    // m = Ry * Rx * Rz; read the angles back from its columns.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = glm::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y = 0.f;
    float z = 0.f;
    // Near a pitch of 90 degrees the cosine in both atan2 pairs approaches 0, leaving yaw and roll
    // inseparable.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all the turn in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    Vec3 d = glm::degrees(Vec3{x, y, z});
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.f);
        if (d[i] < 0.f) d[i] += 360.f;
        // A tiny negative such as -0.00001 rounds to 360 after the addition, so it becomes 0.
        if (d[i] >= 359.9999f) d[i] = 0.f;
    }
    return d;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat{1.f, 0.f, 0.f, 0.f};
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // Looking along up leaves no sideways axis, so +Z stands in for up.
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

} // namespace sr
