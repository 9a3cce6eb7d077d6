/*
 * Parses a course's JSON into a CourseTemplate whose pieces already have world positions. Load
 * hands the text to Parse, which reads the pieces in file order, rails the bends, lays the pieces
 * end to end and only then reads triggers, coins, checkpoints and spawns, because their anchors
 * look up laid-out pieces. Each JSON object goes through a Fields reader that refuses bad values
 * and unasked keys by throwing BadCourse; Parse catches it, so a caller gets nullopt and one
 * message. When the file has no driving line, one is sampled from the pieces, and that step also
 * adds "Slow" zones to the triggers.
 */
#include "platform/vehicle/CourseTemplate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/engine/Resources.hpp"

namespace sr {

namespace {

// An upper bound: each piece is cut into equal steps no longer than this.
constexpr float kDriveSampleSpacing = 4.f; // metres between generated driving points
// Measured along the road back from the foot of the take-off piece, not from the edge of the gap.
constexpr float kSlowApproach = 150.f;     // metres of slow road before a take-off

// The first problem found; Parse turns it into the one error line.
struct BadCourse {
    // Goes between the file name and `what` in the message, so it should lead a course author to
    // the right object.
    std::string where; // "piece 3 (\"kicker\")", "finish", "coins[1]" ...
    std::string what;
};

// These are the spellings the file uses, and KindFromName searches through them, so changing one
// stops existing course files from loading.
const char* KindName(PieceKind k) {
    switch (k) {
    case PieceKind::Straight: return "straight";
    case PieceKind::RampUp: return "rampUp";
    case PieceKind::RampDown: return "rampDown";
    case PieceKind::Kicker: return "kicker";
    case PieceKind::Gap: return "gap";
    case PieceKind::CurveLeft: return "curveLeft";
    case PieceKind::CurveRight: return "curveRight";
    case PieceKind::Bridge: return "bridge";
    case PieceKind::MovingPlatform: return "movingPlatform";
    case PieceKind::RotatingPlatform: return "rotatingPlatform";
    }
    // Not a spelling a course can use; it only answers for a value outside the cases above.
    return "?";
}

// Tries each kind's name in turn, case-sensitively. The loop ends at RotatingPlatform, so a kind
// declared after it would not be found until the bound is moved. `out` is left alone on a miss.
bool KindFromName(const std::string& s, PieceKind& out) {
    for (int i = 0; i <= int(PieceKind::RotatingPlatform); ++i) {
        if (s == KindName(PieceKind(i))) {
            out = PieceKind(i);
            return true;
        }
    }
    return false;
}

// The last choice for a piece's colour, used when neither the piece nor the file's defaults give
// one.
Color DefaultColor(PieceKind k) {
    switch (k) {
    case PieceKind::RampUp:
    case PieceKind::RampDown: return Color(0.85f, 0.51f, 0.17f, 1.f);
    case PieceKind::Kicker: return Color(0.91f, 0.77f, 0.28f, 1.f);
    case PieceKind::CurveLeft:
    case PieceKind::CurveRight: return Color(0.50f, 0.60f, 0.68f, 1.f);
    case PieceKind::Bridge: return Color(0.44f, 0.66f, 0.86f, 1.f);
    case PieceKind::MovingPlatform: return Color(0.56f, 0.49f, 0.76f, 1.f);
    case PieceKind::RotatingPlatform: return Color(0.76f, 0.48f, 0.63f, 1.f);
    default: return Color(0.55f, 0.58f, 0.64f, 1.f);
    }
}

// Unit vector for a heading: yaw 0 is +Z, yaw 90 is +X, and positive pitch climbs. Because it has
// length 1, a piece's length is measured along its slope: 10 m at 30 degrees rises 5 m and
// advances about 8.66 m.
Vec3 Forward(float yawDeg, float pitchDeg) {
    const float y = glm::radians(yawDeg), p = glm::radians(pitchDeg);
    return Vec3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
}

// Stays horizontal whatever the slope. Yaw 0 gives +X and yaw 90 gives -Z; curve centres are found
// along this direction.
Vec3 RightOf(float yawDeg) {
    const float y = glm::radians(yawDeg);
    return Vec3(std::cos(y), 0.f, -std::sin(y));
}

// Turns v about +Y by `deg` (a positive angle turns +Z towards +X).
Vec3 Yawed(const Vec3& v, float deg) {
    // With a right angle, (-20, 0, 0) becomes (0, 0, 20), which is how a right-hand curve gets
    // from its start to its end around its centre.
    const float a = glm::radians(deg);
    return Vec3(v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a));
}

// Reads the fields of one JSON object, refusing unknown ones and bad values.
class Fields {
public:
    // Keeps a reference to `j`, so the JSON must outlive the reader. A value that is not an object
    // throws from here, so the other methods can rely on having one.
    Fields(const nlohmann::json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) Fail("should be an object");
    }
    [[noreturn]] void Fail(const std::string& what) const { throw BadCourse{where_, what}; }
    const std::string& where() const { return where_; }
    // Marks the key as known even when it is absent. Asking about a key is therefore what makes it
    // legal for Done.
    bool Has(const char* key) {
        seen_.insert(key);
        return j_.contains(key);
    }
    // Throws the JSON library's own exception when the key is absent, which gives a less helpful
    // message, so callers ask Has first.
    const nlohmann::json& Raw(const char* key) {
        seen_.insert(key);
        return j_.at(key);
    }
    // The range applies to values from the file only; `def` is returned unchecked, so a caller may
    // pass a default outside it.
    float Number(const char* key, float def, float min, float max, bool required = false) {
        if (!Has(key)) {
            if (required) Fail(std::string("field '") + key + "' is missing");
            return def;
        }
        const auto& v = j_.at(key);
        if (!v.is_number()) Fail(std::string("field '") + key + "' should be a number, not " + v.dump());
        const double d = v.get<double>();
        // Compared as double before narrowing, so a huge value such as 1e300 is reported as out of
        // range instead of turning into infinity.
        if (!std::isfinite(d) || d < double(min) || d > double(max)) {
            Fail(std::string("field '") + key + "' is " + v.dump() + ", should be within " + Fmt(min) + ".." +
                 Fmt(max));
        }
        return float(d);
    }
    int Integer(const char* key, int def, int min, int max) {
        const float f = Number(key, float(def), float(min), float(max));
        // 4.0 passes as 4, while 4.5 is refused rather than rounded.
        if (f != std::floor(f)) Fail(std::string("field '") + key + "' should be a whole number");
        return int(f);
    }
    bool Bool(const char* key, bool def) {
        if (!Has(key)) return def;
        const auto& v = j_.at(key);
        if (!v.is_boolean()) Fail(std::string("field '") + key + "' should be true or false");
        return v.get<bool>();
    }
    std::string String(const char* key, const std::string& def, bool required = false) {
        if (!Has(key)) {
            if (required) Fail(std::string("field '") + key + "' is missing");
            return def;
        }
        const auto& v = j_.at(key);
        if (!v.is_string()) Fail(std::string("field '") + key + "' should be a string");
        return v.get<std::string>();
    }
    Vec3 Vector(const char* key, const Vec3& def) {
        if (!Has(key)) return def;
        const auto& v = j_.at(key);
        if (!v.is_array() || v.size() != 3) Fail(std::string("field '") + key + "' should be [x, y, z]");
        Vec3 out{0.f};
        for (int i = 0; i < 3; ++i) {
            if (!v[size_t(i)].is_number() || !std::isfinite(v[size_t(i)].get<double>())) {
                Fail(std::string("field '") + key + "' should hold three numbers");
            }
            out[i] = v[size_t(i)].get<float>();
        }
        return out;
    }
    // Accepts "#RRGGBB" or an array of three numbers; either way alpha is 1. "#FF8000" gives 255,
    // 128 and 0, so about (1, 0.5, 0).
    Color Colour(const char* key, const Color& def) {
        if (!Has(key)) return def;
        const auto& v = j_.at(key);
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            char* end = nullptr;
            // strtoul runs only on text of the right length with a leading '#'; otherwise `end`
            // stays null and the test below refuses it. Requiring `end` to reach the terminator
            // also catches a bad digit, as in "#12345G".
            const unsigned long rgb = s.size() == 7 && s[0] == '#' ? std::strtoul(s.c_str() + 1, &end, 16) : 0;
            if (s.size() != 7 || s[0] != '#' || !end || *end != '\0') {
                Fail(std::string("field '") + key + "' should be a colour \"#RRGGBB\"");
            }
            return Color(float((rgb >> 16) & 0xff) / 255.f, float((rgb >> 8) & 0xff) / 255.f,
                         float(rgb & 0xff) / 255.f, 1.f);
        }
        // The key is known to be present here, so the default passed along is only a formality.
        const Vec3 c = Vector(key, Vec3(def));
        return Color(c, 1.f);
    }
    // Every key must have been read.
    void Done() const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            // JSON has no comment syntax of its own, so a "//" key is let through as a place for
            // notes.
            if (it.key() == "//") continue;
            if (!seen_.count(it.key())) Fail("unknown field '" + it.key() + "'");
        }
    }

