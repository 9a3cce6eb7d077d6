// CourseBuilder: turns a course file (CourseTemplate.hpp) into the objects of a
// level under its own object: solid box pieces with meshes and colliders,
// moving and rotating platforms (kinematic bodies moved by the game's level props
// MoveInDir and RotatingRamp, added by class name), tagged trigger zones, coins,
// checkpoints, the finish, fail zones under and beside the course, the spawn
// points (objects named "CarSpawnLevel", "NewCarPosition", "CarSpawnPoint") and
// the "DrivingLine". A component with `course` set builds when it is created;
// tools and tests call Build directly. A course that does not read logs its one
// error line and builds nothing.
//
// What it makes, by path under the builder's object:
//   Pieces/NN_id            one per piece (curves: a smooth mesh with box children)
//   Triggers/<name>         tagged zones from the file ("Block" ones hold a hidden
//                           Barrier as their first child)
//   Props/PlayingCardAnimationN  the card a "cardN" zone turns over (its Animator
//                           starts switched off)
//   Coins/Coin_N            tag "Coin" (or the file's), trigger, spinning mesh
//   Checkpoints/Checkpoint_N  tag "Checkpoint"; its pose is the respawn pose
//   Finish                  tag "LevelComplete"
//   FailZones/Under|Left|Right|Front|Back   tag "LevelFail"
//   CarSpawnLevel, NewCarPosition, CarSpawnPoint, DrivingLine
//
// Not for: playing the course (VehicleSpawner, Autopilot).
#pragma once

#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/vehicle/CourseTemplate.hpp"

namespace sr {

class DrivingLine;

class CourseBuilder : public Component {
    SR_CLASS(CourseBuilder, Component)
public:
    std::string course; // resource path, "Levels/TestTrack"

    // Reads `course` and builds it (replacing what an earlier build made).
    // False, with one log line, when the file does not read.
    bool Build();
    // Builds a template read elsewhere under `parent`.
    static void Build(const CourseTemplate& course, Transform& parent);

    bool built() const { return built_; }
    const std::string& error() const { return error_; }
    DrivingLine* drivingLine() const;

    static void Describe(ClassBuilder<CourseBuilder>& c);
    // File field: "course".
    void Reflect(Reflector& r) override;
    void Awake() override;

private:
    void Rebuild() { Build(); }
    bool built_ = false;
    std::string error_;
};

} // namespace sr
