#include "platform/vehicle/CourseBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/SurfaceTextures.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/vehicle/CourseBatching.hpp"
#include "platform/vehicle/DrivingLine.hpp"
#include "platform/vehicle/MovingPlatform.hpp"

namespace sr {

SR_DEFINE_CLASS(CourseBuilder)

namespace {

constexpr Color kSignColor{1.f, 0.93f, 0.35f, 1.f};

// The word shown above a zone whose effect the player should see coming.
const char* ZoneSign(const std::string& tag) {
    static const std::map<std::string, const char*> signs = {
        {"Boost", "BOOST"},          {"FreeModeBoost", "BOOST"},     {"Flip", "FLIP"},
        {"FlipVertical", "FLIP"},    {"CinematicCameraSwitch", "SLOW MOTION"},
        {"FreezeRotationY", "LAUNCH"}, {"TurnLeftPointer", "TURN LEFT"}, {"Slow", "SLOW"},
    };
    auto it = signs.find(tag);
    return it == signs.end() ? nullptr : it->second;
}

constexpr float kRailThickness = 0.3f;
// Rails are slick: a car that touches one slides along it.
constexpr float kRailFriction = 0.05f;
constexpr float kMaxColliderLength = 80.f;
constexpr float kSpawnLift = 0.3f;      // spawn points hover this far over the road
constexpr float kCheckpointLift = 0.5f; // a respawn at a checkpoint drops the car from here
constexpr float kCoinLift = 1.f;
constexpr float kCurveMeshStep = 3.f;     // degrees between sections of a curve's surface
constexpr float kCurveColliderStep = 9.f; // degrees per box under a curve

const Color kCoinColor{1.f, 0.78f, 0.15f, 1.f};
const Color kCheckpointColor{0.2f, 0.9f, 1.f, 1.f};
const Color kRailColor{0.85f, 0.87f, 0.9f, 1.f};
const Color kPostColor{0.15f, 0.15f, 0.18f, 1.f};

Vec3 RightOf(float yawDeg) {
    const float y = glm::radians(yawDeg);
    return Vec3(std::cos(y), 0.f, -std::sin(y));
}

class Maker {
public:
    Maker(Transform& root, SurfaceStyle style) : root_(root), style_(style) {}

    SurfaceStyle style() const { return style_; }