private:
    // Trims to_string's padding for messages: "200.000000" becomes "200" and "0.500000" becomes
    // "0.5".
    static std::string Fmt(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const nlohmann::json& j_;
    std::string where_;
    std::set<std::string> seen_;
};

// Starting values for a course without a "defaults" block, and the fallback for each field that
// block leaves out.
struct Defaults {
    float width = 12.f;
    float thickness = 1.f;
    // Negative red means "no colour given", which lets ReadPiece fall back to the colour of the
    // piece's kind.
    Color color{-1.f};
    float speed = 80.f;
    bool rails = false;
    float railHeight = 0.9f;
};

// The index counts from 0, as a numeric 'piece' in an anchor does, so the number in a message can
// be used directly in the file.
std::string PieceLabel(size_t i, const std::string& id) {
    return "piece " + std::to_string(i) + (id.empty() ? std::string() : " (\"" + id + "\")");
}

// Reads one piece's own fields without placing it; start, end and yaw are filled in later by
// LayOut. Fields that only some kinds use are asked for inside the switch, so a "radius" on a
// straight is refused as unknown.
CoursePiece ReadPiece(const nlohmann::json& j, size_t index, const Defaults& d) {
    std::string id;
    // Peeks at the id before the checked read so that every later error can name the piece. An id
    // that is not a string is skipped here and refused by the String call below.
    if (j.is_object() && j.contains("id") && j["id"].is_string()) id = j["id"].get<std::string>();
    Fields f(j, PieceLabel(index, id));
    CoursePiece p;
    p.id = f.String("id", "");
    const std::string kind = f.String("kind", "", true);
    if (!KindFromName(kind, p.kind)) {
        f.Fail("unknown kind '" + kind +
               "' (straight, rampUp, rampDown, kicker, gap, curveLeft, curveRight, bridge, movingPlatform, "
               "rotatingPlatform)");
    }
    const bool bridge = p.kind == PieceKind::Bridge;
    // A bridge without its own width is 3.5 m wide; the course's default width does not reach it.
    p.width = f.Number("width", bridge ? 3.5f : d.width, 1.f, 200.f);
    p.thickness = f.Number("thickness", d.thickness, 0.2f, 20.f);
    p.color = f.Colour("color", d.color.r >= 0.f ? d.color : DefaultColor(p.kind));
    p.speed = f.Number("speed", d.speed, 5.f, 400.f);
    p.rails = f.Bool("rails", d.rails);
    p.railHeight = f.Number("railHeight", d.railHeight, 0.2f, 5.f);
    if (f.Has("railsNarrowTo")) {
        if (p.kind != PieceKind::Straight && p.kind != PieceKind::Bridge && p.kind != PieceKind::RampUp &&
            p.kind != PieceKind::RampDown) {
            f.Fail("field 'railsNarrowTo' is for straights, bridges and ramps");
        }
        // Needs p.width to be read already, since the narrow end may not be wider than the piece.
        // Giving this field also turns the rails on, even when "rails" is false.
        p.railsNarrowTo = f.Number("railsNarrowTo", 0.f, 1.f, p.width);
        p.rails = true;
    }
    p.boost = f.Bool("boost", false);
    p.slow = f.Bool("slow", false);
    switch (p.kind) {
    case PieceKind::Straight:
    case PieceKind::Bridge: p.length = f.Number("length", 0.f, 0.5f, 5000.f, true); break;
    case PieceKind::RampUp:
    case PieceKind::RampDown: {
        p.length = f.Number("length", 0.f, 0.5f, 5000.f, true);
        const float a = f.Number("angle", 0.f, 0.5f, 60.f, true);
        // The file gives both ramps a positive angle; the sign is put in here, so from now on a
        // negative angle means downhill.
        p.angle = p.kind == PieceKind::RampUp ? a : -a;
        break;
    }
    case PieceKind::Kicker:
        p.length = f.Number("length", 6.f, 0.5f, 100.f);
        // With the default length and angle the kicker lifts the road by 6 * sin(20), about 2.05
        // m, over about 5.64 m of ground.
        p.angle = f.Number("angle", 20.f, 0.5f, 60.f);
        break;
    case PieceKind::Gap:
        p.length = f.Number("length", 0.f, 0.5f, 500.f, true);
        // Positive means the landing lies lower than the take-off, negative means higher.
        p.drop = f.Number("drop", 0.f, -100.f, 500.f);
        break;
    case PieceKind::CurveLeft:
    case PieceKind::CurveRight:
        p.radius = f.Number("radius", 0.f, 1.f, 5000.f, true);
        p.angle = f.Number("angle", 0.f, 1.f, 360.f, true);
        // Keeps the inner edge from reaching the turning centre: a 12 m wide road needs a radius
        // above 6 m. The width must be read before this test.
        if (p.radius <= p.width * 0.5f) f.Fail("field 'radius' must be more than half the width");
        break;
    case PieceKind::MovingPlatform:
        p.length = f.Number("length", 0.f, 0.5f, 500.f, true);
        p.angle = f.Number("angle", 0.f, -60.f, 60.f);
        p.move = f.Vector("move", Vec3(0.f));
        p.period = f.Number("period", 4.f, 0.1f, 600.f);
        p.phase = f.Number("phase", 0.f, 0.f, 1.f);
        break;
    case PieceKind::RotatingPlatform: {
        p.length = f.Number("length", 0.f, 0.5f, 500.f, true);
        p.angle = f.Number("angle", 0.f, -60.f, 60.f);
        const std::string axis = f.String("axis", "forward");
        if (axis == "forward") p.axis = Vec3(0.f, 0.f, 1.f);
        else if (axis == "up") p.axis = Vec3(0.f, 1.f, 0.f);
        else if (axis == "side") p.axis = Vec3(1.f, 0.f, 0.f);
        else f.Fail("field 'axis' is '" + axis + "', should be forward, up or side");
        p.swing = f.Number("swing", 0.f, -180.f, 180.f);
        p.spin = f.Number("spin", 0.f, -3600.f, 3600.f);
        p.period = f.Number("period", 4.f, 0.1f, 600.f);
        p.phase = f.Number("phase", 0.f, 0.f, 1.f);
        // With both at zero the platform would never turn, so the file is refused instead of
        // building a still one.
        if (p.swing == 0.f && p.spin == 0.f) f.Fail("needs 'swing' or 'spin'");
        break;
    }
    }
    f.Done();
    return p;
}

