// CourseTemplate: a level's course as read from its file (resources/Levels/*.json)
// and laid out: the pieces end to end from the start point, and every other
// thing (trigger zones, coins, checkpoints, the finish, spawn points, the
// driving line) placed on them. Reading checks everything: a file with an
// unknown piece kind, a bad number, an unknown field or a missing required
// point gives one error naming the file and the piece (or the entry) and no
// template, so nothing half-built ever reaches the scene. CourseBuilder turns a
// template into objects.
//
// The file (all lengths metres, angles degrees, speeds km/h):
//   { "name": "TestTrack",
//     "start": {"position": [x,y,z], "yaw": 0},            road surface, heading
//     "defaults": {"width": 12, "thickness": 1, "color": "#8c94a3", "speed": 80,
//                  "rails": false, "railHeight": 0.9},
//     "pieces": [ {"id": "start", "kind": "straight", "length": 40}, ... ],
//     "triggers": [ {"tag": "Boost", "at": ANCHOR, "size": [x,y,z],
//                    "center": [x,y,z], "rotation": [p,y,r], "name": "...",
//                    "enabled": true, "attach": false} ],
//     "coins": [ {"at": ANCHOR, "count": 5, "spacing": 4, "tag": "Coin"} ],
//     "checkpoints": [ ANCHOR, ... ],
//     "finish": ANCHOR,                                      required
//     "spawns": {"CarSpawnLevel": ANCHOR,                    required
//                "NewCarPosition": ANCHOR, "CarSpawnPoint": ANCHOR},  default: CarSpawnLevel
//     "failZones": {"depth": 25, "margin": 30, "enabled": true},
//     "drivingLine": [ {"at": ANCHOR, "speed": 80, "boost": false, "slow": false}, ... ] }  default: from the pieces
// ANCHOR: {"piece": "id" or index, "along": metres from the piece's start along
//          its centre line, "offset": [right, up, forward], "yaw": extra degrees}
//      or {"position": [x,y,z], "yaw": degrees}.
//
// Piece kinds and their fields (besides width, thickness, color, speed, rails,
// railHeight, boost, slow and id, which every kind takes):
//   straight          length
//   rampUp, rampDown  length (along the slope), angle (0 < angle < 60)
//   kicker            length (6), angle (20): a short steep ramp up, usually
//                     followed by a gap
//   gap               length (across), drop (how much lower the far side is)
//   curveLeft, curveRight   radius (of the centre line), angle (turned, 0..360)
//   bridge            length; width defaults to 3.5
//   movingPlatform    length, angle (incline, may be 0), move [right, up,
//                     forward] amplitude, period, phase (0..1)
//   rotatingPlatform  length, angle (incline), axis "forward" | "up" | "side",
//                     swing (degrees of amplitude) with period and phase, or
//                     spin (degrees per second)
// Pieces are solid boxes `thickness` thick under the road surface; curves are
// chains of boxes under one smooth surface mesh. Every curve has rails, and so
// has the straight or ramp right after it, whatever the file says: a car
// leaving a bend too fast slides along them instead of falling.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.hpp"
#include "platform/vehicle/DrivingLine.hpp"

namespace sr {

enum class PieceKind {
    Straight,
    RampUp,
    RampDown,
    Kicker,
    Gap,
    CurveLeft,
    CurveRight,
    Bridge,
    MovingPlatform,
    RotatingPlatform,
};

// A place on the course: on a piece (index) or at a course position.
struct CourseAnchor {
    int piece = -1;
    float along = 0.f;
    Vec3 offset{0.f}; // right, up, forward in the piece's frame
    Vec3 position{0.f};
    float yaw = 0.f;
};

struct CoursePiece {
    std::string id;
    PieceKind kind = PieceKind::Straight;
    float length = 0.f;
    float width = 12.f;
    float thickness = 1.f;
    float angle = 0.f;   // incline, signed: up is positive (curves: the turn)
    float radius = 0.f;  // curves
    float drop = 0.f;    // gaps
    float speed = 80.f;  // the driving line's speed over this piece, km/h
    Color color{1.f};
    bool rails = false;
    float railHeight = 0.9f;
    // Straights, bridges, ramps: the rails close in to this width by the piece's end (0: they
    // run straight), so a wide run-out feeds a narrower railed piece without
    // a rail end facing the car.
    float railsNarrowTo = 0.f;
    bool boost = false;
    bool slow = false; // a slow section: the driving line tells players to lift off here
    // Platforms.
    Vec3 move{0.f};
    float period = 4.f;
    float phase = 0.f;
    Vec3 axis{0.f, 0.f, 1.f};
    float swing = 0.f;
    float spin = 0.f;

    // Laid out (course frame): surface centre at the start and the end, headings.
    Vec3 start{0.f};
    Vec3 end{0.f};
    float yaw = 0.f;
    float endYaw = 0.f;
    float extendStart = 0.f; // box lengthened under the neighbour to close a valley joint
    float extendEnd = 0.f;

    bool IsCurve() const { return kind == PieceKind::CurveLeft || kind == PieceKind::CurveRight; }
    bool HasSurface() const { return kind != PieceKind::Gap; }
    // Length of the centre line (curves: the arc).
    float PathLength() const;
    // Incline of the surface in degrees (0 for curves and gaps).
    float Pitch() const;
    // Surface point and heading `along` metres from the start.
    void Sample(float along, Vec3& position, float& yawDegrees) const;
};

struct CourseZone {
    std::string name;
    std::string tag;
    CourseAnchor at;
    Vec3 size{4.f};
    Vec3 center{0.f};
    bool centerGiven = false;
    Vec3 rotation{0.f};
    bool enabled = true;
    bool attach = false; // a child of its piece (rides a moving platform)
};

struct CourseCoins {
    CourseAnchor at;
    int count = 1;
    float spacing = 4.f;
    std::string tag = "Coin";
};

struct CourseTemplate {
    std::string file;
    std::string name;
    Vec3 startPosition{0.f};
    float startYaw = 0.f;
    std::vector<CoursePiece> pieces;
    std::vector<CourseZone> triggers;
    std::vector<CourseCoins> coins;
    std::vector<CourseAnchor> checkpoints;
    CourseAnchor finish;
    CourseAnchor carSpawnLevel;
    CourseAnchor newCarPosition;
    CourseAnchor carSpawnPoint;
    bool failZones = true;
    float failDepth = 25.f;
    float failMargin = 30.f;
    std::vector<DrivingPoint> drivingLine; // course frame

    // Position and rotation (heading, then the piece's incline unless `level`)
    // of an anchor, in the course frame.
    void Place(const CourseAnchor& a, Vec3& position, Quat& rotation, bool level) const;
    // The piece an id or index names, or -1.
    int FindPiece(const std::string& id) const;

    // Reads and lays out a course file by resource path ("Levels/TestTrack").
    // On failure: nullopt, and *error (if given) holds the one line to log.
    static std::optional<CourseTemplate> Load(const std::string& path, std::string* error = nullptr);
    static std::optional<CourseTemplate> Parse(const nlohmann::json& json, const std::string& file,
                                               std::string* error = nullptr);
};

} // namespace sr