    GameObject* Object(const std::string& name, Transform& parent, const Vec3& pos,
                       const Quat& rot = Quat(1.f, 0.f, 0.f, 0.f)) {
        GameObject* o = GameObject::Create(name, &parent);
        o->transform().localPosition = pos;
        o->transform().localRotation = rot;
        return o;
    }
    Transform& Folder(const std::string& name) {
        auto it = folders_.find(name);
        if (it != folders_.end()) return it->second->transform();
        GameObject* o = Object(name, root_, Vec3(0.f));
        folders_[name] = o;
        return o->transform();
    }
    std::shared_ptr<Material> MaterialFor(const Color& c, const Color& emission = Color(0.f, 0.f, 0.f, 1.f)) {
        const auto key = std::make_tuple(c.r, c.g, c.b, emission.r, emission.g, emission.b);
        auto it = materials_.find(key);
        if (it != materials_.end()) return it->second;
        auto m = Material::Make(c);
        m->emission = emission;
        materials_[key] = m;
        return m;
    }
    // The road's picture in the course's style, tinted a little by the piece's
    // own colour; ramps show chevrons.
    std::shared_ptr<Material> RoadMaterial(const Color& tint, bool ramp) {
        const auto key = std::make_tuple(tint.r, tint.g, tint.b, ramp);
        auto it = roads_.find(key);
        if (it != roads_.end()) return it->second;
        auto mat = Material::Make(glm::mix(Color(1.f), Color(tint.r, tint.g, tint.b, 1.f), 0.3f));
        mat->texture = RoadTexture(style_, ramp);
        roads_[key] = mat;
        return mat;
    }
    // Rails in the style's colours: bright so the road's end reads.
    std::shared_ptr<Material> RailMaterial() {
        switch (style_) {
            case SurfaceStyle::Steel: return MaterialFor(Color(0.98f, 0.78f, 0.08f, 1.f), Color(0.15f, 0.1f, 0.f, 1.f));
            case SurfaceStyle::Neon: return MaterialFor(Color(0.2f, 0.9f, 1.f, 1.f), Color(0.1f, 0.6f, 0.7f, 1.f));
            case SurfaceStyle::Classic: break;
        }
        return MaterialFor(kRailColor);
    }
    // A mesh made once per build and shared by every object that shows it.
    template <class Make>
    std::shared_ptr<Mesh> Shape(const std::string& name, Make make) {
        auto& mesh = shapes_[name];
        if (!mesh) mesh = make();
        return mesh;
    }
    // The boost pads' scrolling arrows, one material per arrow count.
    std::shared_ptr<Material> PadMaterial(float repeats) {
        auto& mat = pads_[repeats];
        if (!mat) {
            mat = Material::Make(Color(1.f), true);
            mat->texture = ArrowTexture();
            mat->textureScale = Vec2(1.f, repeats);
        }
        return mat;
    }
    // A glowing colour for zone shapes.
    std::shared_ptr<Material> Glow(const Color& c) { return MaterialFor(c, c * 0.5f); }
    void Visual(GameObject* o, std::shared_ptr<Mesh> mesh, const std::shared_ptr<Material>& mat) {
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->mesh = std::move(mesh);
        mr->material = mat;
    }
    BoxCollider* Box(GameObject* o, const Vec3& size, const Vec3& center = Vec3(0.f), bool trigger = false) {
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetCenter(center);
        box->SetTrigger(trigger);
        return box;
    }
    // One mesh of several boxes (each placed in the object's frame), so
    // decoration costs one renderer, not one per box.
    static std::shared_ptr<Mesh> Boxes(const std::vector<std::pair<Vec3, Vec3>>& centreAndSize) {
        auto mesh = std::make_shared<Mesh>();
        for (const auto& [centre, size] : centreAndSize) {
            mesh->Append(*Mesh::Box(size), glm::translate(Mat4(1.f), centre));
        }
        return mesh;
    }
    // A solid, visible box.
    GameObject* Block(const std::string& name, Transform& parent, const Vec3& pos, const Quat& rot, const Vec3& size,
                      const Color& color, bool collide = true) {
        GameObject* o = Object(name, parent, pos, rot);
        Visual(o, Mesh::Box(size), MaterialFor(color));
        if (collide) Box(o, size);
        return o;
    }

private:
    Transform& root_;
    SurfaceStyle style_;
    std::map<std::tuple<float, float, float, bool>, std::shared_ptr<Material>> roads_;
    std::map<std::string, GameObject*> folders_;
    std::map<std::string, std::shared_ptr<Mesh>> shapes_;
    std::map<float, std::shared_ptr<Material>> pads_;
    std::map<std::tuple<float, float, float, float, float, float>, std::shared_ptr<Material>> materials_;
};

// A slab along a path of cross sections: the road of a curve, or a rail beside
// it. Each section: centre on the path, the path's right, and the slab spans
// [offset - width/2, offset + width/2] across and [top - depth, top] in height.
// Mapped as a road `width` wide: u across, v along (one picture per width).
std::shared_ptr<Mesh> Slab(const std::vector<Vec3>& centres, const std::vector<Vec3>& rights, float offset,
                           float width, float top, float depth) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<float> along(centres.size(), 0.f);
    for (size_t i = 1; i < centres.size(); ++i) along[i] = along[i - 1] + glm::length(centres[i] - centres[i - 1]) / width;
    // Front faces wind clockwise, as the renderer's own shapes do. Sides and
    // ends show the road's edge colour.
    auto face = [&](const Vec3& bl, const Vec3& br, const Vec3& tr, const Vec3& tl, float v0, float v1, bool road) {
        const Vec3 n = glm::normalize(glm::cross(tl - bl, tr - bl));
        const uint32_t a = uint32_t(mesh->vertices.size());
        const float u0 = road ? 0.f : kRoadEdgeU, u1 = road ? 1.f : kRoadEdgeU;
        mesh->vertices.push_back({bl, n, {u0, v0}});
        mesh->vertices.push_back({br, n, {u1, v0}});
        mesh->vertices.push_back({tr, n, {u1, v1}});
        mesh->vertices.push_back({tl, n, {u0, v1}});
        mesh->indices.insert(mesh->indices.end(), {a, a + 3, a + 2, a, a + 2, a + 1});
    };
    const Vec3 up(0.f, 1.f, 0.f);
    auto corner = [&](size_t i, float side, bool upper) {
        return centres[i] + rights[i] * (offset + side * width * 0.5f) + up * (upper ? top : top - depth);
    };
    for (size_t i = 0; i + 1 < centres.size(); ++i) {
        const size_t j = i + 1;
        const float vi = along[i], vj = along[j];
        face(corner(i, -1, true), corner(i, 1, true), corner(j, 1, true), corner(j, -1, true), vi, vj, true);      // top
        face(corner(j, -1, false), corner(j, 1, false), corner(i, 1, false), corner(i, -1, false), vj, vi, true);  // bottom
        face(corner(i, 1, false), corner(j, 1, false), corner(j, 1, true), corner(i, 1, true), vi, vj, false);     // right
        face(corner(j, -1, false), corner(i, -1, false), corner(i, -1, true), corner(j, -1, true), vj, vi, false); // left
    }
    const size_t last = centres.size() - 1;
    face(corner(0, -1, false), corner(0, 1, false), corner(0, 1, true), corner(0, -1, true), 0.f, 0.1f, false);
    face(corner(last, 1, false), corner(last, -1, false), corner(last, -1, true), corner(last, 1, true), 0.f, 0.1f, false);
    mesh->RecalculateBounds();
    return mesh;
}

// A box mapped as a road: its top and bottom with u across and v along (one
// picture per road width), its sides and ends in the edge's colour.
std::shared_ptr<Mesh> RoadBox(const Vec3& size) {
    auto mesh = Mesh::Box(size);
    for (MeshVertex& v : mesh->vertices) {
        const Vec3& q = v.position;
        if (std::abs(v.normal.y) > 0.5f) v.uv = Vec2(q.x / size.x + 0.5f, q.z / size.x);
        else v.uv = Vec2(kRoadEdgeU, (q.z + q.y) / size.x);
    }
    return mesh;
}

std::string PieceName(size_t i, const CoursePiece& p) {
    char num[8] = {};
    std::snprintf(num, sizeof num, "%02zu", i);
    static const char* kinds[] = {"straight", "rampUp", "rampDown", "kicker", "gap", "curveLeft", "curveRight",
                                  "bridge", "movingPlatform", "rotatingPlatform"};
    return std::string(num) + "_" + (p.id.empty() ? std::string(kinds[int(p.kind)]) : p.id);
}

void BuildCurve(Maker& m, Transform& pieces, size_t index, const CoursePiece& p) {
    GameObject* obj = m.Object(PieceName(index, p), pieces, Vec3(0.f));
    const float len = p.PathLength();
    // The smooth surface.
    const int sections = std::max(4, int(std::ceil(p.angle / kCurveMeshStep)));
    std::vector<Vec3> centres, rights;
    for (int k = 0; k <= sections; ++k) {
        Vec3 pos{0.f};
        float yaw = 0.f;
        p.Sample(len * float(k) / float(sections), pos, yaw);
        centres.push_back(pos);
        rights.push_back(RightOf(yaw));
    }
    m.Visual(obj, Slab(centres, rights, 0.f, p.width, 0.f, p.thickness), m.RoadMaterial(p.color, false));
    if (p.rails) {
        const float off = p.width * 0.5f + kRailThickness * 0.5f;
        auto rails = Slab(centres, rights, -off, kRailThickness, p.railHeight, p.railHeight);
        rails->Append(*Slab(centres, rights, off, kRailThickness, p.railHeight, p.railHeight), Mat4(1.f));
        m.Visual(m.Object("Rails", obj->transform(), Vec3(0.f)), rails, m.RailMaterial());
    }
    // The solid under it: boxes along the chords, lengthened so their outer
    // corners meet.
    const int boxes = std::max(2, int(std::ceil(p.angle / kCurveColliderStep)));
    const float step = glm::radians(p.angle / float(boxes));
    const float extra = (p.width * 0.5f + (p.rails ? kRailThickness : 0.f)) * std::tan(step * 0.5f) + 0.05f;
    for (int k = 0; k < boxes; ++k) {
        Vec3 a{0.f}, b{0.f};
        float ya = 0.f, yb = 0.f;
        p.Sample(len * float(k) / float(boxes), a, ya);
        p.Sample(len * float(k + 1) / float(boxes), b, yb);
        const Vec3 d = b - a;
        const float chord = glm::length(d);
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const Quat rot = QuatFromEuler(Vec3(0.f, yaw, 0.f));
        GameObject* part = m.Object("Box" + std::to_string(k), obj->transform(),
                                    (a + b) * 0.5f - Vec3(0.f, p.thickness * 0.5f, 0.f), rot);
        m.Box(part, Vec3(p.width, p.thickness, chord + 2.f * extra));
        if (p.rails) {
            const float off = p.width * 0.5f + kRailThickness * 0.5f;
            // The inner rail's road side is the outside of its polygon: its
            // boxes end where their road-side faces meet, so no corner pokes
            // into the road to catch a car sliding along it.
            const float inner = p.kind == PieceKind::CurveRight ? 1.f : -1.f;
            const float innerChord = chord * (p.radius - p.width * 0.5f) / p.radius + 0.02f;
            for (float side : {-1.f, 1.f}) {
                const float len = side == inner ? innerChord : chord + 2.f * extra;
                m.Box(part, Vec3(kRailThickness, p.railHeight, len),
                      Vec3(side * off, p.thickness * 0.5f + p.railHeight * 0.5f, 0.f))
                    ->SetFriction(kRailFriction);
            }
        }
    }
}

// The game's level props are reached by class name, as a prefab file reaches
// them, with their fields read the way a prefab's are: the engine layer knows
// nothing of the game. A build without them (a bare engine tool) says so once
// and its platforms stand still.
Component* AddNamed(GameObject* o, const char* type, const nlohmann::json& fields) {
    const ClassInfo* cls = ClassRegistry::Find(type);
    if (!cls || !cls->createComponent) {
        static bool told = false;
        if (!told) Log::Warning(std::string("course: no component class '") + type + "'; moving pieces stand still");
        told = true;
        return nullptr;
    }
    Component* c = o->AddComponent(*cls);
    LoadContext ctx;
    ctx.file = "course piece " + o->name;
    ctx.prefabRoot = o;
    ctx.roots = {o};
    Reflector r(fields, ctx, o->name, type);
    c->Reflect(r);
    bool enabled = true;
    r("enabled", enabled);
    c->SetEnabled(enabled);
    for (auto& fn : ctx.pendingRefs) fn();
    return c;
}

// A moving platform swings along the one axis of its `move` amplitude: out and
// back once per period, as a prop that travels at the matching top speed.
void AddMover(GameObject* obj, const CoursePiece& p) {
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::abs(p.move[k]) > std::abs(p.move[axis])) axis = k;
    }
    int others = 0;
    for (int k = 0; k < 3; ++k) others += (k != axis && p.move[k] != 0.f) ? 1 : 0;
    if (others > 0) Log::Warning("course: " + obj->name + " moves along its largest axis only");
    const float amplitude = p.move[axis];
    const int state = axis * 2 + (amplitude < 0.f ? 1 : 0); // +X, -X, +Y, -Y, +Z, -Z
    const double twoPi = 6.283185307179586;
    AddNamed(obj, "MoveInDir",
             {{"state", state},
              {"speed", p.period > 0.f ? double(std::abs(amplitude)) * twoPi / double(p.period) : 0.0},
              {"period", p.period},
              {"phase", p.phase}});
}