// A car leaving a bend faster than it can turn runs wide: every bend is railed,
// and so is the road it runs out onto (up to the next jump or platform).
void RailTheBends(CourseTemplate& t) {
    // Overrides an explicit "rails": false on the bend and on the piece right after it, when that
    // piece is a straight or a ramp. Needs the whole list read, because it looks ahead.
    for (size_t i = 0; i < t.pieces.size(); ++i) {
        if (!t.pieces[i].IsCurve()) continue;
        t.pieces[i].rails = true;
        for (size_t k = i + 1; k < t.pieces.size(); ++k) {
            CoursePiece& next = t.pieces[k];
            const bool road = next.kind == PieceKind::Straight || next.kind == PieceKind::RampUp ||
                              next.kind == PieceKind::RampDown;
            if (!road) break;
            next.rails = true;
            break;
        }
    }
}

// Lays the pieces end to end, then lengthens boxes under valley joints so the
// solid under the road has no notch (crests need nothing: their boxes overlap).
void LayOut(CourseTemplate& t) {
    Vec3 pos = t.startPosition;
    float yaw = t.startYaw;
    for (CoursePiece& p : t.pieces) {
        p.start = pos;
        p.yaw = yaw;
        if (p.IsCurve()) {
            // A right-hand curve turns about a centre to its right with growing yaw; a left-hand
            // one mirrors both. From the origin at yaw 0, radius 20 and 90 degrees to the right
            // put the centre at (20, 0, 0), the end at (20, 0, 20) and the new yaw at 90. Height
            // does not change.
            const float sign = p.kind == PieceKind::CurveRight ? 1.f : -1.f;
            const Vec3 centre = pos + RightOf(yaw) * (p.radius * sign);
            p.end = centre + Yawed(pos - centre, sign * p.angle);
            p.endYaw = yaw + sign * p.angle;
        } else if (p.kind == PieceKind::Gap) {
            // Length is the level distance and the drop is taken off separately, so a 20 m gap
            // with a 4 m drop ends 20 m ahead and 4 m lower.
            p.end = pos + Forward(yaw, 0.f) * p.length - Vec3(0.f, p.drop, 0.f);
            p.endYaw = yaw;
        } else {
            p.end = pos + Forward(yaw, p.angle) * p.length;
            p.endYaw = yaw;
        }
        // The next piece starts exactly where this one ends, so changing one piece moves
        // everything after it.
        pos = p.end;
        yaw = p.endYaw;
    }
    for (size_t i = 0; i + 1 < t.pieces.size(); ++i) {
        CoursePiece& a = t.pieces[i];
        CoursePiece& b = t.pieces[i + 1];
        if (!a.HasSurface() || !b.HasSurface()) continue;
        // Positive when the road turns upwards at the joint, as from a flat piece into a ramp.
        // There the undersides of the two boxes pull apart.
        const float bend = b.Pitch() - a.Pitch();
        if (bend <= 0.f) continue;
        // Each box needs thickness * tan(bend / 2) for the undersides to meet, plus 2 cm of
        // overlap. For 1 m thick boxes and a 20 degree bend that is about 0.176 + 0.02 = 0.196 m.
        // The thinner box sets the amount.
        const float e = std::min(a.thickness, b.thickness) * std::tan(glm::radians(bend) * 0.5f) + 0.02f;
        a.extendEnd = std::max(a.extendEnd, e);
        b.extendStart = std::max(b.extendStart, e);
    }
}

