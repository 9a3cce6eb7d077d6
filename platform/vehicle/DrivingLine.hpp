// DrivingLine: the line through a course that the autopilot follows: points
// (in the line object's frame) each with the speed to drive there in km/h and
// whether to use nitrous from there on. The course builder writes one per
// course; tools and the `--autoplay` demo read it through the autopilot.
//
// Not for steering decisions (Autopilot.hpp).
#pragma once

#include <span>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

struct DrivingPoint {
    Vec3 position{0.f}; // local to the line's object
    float speed = 60.f; // km/h
    bool boost = false;
    bool slow = false;  // a slow section: a player lifts off the gas here
    bool gap = false;   // over a gap: the car is in the air here, the road before it a take-off
    void Reflect(Reflector& r);
};

class DrivingLine : public Component {
    SR_CLASS(DrivingLine, Component)
public:
    std::vector<DrivingPoint> points;

    Vec3 WorldPoint(size_t i) const;
    // Length along the line from point 0 to point i, metres (cached on first use).
    float DistanceAt(size_t i) const {
        if (cumulative_.size() != points.size()) Measure();
        return i < cumulative_.size() ? cumulative_[i] : 0.f;
    }
    float Length() const { return points.empty() ? 0.f : DistanceAt(points.size() - 1); }
    // Every point's DistanceAt, and the square of its speed in m/s (as
    // (speed / 3.6) squared).
    std::span<const float> Distances() const {
        if (cumulative_.size() != points.size()) Measure();
        return cumulative_;
    }
    std::span<const float> SpeedsSquared() const {
        if (cumulative_.size() != points.size()) Measure();
        return speeds2_;
    }
    // The world point `distance` metres along the line (clamped to its ends),
    // with the index of the segment it lies on.
    Vec3 PointAtDistance(float distance, size_t* segment = nullptr) const;
    // The segment nearest `world` among [from, from + window) (the first of
    // equally near ones), and the distance along the line of the nearest
    // point on it. `likely`, when in that range, is looked at first: the
    // answer is the same, found sooner when it is near.
    size_t Nearest(const Vec3& world, size_t from, size_t window, float* along = nullptr,
                   size_t likely = size_t(-1)) const;
    // Follows a car along the line: the segment nearest `world` is looked for
    // around `segment` (the last one found) and, when the point found there is
    // more than 25 m away (the car was moved: a respawn), along the whole line.
    // Updates `segment` and `along`; true when it searched the whole line.
    bool Follow(const Vec3& world, size_t& segment, float& along) const;
    // Call after changing `points`.
    void Changed() { cumulative_.clear(); }

    // File field: "points": [{"position": [x,y,z], "speed": km/h, "boost": false, "slow": false, "gap": false}, ...].
    void Reflect(Reflector& r) override;

private:
    void Measure() const;
    mutable std::vector<float> cumulative_;
    // Each segment's run from its first point to its next and that run's
    // squared length, worked out with the distances (Nearest reads them).
    struct Segment {
        Vec3 run{0.f};
        float length2 = 0.f;
        float measure = 0.f; // the run's length by Nearest's measure (height counting half)
    };
    mutable std::vector<Segment> segments_;
    mutable std::vector<float> speeds2_;
};

} // namespace sr