// A rotating platform turns as a ramp that carries the car while it is on it:
// a trigger over the whole deck tells the ramp when the car is there.
void AddTurner(Maker& m, GameObject* obj, const CoursePiece& p, float length) {
    constexpr float kDeckHeight = 3.f;
    AddNamed(obj, "RotatingRamp",
             {{"axis", {p.axis.x, p.axis.y, p.axis.z}},
              {"pivot", {0.f, p.thickness * 0.5f, 0.f}}, // on the road surface
              {"swing", p.swing},
              {"spin", p.spin},
              {"period", p.period},
              {"phase", p.phase}});
    GameObject* deck = m.Object("Deck", obj->transform(), Vec3(0.f));
    m.Box(deck, Vec3(p.width, kDeckHeight, length), Vec3(0.f, p.thickness * 0.5f + kDeckHeight * 0.5f, 0.f), true);
}

GameObject* BuildStraight(Maker& m, Transform& pieces, size_t index, const CoursePiece& p) {
    const float pitch = p.Pitch();
    const Quat rot = QuatFromEuler(Vec3(-pitch, p.yaw, 0.f));
    const Vec3 fwd = rot * kForward;
    const Vec3 up = rot * kUp;
    const float length = p.length + p.extendStart + p.extendEnd;
    const Vec3 mid = p.start + fwd * (p.length * 0.5f + (p.extendEnd - p.extendStart) * 0.5f) - up * (p.thickness * 0.5f);
    GameObject* obj = m.Object(PieceName(index, p), pieces, mid, rot);
    const bool ramp = p.kind == PieceKind::RampUp || p.kind == PieceKind::RampDown || p.kind == PieceKind::Kicker;
    m.Visual(obj, RoadBox(Vec3(p.width, p.thickness, length)), m.RoadMaterial(p.color, ramp));
    // Bullet's ray and convex tests lose precision on boxes hundreds of metres
    // long: the solid is cut into shorter boxes on the same object.
    const int cuts = std::max(1, int(std::ceil(length / kMaxColliderLength)));
    const float cut = length / float(cuts);
    const float off = p.width * 0.5f + kRailThickness * 0.5f;
    const bool narrowing = p.rails && p.railsNarrowTo > 0.f && p.railsNarrowTo < p.width;
    for (int k = 0; k < cuts; ++k) {
        const float z = -length * 0.5f + cut * (float(k) + 0.5f);
        m.Box(obj, Vec3(p.width, p.thickness, cut), Vec3(0.f, 0.f, z));
        if (!p.rails || narrowing) continue;
        for (float side : {-1.f, 1.f}) {
            m.Box(obj, Vec3(kRailThickness, p.railHeight, cut),
                  Vec3(side * off, p.thickness * 0.5f + p.railHeight * 0.5f, z))
                ->SetFriction(kRailFriction);
        }
    }
    if (narrowing) {
        // Each rail runs at a slant from the piece's edge at its start to the
        // narrower width at its end.
        const float y = p.thickness * 0.5f + p.railHeight * 0.5f;
        const float inset = (p.width - p.railsNarrowTo) * 0.5f;
        const float slant = std::sqrt(length * length + inset * inset);
        for (float side : {-1.f, 1.f}) {
            const float x = side * (p.width * 0.5f - inset * 0.5f + kRailThickness * 0.5f);
            const Quat turn = QuatFromEuler(Vec3(0.f, -side * glm::degrees(std::atan2(inset, length)), 0.f));
            GameObject* rail = m.Object("Rail", obj->transform(), Vec3(x, y, 0.f), turn);
            const Vec3 size(kRailThickness, p.railHeight, slant);
            m.Visual(rail, Mesh::Box(size), m.RailMaterial());
            m.Box(rail, size)->SetFriction(kRailFriction);
        }
    } else if (p.rails) {
        const float y = p.thickness * 0.5f + p.railHeight * 0.5f;
        const Vec3 size(kRailThickness, p.railHeight, length);
        m.Visual(m.Object("Rails", obj->transform(), Vec3(0.f)),
                 Maker::Boxes({{Vec3(-off, y, 0.f), size}, {Vec3(off, y, 0.f), size}}), m.RailMaterial());
    }
    if (p.kind == PieceKind::MovingPlatform || p.kind == PieceKind::RotatingPlatform) {
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        if (p.kind == PieceKind::MovingPlatform) AddMover(obj, p);
        else AddTurner(m, obj, p, length);
    }
    if (p.kind == PieceKind::Kicker) {
        // A bright lip so the take-off reads from afar.
        m.Block("Lip", obj->transform(), Vec3(0.f, p.thickness * 0.5f - 0.05f, length * 0.5f - 0.3f),
                Quat(1.f, 0.f, 0.f, 0.f), Vec3(p.width + 0.02f, 0.12f, 0.6f), Color(0.95f, 0.2f, 0.15f, 1.f), false);
    }
    return obj;
}