// Resolves a place given either on a piece or as a free position. Pieces must be laid out first,
// and piece names are looked up here, so a wrong id fails on load rather than when the level is
// built.
CourseAnchor ReadAnchor(const nlohmann::json& j, const std::string& where, const CourseTemplate& t) {
    Fields f(j, where);
    CourseAnchor a;
    const bool onPiece = f.Has("piece");
    const bool atPosition = f.Has("position");
    // Equal flags mean both were given or neither was. Asking for both beforehand also marks both
    // keys as known.
    if (onPiece == atPosition) f.Fail("needs either 'piece' (with 'along') or 'position'");
    if (onPiece) {
        const auto& pj = f.Raw("piece");
        if (pj.is_string()) {
            a.piece = t.FindPiece(pj.get<std::string>());
            if (a.piece < 0) f.Fail("no piece \"" + pj.get<std::string>() + "\"");
        } else if (pj.is_number_integer()) {
            a.piece = pj.get<int>();
            if (a.piece < 0 || a.piece >= int(t.pieces.size())) f.Fail("no piece " + pj.dump());
        } else {
            f.Fail("field 'piece' should be a piece id or index");
        }
        const CoursePiece& p = t.pieces[size_t(a.piece)];
        // Metres along the centre line, limited to this piece; to go further, name the next piece.
        // With 'position', neither 'along' nor 'offset' is asked for, so Done refuses them.
        a.along = f.Number("along", 0.f, 0.f, p.PathLength());
        a.offset = f.Vector("offset", Vec3(0.f));
    } else {
        a.position = f.Vector("position", Vec3(0.f));
    }
    a.yaw = f.Number("yaw", 0.f, -360.f, 360.f);
    f.Done();
    return a;
}

