#include "platform/vehicle/DrivingLine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(DrivingLine)

void DrivingPoint::Reflect(Reflector& r) {
    r("position", position);
    r("speed", speed);
    r("boost", boost);
    r("slow", slow);
    r("gap", gap);
}

void DrivingLine::Reflect(Reflector& r) {
    r("points", points);
    Changed();
}

Vec3 DrivingLine::WorldPoint(size_t i) const { return transform().TransformPoint(points[i].position); }

void DrivingLine::Measure() const {
    cumulative_.assign(points.size(), 0.f);
    segments_.assign(points.size(), Segment{});
    speeds2_.resize(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const float v = points[k].speed / 3.6f;
        speeds2_[k] = v * v;
    }
    for (size_t k = 1; k < points.size(); ++k) {
        cumulative_[k] = cumulative_[k - 1] + glm::distance(points[k - 1].position, points[k].position);
        const Vec3 run = points[k].position - points[k - 1].position;
        segments_[k - 1] = Segment{run, glm::dot(run, run), std::sqrt(run.x * run.x + run.z * run.z + 0.25f * run.y * run.y)};
    }
}

Vec3 DrivingLine::PointAtDistance(float distance, size_t* segment) const {
    if (points.empty()) return transform().position();
    if (points.size() == 1 || distance <= 0.f) {
        if (segment) *segment = 0;
        return WorldPoint(0);
    }
    const size_t last = points.size() - 1;
    if (distance >= DistanceAt(last)) {
        if (segment) *segment = last - 1;
        return WorldPoint(last);
    }
    size_t lo = 0, hi = last;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (DistanceAt(mid) <= distance) lo = mid;
        else hi = mid;
    }
    const float span = DistanceAt(hi) - DistanceAt(lo);
    const float f = span > 0.f ? (distance - DistanceAt(lo)) / span : 0.f;
    if (segment) *segment = lo;
    return transform().TransformPoint(glm::mix(points[lo].position, points[hi].position, f));
}

bool DrivingLine::Follow(const Vec3& world, size_t& segment, float& along) const {
    constexpr size_t kWindow = 24;       // segments searched around the last one
    constexpr float kLostDistance = 25.f; // further off: searched again whole
    segment = Nearest(world, segment > 2 ? segment - 2 : 0, kWindow, &along, segment);
    if (glm::distance(PointAtDistance(along), world) <= kLostDistance) return false;
    segment = Nearest(world, 0, points.size(), &along);
    return true;
}

size_t DrivingLine::Nearest(const Vec3& world, size_t from, size_t window, float* along, size_t likely) const {
    if (points.size() < 2) {
        if (along) *along = 0.f;
        return 0;
    }
    if (cumulative_.size() != points.size()) Measure();
    const Vec3 p = transform().InverseTransformPoint(world);
    const size_t start = std::min(from, points.size() - 2);
    const size_t end = std::min(points.size() - 1, from + std::max<size_t>(window, 1));
    // How far p is from segment i, with where on it the nearest point lies.
    auto distance = [&](size_t i, float& t) {
        const Vec3 a = points[i].position;
        const Vec3 ab = segments_[i].run;
        const float len2 = segments_[i].length2;
        t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        const Vec3 q = a + ab * t;
        // Height counts less: a car in the air above the line is still on it.
        const Vec3 d = p - q;
        return d.x * d.x + d.z * d.z + 0.25f * d.y * d.y;
    };
    // By this measure no point of a segment is nearer to p than its start
    // less its length, so a segment whose start is further than a distance
    // already seen plus its length plus `room` is passed over: `room` is far
    // more than the rounding of either side, so such a segment would not
    // have been the nearest. The likely one is seen first.
    const Vec3 far = glm::abs(p);
    const float room = 0.05f + 1e-4f * std::max({far.x, far.y, far.z});
    float reach = std::numeric_limits<float>::infinity(); // the least distance seen, plus room
    if (likely >= start && likely < end) {
        float t = 0.f;
        reach = std::sqrt(distance(likely, t)) + room;
    }
    size_t best = start;
    float bestD = std::numeric_limits<float>::max();
    float bestT = 0.f; // of the best segment, for its distance along once the search is done
    bool found = false;
    for (size_t i = start; i < end; ++i) {
        const Vec3 pa = p - points[i].position;
        const float most = reach + segments_[i].measure;
        if (pa.x * pa.x + pa.z * pa.z + 0.25f * pa.y * pa.y > most * most) continue;
        float t = 0.f;
        const float dist = distance(i, t);
        if (dist < bestD) {
            bestD = dist;
            reach = std::min(reach, std::sqrt(dist) + room);
            best = i;
            bestT = t;
            found = true;
        }
    }
    if (along) *along = found ? DistanceAt(best) + std::sqrt(segments_[best].length2) * bestT : DistanceAt(best);
    return best;
}

} // namespace sr