// What a "Block" zone shows once the car is through: a striped barrier across
// the road behind it, hidden until then. It is a sight, not a wall: it appears
// where the car has just been.
void BuildBarrier(Maker& m, GameObject* zone, const CourseZone& z) {
    constexpr float kPostWidth = 0.5f, kBarHeight = 0.6f, kDepth = 0.3f;
    const float width = std::max(z.size.x, 4.f);
    const float height = std::clamp(z.size.y * 0.5f, 1.2f, 2.5f);
    const float base = z.center.y - z.size.y * 0.5f;
    GameObject* barrier = m.Object("Barrier", zone->transform(), Vec3(0.f, base, z.center.z - z.size.z * 0.5f - 1.f));
    const float x = width * 0.5f - kPostWidth * 0.5f;
    m.Visual(barrier,
             Maker::Boxes({{Vec3(-x, height * 0.5f, 0.f), Vec3(kPostWidth, height, kDepth)},
                           {Vec3(x, height * 0.5f, 0.f), Vec3(kPostWidth, height, kDepth)}}),
             m.MaterialFor(kPostColor));
    // Red and white blocks along the bar.
    const int stripes = std::max(4, int(width / 1.5f));
    const float w = width / float(stripes);
    std::vector<std::pair<Vec3, Vec3>> red, white;
    for (int i = 0; i < stripes; ++i) {
        const Vec3 at(-width * 0.5f + w * (float(i) + 0.5f), height - kBarHeight * 0.5f, 0.f);
        (i % 2 == 0 ? red : white).push_back({at, Vec3(w, kBarHeight, kDepth + 0.05f)});
    }
    const Color redColor(0.9f, 0.12f, 0.1f, 1.f);
    m.Visual(m.Object("Red", barrier->transform(), Vec3(0.f)), Maker::Boxes(red), m.MaterialFor(redColor, redColor * 0.4f));
    m.Visual(m.Object("White", barrier->transform(), Vec3(0.f)), Maker::Boxes(white), m.MaterialFor(Color(1.f)));
    barrier->SetActive(false);
}