// Full gas is far faster than a jump is built for: the road before every
// take-off is a slow section, where a player lifts off to the line's speed.
// A "SLOW" sign over the road marks where each one begins.
void MarkSlowBeforeJumps(CourseTemplate& t, const std::vector<std::pair<int, float>>& on) {
    // Running road length at the end of each piece, so the distance between two places on
    // different pieces is a subtraction.
    std::vector<float> ends(t.pieces.size(), 0.f);
    float run = 0.f;
    for (size_t i = 0; i < t.pieces.size(); ++i) ends[i] = run += t.pieces[i].PathLength();
    for (size_t k = 0; k < t.drivingLine.size(); ++k) {
        // `on` runs parallel to t.drivingLine, one entry per point in the same order.
        const size_t i = size_t(on[k].first);
        for (size_t j = i; j + 1 < t.pieces.size(); ++j) {
            // Metres from this point to the foot of piece j (negative on it).
            const float toFoot = ends[j] - t.pieces[j].PathLength() - (ends[i] - t.pieces[i].PathLength()) - on[k].second;
            // The distance only grows with j, so no later take-off can be near enough either. With
            // a 200 m straight, a kicker and a gap, the point at 48 m is 152 m from the foot and
            // stays fast; the next, at 52 m, is 148 m away and becomes slow.
            if (toFoot > kSlowApproach) break;
            // The take-off is whichever solid piece comes right before a gap, kicker or not.
            // Points on that piece have a negative distance, so all of it is slow.
            if (t.pieces[j].HasSurface() && t.pieces[j + 1].kind == PieceKind::Gap) {
                t.drivingLine[k].slow = true;
                break;
            }
        }
    }
    for (size_t k = 0; k < t.drivingLine.size(); ++k) {
        // Only the first point of each slow run gets a zone. Points already slow through their
        // piece's own "slow" field count too, so such a piece just before an approach shares one
        // zone with it.
        if (!t.drivingLine[k].slow || (k > 0 && t.drivingLine[k - 1].slow)) continue;
        CourseZone z;
        z.tag = z.name = "Slow";
        z.at.piece = on[k].first;
        z.at.along = on[k].second;
        const float width = t.pieces[size_t(on[k].first)].width;
        // Half a metre wider than the road on each side; the centre set below is half the height
        // up, so the zone stands on the surface.
        z.size = Vec3(width + 1.f, 3.f, 1.5f);
        z.center = Vec3(0.f, z.size.y * 0.5f, 0.f);
        t.triggers.push_back(z);
    }
}