// A ring of radius 1 standing across the road (in the XY plane), made of
// straight segments, leaving out what would sit below `cut` (in radii).
std::shared_ptr<Mesh> RingMesh(float thickness, float cut) {
    constexpr int kSegments = 28;
    auto mesh = std::make_shared<Mesh>();
    const float seg = 2.f * 3.14159265f / float(kSegments);
    for (int i = 0; i < kSegments; ++i) {
        const float a = seg * (float(i) + 0.5f);
        const Vec3 at(std::cos(a), std::sin(a), 0.f);
        if (at.y < cut) continue;
        const Mat4 place = glm::rotate(glm::translate(Mat4(1.f), at), a, Vec3(0.f, 0.f, 1.f));
        mesh->Append(*Mesh::Box(Vec3(thickness, seg * 1.08f, thickness)), place);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A clock face of radius 1 in the XY plane: twelve ticks and two hands.
std::shared_ptr<Mesh> ClockMesh() {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < 12; ++i) {
        const float a = 2.f * 3.14159265f * float(i) / 12.f;
        const float len = i % 3 == 0 ? 0.3f : 0.16f;
        const Vec3 at = Vec3(std::sin(a), std::cos(a), 0.f) * (0.82f - len * 0.5f);
        mesh->Append(*Mesh::Box(Vec3(0.08f, len, 0.08f)), glm::rotate(glm::translate(Mat4(1.f), at), -a, Vec3(0.f, 0.f, 1.f)));
    }
    // Ten past ten, as clocks in shop windows.
    for (const auto& [deg, len] : {std::pair{-60.f, 0.45f}, std::pair{60.f, 0.65f}}) {
        const float a = glm::radians(deg);
        const Vec3 at = Vec3(std::sin(a), std::cos(a), 0.f) * (len * 0.5f);
        mesh->Append(*Mesh::Box(Vec3(0.1f, len, 0.1f)), glm::rotate(glm::translate(Mat4(1.f), at), -a, Vec3(0.f, 0.f, 1.f)));
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A flat star of two crossed bars: the glint beside a coin.
std::shared_ptr<Mesh> GlintMesh() {
    auto mesh = std::make_shared<Mesh>();
    for (float deg : {45.f, -45.f}) {
        mesh->Append(*Mesh::Box(Vec3(0.06f, 0.5f, 0.03f)), glm::rotate(Mat4(1.f), glm::radians(deg), Vec3(0.f, 0.f, 1.f)));
    }
    mesh->RecalculateBounds();
    return mesh;
}

// What a zone that acts on the car looks like, so it reads by shape and
// colour before any word: a pad of moving arrows (boost), a ring (flip), a
// clock (slow motion). Returns how high over the zone's top the shape rises,
// so a word sign can stand above it.
float BuildZoneShape(Maker& m, GameObject* zone, const CourseZone& z) {
    const float base = z.center.y - z.size.y * 0.5f;
    const float top = z.center.y + z.size.y * 0.5f;
    if (z.tag == "Boost" || z.tag == "FreeModeBoost") {
        auto pad = m.Shape("pad", [] { return Mesh::Box(Vec3(1.f, 0.05f, 1.f)); });
        const float width = std::max(z.size.x * 0.7f, 1.f);
        GameObject* o = m.Object("BoostPad", zone->transform(), Vec3(z.center.x, base + 0.04f, z.center.z));
        const float length = std::max(z.size.z, 6.f);
        o->transform().localScale = Vec3(width, 1.f, length);
        // An arrow every few metres; pads of one arrow count share a material.
        const float repeats = std::max(1.f, std::round(length / 5.f));
        auto mat = m.PadMaterial(repeats);
        m.Visual(o, pad, mat);
        auto* scroll = o->AddComponent<TextureScroll>();
        scroll->material = mat;
        scroll->speed = 1.5f;
        return 0.f;
    }
    if (z.tag == "Flip" || z.tag == "FlipVertical") {
        // A hoop the car flies through, filling the zone.
        auto ring = m.Shape("ring", [] { return RingMesh(0.09f, -2.f); });
        const float r = std::max(std::min(z.size.x, z.size.y) * 0.5f, 2.f);
        GameObject* o = m.Object("FlipRing", zone->transform(), z.center);
        o->transform().localScale = Vec3(r);
        m.Visual(o, ring, m.Glow(Color(1.f, 0.2f, 0.8f, 1.f)));
        return std::max(0.f, z.center.y + r - top);
    }
    if (z.tag == "TurnLeftPointer") {
        // A board with an arrow pointing left, above the road.
        auto arrow = m.Shape("leftArrow", [] {
            auto mesh = std::make_shared<Mesh>();
            mesh->Append(*Mesh::Box(Vec3(3.f, 0.5f, 0.2f)), glm::translate(Mat4(1.f), Vec3(-0.3f, 0.f, 0.f)));
            for (float deg : {45.f, -45.f}) {
                const float a = glm::radians(deg);
                const Mat4 place = glm::rotate(glm::translate(Mat4(1.f), Vec3(-1.1f, std::sin(a) * 0.9f, 0.f)),
                                               a, Vec3(0.f, 0.f, 1.f));
                mesh->Append(*Mesh::Box(Vec3(1.8f, 0.5f, 0.2f)), place);
            }
            mesh->RecalculateBounds();
            return mesh;
        });
        GameObject* o = m.Object("LeftArrow", zone->transform(), Vec3(z.center.x, top + 2.5f, z.center.z));
        m.Visual(o, arrow, m.Glow(kSignColor));
        return 4.f;
    }
    if (z.tag == "CinematicCameraSwitch") {
        auto rim = m.Shape("rim", [] { return RingMesh(0.1f, -2.f); });
        auto face = m.Shape("clock", ClockMesh);
        constexpr float kRadius = 2.6f;
        GameObject* o = m.Object("SlowClock", zone->transform(), Vec3(z.center.x, top + 1.f + kRadius, z.center.z));
        o->transform().localScale = Vec3(kRadius);
        m.Visual(o, rim, m.Glow(Color(0.3f, 0.75f, 1.f, 1.f)));
        m.Visual(m.Object("Face", o->transform(), Vec3(0.f)), face, m.Glow(Color(1.f)));
        return 1.f + 2.f * kRadius;
    }
    return 0.f;
}

// The playing card a "cardN" zone turns over: it lies face down beside the
// road until its animator is switched on, then springs up and spins to show
// N pips. Found by name, so it lives outside the zone (which goes when used).
void BuildCard(Maker& m, int number, const Vec3& pos, const Quat& rot, const CourseZone& z) {
    constexpr float kWidth = 4.f, kHeight = 5.6f, kThick = 0.15f;
    const Vec3 at = pos + rot * Vec3(z.size.x * 0.5f + kWidth * 0.5f + 1.5f, 0.f, 10.f);
    GameObject* prop = m.Object("PlayingCardAnimation" + std::to_string(number), m.Folder("Props"), at, rot);
    GameObject* card = m.Object("Card", prop->transform(), Vec3(0.f, 0.2f, 0.f), QuatFromEuler(Vec3(90.f, 0.f, 0.f)));
    m.Visual(card, Maker::Boxes({{Vec3(0.f, kHeight * 0.5f, 0.f), Vec3(kWidth, kHeight, kThick)}}),
             m.MaterialFor(Color(0.97f, 0.96f, 0.92f, 1.f)));
    // Diamonds (squares turned on their corner) on both faces, and a red back.
    auto pips = std::make_shared<Mesh>();
    const Mat4 diamond = glm::mat4_cast(QuatFromEuler(Vec3(0.f, 0.f, 45.f)));
    for (int k = 0; k < number; ++k) {
        const float y = kHeight * (float(k) + 1.f) / float(number + 1);
        for (float side : {-1.f, 1.f}) {
            pips->Append(*Mesh::Box(Vec3(0.9f, 0.9f, 0.04f)),
                         glm::translate(Mat4(1.f), Vec3(0.f, y, side * (kThick * 0.5f + 0.02f))) * diamond);
        }
    }
    pips->RecalculateBounds();
    const Color red(0.85f, 0.1f, 0.15f, 1.f);
    m.Visual(m.Object("Pips", card->transform(), Vec3(0.f)), pips, m.MaterialFor(red, red * 0.3f));
    AddNamed(prop, "Animator", {{"clip", "Animations/Props/PlayingCard"}, {"enabled", false}});
}

float AnchorWidth(const CourseTemplate& t, const CourseAnchor& a) {
    return a.piece >= 0 ? t.pieces[size_t(a.piece)].width : 12.f;
}

void BuildGate(Maker& m, GameObject* gate, float width, float height, const Color& color, bool banner) {
    const float x = width * 0.5f + 0.6f;
    const Vec3 post(0.4f, height, 0.4f);
    m.Visual(gate, Maker::Boxes({{Vec3(-x, height * 0.5f, 0.f), post}, {Vec3(x, height * 0.5f, 0.f), post}}),
             m.MaterialFor(color, color * 0.6f));
    if (!banner) {
        // A checkpoint: a bar across the top and a flag flying outward from each
        // post. One flag and one bar shape for every gate, so all of them draw
        // together.
        const Color flagColor(1.f, 0.55f, 0.1f, 1.f);
        const auto mat = m.MaterialFor(flagColor, flagColor * 0.4f);
        const auto flag = m.Shape("flag", [] { return Mesh::Box(Vec3(1.3f, 0.9f, 0.06f)); });
        const auto bar = m.Shape("bar", [] { return Mesh::Box(Vec3(1.f, 0.25f, 0.25f)); });
        for (float side : {-1.f, 1.f}) {
            m.Visual(m.Object("Flag", gate->transform(), Vec3(side * (x + 0.85f), height - 0.5f, 0.f)), flag, mat);
        }
        GameObject* top = m.Object("Bar", gate->transform(), Vec3(0.f, height + 0.1f, 0.f));
        top->transform().localScale = Vec3(2.f * x + 0.4f, 1.f, 1.f);
        m.Visual(top, bar, mat);
        return;
    }
    // The finish: an arch over the banner, post to post.
    {
        constexpr int kSegments = 14;
        constexpr float kRise = 3.f;
        const float base = height + 1.5f;
        auto arch = std::make_shared<Mesh>();
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 3.14159265f * float(i) / kSegments, a1 = 3.14159265f * float(i + 1) / kSegments;
            const Vec3 p0(-std::cos(a0) * x, base + std::sin(a0) * kRise, 0.f);
            const Vec3 p1(-std::cos(a1) * x, base + std::sin(a1) * kRise, 0.f);
            const Vec3 d = p1 - p0;
            const Mat4 place = glm::rotate(glm::translate(Mat4(1.f), (p0 + p1) * 0.5f), std::atan2(d.y, d.x),
                                           Vec3(0.f, 0.f, 1.f));
            arch->Append(*Mesh::Box(Vec3(glm::length(d) + 0.1f, 0.5f, 0.5f)), place);
        }
        // The posts carry on up to the arch's feet.
        const Vec3 riser(0.4f, base - height, 0.4f);
        arch->Append(*Mesh::Box(riser), glm::translate(Mat4(1.f), Vec3(-x, height + riser.y * 0.5f, 0.f)));
        arch->Append(*Mesh::Box(riser), glm::translate(Mat4(1.f), Vec3(x, height + riser.y * 0.5f, 0.f)));
        arch->RecalculateBounds();
        const Color gold(1.f, 0.8f, 0.2f, 1.f);
        m.Visual(m.Object("Arch", gate->transform(), Vec3(0.f)), arch, m.MaterialFor(gold, gold * 0.4f));
    }
    // A chequered banner across the top: the dark squares and the light ones.
    const int squares = 10;
    const float w = (2.f * x + 0.4f) / float(squares);
    std::vector<std::pair<Vec3, Vec3>> dark, light;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < squares; ++i) {
            const Vec3 at(-x - 0.2f + w * (float(i) + 0.5f), height + 0.3f + 0.6f * float(row), 0.f);
            ((i + row) % 2 == 0 ? dark : light).push_back({at, Vec3(w, 0.6f, 0.3f)});
        }
    }
    m.Visual(m.Object("BannerDark", gate->transform(), Vec3(0.f)), Maker::Boxes(dark), m.MaterialFor(kPostColor));
    m.Visual(m.Object("BannerLight", gate->transform(), Vec3(0.f)), Maker::Boxes(light), m.MaterialFor(Color(1.f)));
}

void BuildFailZones(Maker& m, const CourseTemplate& t) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const CoursePiece& p : t.pieces) {
        const float len = p.PathLength();
        for (int k = 0; k <= 8; ++k) {
            Vec3 pos{0.f};
            float yaw = 0.f;
            p.Sample(len * float(k) / 8.f, pos, yaw);
            const Vec3 side = RightOf(yaw) * (p.width * 0.5f);
            for (const Vec3& q : {pos + side, pos - side}) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
        }
    }
    Transform& folder = m.Folder("FailZones");
    const float margin = t.failMargin;
    const float bottom = lo.y - t.failDepth;
    const float thick = 10.f;
    const float top = hi.y + 60.f;
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 span = hi - lo + Vec3(2.f * margin);
    struct Zone {
        const char* name;
        Vec3 pos;
        Vec3 size;
    };
    const float h = top - bottom + thick;
    const float midY = (top + bottom - thick) * 0.5f;
    const Zone zones[] = {
        {"Under", Vec3(centre.x, bottom - thick * 0.5f, centre.z), Vec3(span.x + 2.f * thick, thick, span.z + 2.f * thick)},
        {"Left", Vec3(lo.x - margin - thick * 0.5f, midY, centre.z), Vec3(thick, h, span.z + 2.f * thick)},
        {"Right", Vec3(hi.x + margin + thick * 0.5f, midY, centre.z), Vec3(thick, h, span.z + 2.f * thick)},
        {"Back", Vec3(centre.x, midY, lo.z - margin - thick * 0.5f), Vec3(span.x, h, thick)},
        {"Front", Vec3(centre.x, midY, hi.z + margin + thick * 0.5f), Vec3(span.x, h, thick)},
    };
    for (const Zone& z : zones) {
        GameObject* o = m.Object(z.name, folder, z.pos);
        o->tag = "LevelFail";
        m.Box(o, z.size, Vec3(0.f), true);
    }
}

} // namespace