// Samples the pieces' centre lines in order. Only a generated line gets slow approaches and their
// zones; one written in the file is taken as given.
void GenerateDrivingLine(CourseTemplate& t) {
    t.drivingLine.clear();
    std::vector<std::pair<int, float>> on; // each point's piece and metres along it
    for (size_t i = 0; i < t.pieces.size(); ++i) {
        const CoursePiece& p = t.pieces[i];
        const float len = p.PathLength();
        // Rounded up, so a 10 m piece gets 3 steps of 3.33 m. At least one step means even a very
        // short piece adds its end point.
        const int n = std::max(1, int(std::ceil(len / kDriveSampleSpacing)));
        // Over a gap the car flies: the points carry the speed it took off with.
        const float speed = p.kind == PieceKind::Gap && i > 0 ? t.pieces[i - 1].speed : p.speed;
        // Later pieces skip their first sample, which is the end point of the piece before;
        // keeping it would put two points in one place.
        for (int k = (i == 0 ? 0 : 1); k <= n; ++k) {
            Vec3 pos{0.f};
            float yaw = 0.f;
            p.Sample(len * float(k) / float(n), pos, yaw);
            DrivingPoint dp;
            dp.position = pos;
            dp.speed = speed;
            dp.boost = p.boost;
            dp.slow = p.slow;
            dp.gap = p.kind == PieceKind::Gap;
            t.drivingLine.push_back(dp);
            on.emplace_back(int(i), len * float(k) / float(n));
        }
    }
    MarkSlowBeforeJumps(t, on);
}

} // namespace

// ------------------------------------------------------------------ pieces

float CoursePiece::PathLength() const {
    // Arc length at the centre of the road: radius 20 m and 90 degrees make about 31.4 m. For a
    // gap the length below is the level distance, without the drop.
    if (IsCurve()) return radius * glm::radians(angle);
    return length;
}

float CoursePiece::Pitch() const {
    // A curve's angle is how far it turns, not a slope, so it must not be returned here.
    if (IsCurve() || kind == PieceKind::Gap) return 0.f;
    return angle;
}

// Finds the point `along` metres into the piece with the same formulas LayOut uses for the ends,
// so the two must change together or samples will miss the joints. Distances beyond either end are
// held at that end.
void CoursePiece::Sample(float along, Vec3& position, float& yawDegrees) const {
    along = std::clamp(along, 0.f, PathLength());
    if (IsCurve()) {
        const float sign = kind == PieceKind::CurveRight ? 1.f : -1.f;
        const Vec3 centre = start + RightOf(yaw) * (radius * sign);
        const float turned = glm::degrees(along / radius) * sign;
        position = centre + Yawed(start - centre, turned);
        yawDegrees = yaw + turned;
    } else if (kind == PieceKind::Gap) {
        // The path over a gap is a straight line down to the landing, not a flight arc: halfway
        // across 20 m with a 4 m drop is 10 m ahead and 2 m lower.
        const float f = length > 0.f ? along / length : 0.f;
        position = start + Forward(yaw, 0.f) * along - Vec3(0.f, drop * f, 0.f);
        yawDegrees = yaw;
    } else {
        position = start + Forward(yaw, angle) * along;
        yawDegrees = yaw;
    }
}

// ------------------------------------------------------------------ template

int CourseTemplate::FindPiece(const std::string& id) const {
    // Returns the first match; Parse refuses repeated ids, so a named piece has just one.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].id == id) return int(i);
    }
    return -1;
}

// Turns an anchor into a pose. With `level`, the slope is left out of the rotation and of the
// offset's direction, so an offset of (0, 3, 0) on a ramp goes straight up instead of along the
// road's normal; the base point still lies on the sloped road.
void CourseTemplate::Place(const CourseAnchor& a, Vec3& position, Quat& rotation, bool level) const {
    if (a.piece < 0 || size_t(a.piece) >= pieces.size()) {
        position = a.position;
        rotation = QuatFromEuler(Vec3(0.f, a.yaw, 0.f));
        return;
    }
    const CoursePiece& p = pieces[size_t(a.piece)];
    float yaw = 0.f;
    p.Sample(a.along, position, yaw);
    const float pitch = level ? 0.f : p.Pitch();
    // Pitch is negated because a positive turn about X tips the nose down, while a positive pitch
    // here climbs.
    const Quat frame = QuatFromEuler(Vec3(-pitch, yaw, 0.f));
    // The offset follows the road's heading without the anchor's own yaw, so turning an object
    // does not move it sideways.
    position += frame * a.offset;
    rotation = QuatFromEuler(Vec3(-pitch, yaw + a.yaw, 0.f));
}

std::optional<CourseTemplate> CourseTemplate::Load(const std::string& path, std::string* error) {
    const std::string file = path + ".json";
    auto text = Resources::ReadFile(file);
    if (!text) {
        if (error) *error = file + ": no such course file";
        return std::nullopt;
    }
    nlohmann::json json;
    try {
        // Exceptions are on, so broken text ends in the handler below; comments in the file are
        // skipped.
        json = nlohmann::json::parse(*text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = file + ": broken JSON at byte " + std::to_string(e.byte);
        return std::nullopt;
    }
    return Parse(json, file, error);
}

// `error` may be null and is written only on failure. A failed parse returns nothing of what it
// had read so far.
std::optional<CourseTemplate> CourseTemplate::Parse(const nlohmann::json& json, const std::string& file,
                                                    std::string* error) {
    CourseTemplate t;
    t.file = file;
    try {
        Fields top(json, "course");
        t.name = top.String("name", "Course");

        if (top.Has("start")) {
            Fields s(top.Raw("start"), "start");
            t.startPosition = s.Vector("position", Vec3(0.f));
            t.startYaw = s.Number("yaw", 0.f, -360.f, 360.f);
            s.Done();
        }
        Defaults d;
        // Must come before the pieces, which copy these values as they are read.
        if (top.Has("defaults")) {
            Fields f(top.Raw("defaults"), "defaults");
            d.width = f.Number("width", d.width, 1.f, 200.f);
            d.thickness = f.Number("thickness", d.thickness, 0.2f, 20.f);
            d.color = f.Colour("color", d.color);
            d.speed = f.Number("speed", d.speed, 5.f, 400.f);
            d.rails = f.Bool("rails", d.rails);
            d.railHeight = f.Number("railHeight", d.railHeight, 0.2f, 5.f);
            f.Done();
        }

        if (!top.Has("pieces")) top.Fail("field 'pieces' is missing");
        const auto& pieces = top.Raw("pieces");
        if (!pieces.is_array() || pieces.empty()) top.Fail("'pieces' should be a list of pieces");
        std::set<std::string> ids;
        for (size_t i = 0; i < pieces.size(); ++i) {
            CoursePiece p = ReadPiece(pieces[i], i, d);
            // Unnamed pieces are not entered in the set, so any number of them may exist.
            if (!p.id.empty() && !ids.insert(p.id).second) {
                throw BadCourse{PieceLabel(i, p.id), "the id is used by an earlier piece"};
            }
            t.pieces.push_back(std::move(p));
        }
        // The list was checked to be non-empty above, so front() is valid.
        if (!t.pieces.front().HasSurface()) throw BadCourse{PieceLabel(0, t.pieces[0].id), "a course cannot start with a gap"};
        RailTheBends(t);
        // Every anchor read below depends on the positions and lengths being final; a piece
        // changed after this point would leave them out of date.
        LayOut(t);

        if (top.Has("triggers")) {
            const auto& list = top.Raw("triggers");
            if (!list.is_array()) top.Fail("'triggers' should be a list");
            for (size_t i = 0; i < list.size(); ++i) {
                Fields f(list[i], "triggers[" + std::to_string(i) + "]");
                CourseZone z;
                z.tag = f.String("tag", "", true);
                if (z.tag.empty()) f.Fail("field 'tag' is empty");
                // Zones that give no name share their tag as name, so names need not be unique.
                z.name = f.String("name", z.tag);
                if (!f.Has("at")) f.Fail("field 'at' is missing");
                z.at = ReadAnchor(f.Raw("at"), f.where() + ".at", t);
                z.size = f.Vector("size", Vec3(4.f));
                if (z.size.x <= 0.f || z.size.y <= 0.f || z.size.z <= 0.f) f.Fail("field 'size' should be positive");
                // Remembered separately because the next line fills in a centre either way, after
                // which the two cases look the same.
                z.centerGiven = f.Has("center");
                // Half the height up by default, so the box stands on its anchor: a 4 m high zone
                // is centred 2 m above it.
                z.center = f.Vector("center", Vec3(0.f, z.size.y * 0.5f, 0.f));
                z.rotation = f.Vector("rotation", Vec3(0.f));
                z.enabled = f.Bool("enabled", true);
                z.attach = f.Bool("attach", false);
                if (z.attach && z.at.piece < 0) f.Fail("'attach' needs a zone placed on a piece");
                f.Done();
                t.triggers.push_back(z);
            }
        }
        if (top.Has("coins")) {
            const auto& list = top.Raw("coins");
            if (!list.is_array()) top.Fail("'coins' should be a list");
            for (size_t i = 0; i < list.size(); ++i) {
                Fields f(list[i], "coins[" + std::to_string(i) + "]");
                CourseCoins c;
                if (!f.Has("at")) f.Fail("field 'at' is missing");
                c.at = ReadAnchor(f.Raw("at"), f.where() + ".at", t);
                c.count = f.Integer("count", 1, 1, 500);
                c.spacing = f.Number("spacing", 4.f, 0.f, 100.f);
                c.tag = f.String("tag", "Coin");
                f.Done();
                t.coins.push_back(c);
            }
        }
        if (top.Has("checkpoints")) {
            const auto& list = top.Raw("checkpoints");
            if (!list.is_array()) top.Fail("'checkpoints' should be a list");
            for (size_t i = 0; i < list.size(); ++i) {
                t.checkpoints.push_back(ReadAnchor(list[i], "checkpoints[" + std::to_string(i) + "]", t));
            }
        }
        if (!top.Has("finish")) throw BadCourse{"finish", "the required point 'finish' is missing"};
        t.finish = ReadAnchor(top.Raw("finish"), "finish", t);

        if (!top.Has("spawns")) throw BadCourse{"spawns", "the required point 'CarSpawnLevel' is missing"};
        {
            Fields s(top.Raw("spawns"), "spawns");
            if (!s.Has("CarSpawnLevel")) s.Fail("the required point 'CarSpawnLevel' is missing");
            t.carSpawnLevel = ReadAnchor(s.Raw("CarSpawnLevel"), "spawns.CarSpawnLevel", t);
            // The two optional spawn points fall back to CarSpawnLevel, so it has to be read
            // first.
            t.newCarPosition = s.Has("NewCarPosition")
                                   ? ReadAnchor(s.Raw("NewCarPosition"), "spawns.NewCarPosition", t)
                                   : t.carSpawnLevel;
            t.carSpawnPoint = s.Has("CarSpawnPoint") ? ReadAnchor(s.Raw("CarSpawnPoint"), "spawns.CarSpawnPoint", t)
                                                     : t.carSpawnLevel;
            s.Done();
        }
        if (top.Has("failZones")) {
            Fields f(top.Raw("failZones"), "failZones");
            t.failDepth = f.Number("depth", t.failDepth, 1.f, 1000.f);
            t.failMargin = f.Number("margin", t.failMargin, 1.f, 1000.f);
            // A "failZones" block that only sets sizes also switches the zones on; leaving them
            // out takes an explicit false.
            t.failZones = f.Bool("enabled", true);
            f.Done();
        }
        if (top.Has("drivingLine")) {
            const auto& list = top.Raw("drivingLine");
            if (!list.is_array() || list.size() < 2) top.Fail("'drivingLine' should list at least two points");
            for (size_t i = 0; i < list.size(); ++i) {
                Fields f(list[i], "drivingLine[" + std::to_string(i) + "]");
                if (!f.Has("at")) f.Fail("field 'at' is missing");
                const CourseAnchor a = ReadAnchor(f.Raw("at"), f.where() + ".at", t);
                DrivingPoint dp;
                Quat q{1.f, 0.f, 0.f, 0.f};
                // Not level, so an offset on a ramp is measured from the tilted surface. The
                // rotation is discarded, as a driving point keeps only its position.
                t.Place(a, dp.position, q, false);
                dp.speed = f.Number("speed", 60.f, 1.f, 400.f, true);
                dp.boost = f.Bool("boost", false);
                dp.slow = f.Bool("slow", false);
                // Taken from the piece the point is anchored to; a point given by free position
                // never counts as being over a gap.
                dp.gap = a.piece >= 0 && t.pieces[size_t(a.piece)].kind == PieceKind::Gap;
                f.Done();
                t.drivingLine.push_back(dp);
            }
        } else {
            // Runs after the file's triggers are read, so the zones it makes come last in the
            // list.
            GenerateDrivingLine(t);
        }
        // Has to come last, once every section has been asked for; any earlier and valid sections
        // would be refused as unknown. This is where a misspelt section name is caught.
        top.Done();
    } catch (const BadCourse& bad) {
        if (error) *error = file + ": " + bad.where + ": " + bad.what;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // Catches what the JSON library throws by itself, such as a failed conversion, so that a
        // bad file still ends in a message.
        if (error) *error = file + ": " + e.what();
        return std::nullopt;
    }
    return t;
}

} // namespace sr