void CourseBuilder::Build(const CourseTemplate& t, Transform& parent) {
    Maker m(parent, SurfaceStyleForCourse(t.file));
    // Word signs over the zones are for players who want them (on unless switched off).
    const bool zoneWords = PlayerPrefs::GetInt("Settings_ZoneWords", 1) != 0;
    Transform& pieces = m.Folder("Pieces");
    std::vector<GameObject*> pieceObjects(t.pieces.size(), nullptr);
    for (size_t i = 0; i < t.pieces.size(); ++i) {
        const CoursePiece& p = t.pieces[i];
        if (p.kind == PieceKind::Gap) continue;
        if (p.IsCurve()) BuildCurve(m, pieces, i, p);
        else pieceObjects[i] = BuildStraight(m, pieces, i, p);
    }

    // Trigger zones from the file.
    for (const CourseZone& z : t.triggers) {
        Vec3 pos{0.f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        t.Place(z.at, pos, rot, false);
        rot = rot * QuatFromEuler(z.rotation);
        const Vec3 coursePos = pos;
        const Quat courseRot = rot;
        Transform* parentOf = &m.Folder("Triggers");
        GameObject* host = z.attach ? pieceObjects[size_t(z.at.piece)] : nullptr;
        if (host) {
            // Riding on its piece: placed in the piece's rest frame.
            const Transform& ht = host->transform();
            const Quat inv = glm::inverse(ht.localRotation);
            pos = inv * (pos - ht.localPosition);
            rot = inv * rot;
            parentOf = &host->transform();
        }
        GameObject* o = m.Object(z.name, *parentOf, pos, rot);
        o->tag = z.tag;
        BoxCollider* box = m.Box(o, z.size, z.center, true);
        if (!z.enabled) box->SetEnabled(false);
        if (z.tag == "Block") BuildBarrier(m, o, z);
        if (z.tag.size() == 5 && z.tag.compare(0, 4, "card") == 0 && z.tag[4] >= '1' && z.tag[4] <= '3') {
            BuildCard(m, z.tag[4] - '0', coursePos, courseRot, z);
        }
        // Zones that do something to the car say so in words above the road,
        // not by colour alone.
        const float shapeHeight = BuildZoneShape(m, o, z);
        const char* sign = zoneWords ? ZoneSign(z.tag) : nullptr;
        if (sign) {
            // Big, bold and ringed in black: read from the chase camera on a
            // phone's screen well before the car is there, against sky or road.
            constexpr float kSignSize = 3.4f;  // line height, metres
            constexpr float kSignClear = 2.4f; // from the zone's top to the letters' foot
            GameObject* label = m.Object("Sign", o->transform(),
                                         z.center + Vec3(0.f, z.size.y * 0.5f + shapeHeight + kSignClear + kSignSize * 0.5f, 0.f));
            auto* text = label->AddComponent<TextMesh>();
            text->text = sign;
            text->size = kSignSize;
            text->bold = true;
            text->outline = true;
            text->color = kSignColor;
        }
    }

    // Coins float above their anchors, one spacing apart along the piece.
    int coinNumber = 0;
    std::shared_ptr<Mesh> coinMesh;
    for (const CourseCoins& c : t.coins) {
        for (int k = 0; k < c.count; ++k) {
            CourseAnchor a = c.at;
            if (a.piece >= 0) a.along = std::min(a.along + c.spacing * float(k), t.pieces[size_t(a.piece)].PathLength());
            else a.position += Vec3(0.f, 0.f, c.spacing * float(k));
            Vec3 pos{0.f};
            Quat rot{1.f, 0.f, 0.f, 0.f};
            t.Place(a, pos, rot, true);
            GameObject* coin = m.Object("Coin_" + std::to_string(++coinNumber), m.Folder("Coins"),
                                        pos + Vec3(0.f, kCoinLift, 0.f), rot);
            coin->tag = c.tag;
            m.Box(coin, Vec3(1.4f, 1.4f, 1.4f), Vec3(0.f), true);
            GameObject* spin = m.Object("Spin", coin->transform(), Vec3(0.f));
            auto* spinner = spin->AddComponent<MovingPlatform>();
            spinner->spin = 180.f;
            spinner->inFixedStep = false; // nothing rides a coin
            if (!coinMesh) {
                // A disc standing up, facing the road.
                coinMesh = std::make_shared<Mesh>();
                coinMesh->Append(*Mesh::Cylinder(0.45f, 0.12f, 20), glm::mat4_cast(QuatFromEuler(Vec3(90.f, 0.f, 0.f))));
            }
            m.Visual(spin, coinMesh, m.MaterialFor(kCoinColor, kCoinColor * 0.35f));
            // A glint that turns the other way, faster: the coin sparkles.
            auto glint = m.Shape("glint", GlintMesh);
            GameObject* sparkle = m.Object("Glint", coin->transform(), Vec3(0.32f, 0.38f, 0.f));
            auto* twinkle = sparkle->AddComponent<MovingPlatform>();
            twinkle->spin = -420.f;
            twinkle->inFixedStep = false;
            m.Visual(sparkle, glint, m.MaterialFor(Color(1.f, 1.f, 0.85f, 1.f), Color(1.f, 1.f, 0.7f, 1.f)));
        }
    }

    // Checkpoints: their pose is where a car comes back.
    for (size_t i = 0; i < t.checkpoints.size(); ++i) {
        Vec3 pos{0.f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        t.Place(t.checkpoints[i], pos, rot, true);
        const float w = AnchorWidth(t, t.checkpoints[i]);
        GameObject* cp = m.Object("Checkpoint_" + std::to_string(i + 1), m.Folder("Checkpoints"),
                                  pos + Vec3(0.f, kCheckpointLift, 0.f), rot);
        cp->tag = "Checkpoint";
        m.Box(cp, Vec3(w + 2.f, 4.5f, 1.5f), Vec3(0.f, 2.f, 0.f), true);
        GameObject* gate = m.Object("Gate", cp->transform(), Vec3(0.f, -kCheckpointLift, 0.f));
        BuildGate(m, gate, w, 3.f, kCheckpointColor, false);
    }

    {
        Vec3 pos{0.f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        t.Place(t.finish, pos, rot, true);
        const float w = AnchorWidth(t, t.finish);
        GameObject* finish = m.Object("Finish", parent, pos, rot);
        finish->tag = "LevelComplete";
        m.Box(finish, Vec3(w + 2.f, 6.f, 2.f), Vec3(0.f, 3.f, 0.f), true);
        GameObject* gate = m.Object("Gate", finish->transform(), Vec3(0.f));
        BuildGate(m, gate, w, 6.f, Color(1.f), true);
    }

    if (t.failZones) BuildFailZones(m, t);

    const std::pair<const char*, const CourseAnchor*> spawns[] = {
        {"CarSpawnLevel", &t.carSpawnLevel}, {"NewCarPosition", &t.newCarPosition}, {"CarSpawnPoint", &t.carSpawnPoint}};
    for (const auto& [name, anchor] : spawns) {
        Vec3 pos{0.f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        t.Place(*anchor, pos, rot, true);
        m.Object(name, parent, pos + Vec3(0.f, kSpawnLift, 0.f), rot);
    }

    GameObject* lineObject = m.Object("DrivingLine", parent, Vec3(0.f));
    auto* line = lineObject->AddComponent<DrivingLine>();
    line->points = t.drivingLine;
    line->Changed();
    (void)line->Length(); // measured now, with the course, not at its first use in the drive

    CourseBatching::MergeStillVisuals(parent);
}

bool CourseBuilder::Build() {
    for (const auto& child : gameObject().children()) Destroy(child.get());
    built_ = false;
    error_.clear();
    auto t = CourseTemplate::Load(course, &error_);
    if (!t) {
        Log::Error(error_ + "; the course is not built");
        return false;
    }
    Build(*t, transform());
    built_ = true;
    return true;
}

DrivingLine* CourseBuilder::drivingLine() const {
    for (const auto& child : gameObject().children()) {
        if (child->IsDestroying()) continue;
        if (auto* line = child->GetComponent<DrivingLine>()) return line;
    }
    return nullptr;
}

void CourseBuilder::Describe(ClassBuilder<CourseBuilder>& c) { c.Op("Build", &CourseBuilder::Rebuild); }

void CourseBuilder::Reflect(Reflector& r) { r("course", course); }

void CourseBuilder::Awake() {
    if (!course.empty()) Build();
}

} // namespace sr
