#include "platform/vehicle/CourseBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/TextMesh.hpp"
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
    explicit Maker(Transform& root) : root_(root) {}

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
    std::map<std::string, GameObject*> folders_;
    std::map<std::tuple<float, float, float, float, float, float>, std::shared_ptr<Material>> materials_;
};

// A slab along a path of cross sections: the road of a curve, or a rail beside
// it. Each section: centre on the path, the path's right, and the slab spans
// [offset - width/2, offset + width/2] across and [top - depth, top] in height.
std::shared_ptr<Mesh> Slab(const std::vector<Vec3>& centres, const std::vector<Vec3>& rights, float offset,
                           float width, float top, float depth) {
    auto mesh = std::make_shared<Mesh>();
    // Front faces wind clockwise, as the renderer's own shapes do.
    auto face = [&](const Vec3& bl, const Vec3& br, const Vec3& tr, const Vec3& tl) {
        const Vec3 n = glm::normalize(glm::cross(tl - bl, tr - bl));
        const uint32_t a = uint32_t(mesh->vertices.size());
        mesh->vertices.push_back({bl, n, {0.f, 0.f}});
        mesh->vertices.push_back({br, n, {1.f, 0.f}});
        mesh->vertices.push_back({tr, n, {1.f, 1.f}});
        mesh->vertices.push_back({tl, n, {0.f, 1.f}});
        mesh->indices.insert(mesh->indices.end(), {a, a + 3, a + 2, a, a + 2, a + 1});
    };
    const Vec3 up(0.f, 1.f, 0.f);
    auto corner = [&](size_t i, float side, bool upper) {
        return centres[i] + rights[i] * (offset + side * width * 0.5f) + up * (upper ? top : top - depth);
    };
    for (size_t i = 0; i + 1 < centres.size(); ++i) {
        const size_t j = i + 1;
        face(corner(i, -1, true), corner(i, 1, true), corner(j, 1, true), corner(j, -1, true));       // top
        face(corner(j, -1, false), corner(j, 1, false), corner(i, 1, false), corner(i, -1, false));   // bottom
        face(corner(i, 1, false), corner(j, 1, false), corner(j, 1, true), corner(i, 1, true));       // right
        face(corner(j, -1, false), corner(i, -1, false), corner(i, -1, true), corner(j, -1, true));   // left
    }
    const size_t last = centres.size() - 1;
    face(corner(0, -1, false), corner(0, 1, false), corner(0, 1, true), corner(0, -1, true));
    face(corner(last, 1, false), corner(last, -1, false), corner(last, -1, true), corner(last, 1, true));
    mesh->RecalculateBounds();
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
    m.Visual(obj, Slab(centres, rights, 0.f, p.width, 0.f, p.thickness), m.MaterialFor(p.color));
    if (p.rails) {
        const float off = p.width * 0.5f + kRailThickness * 0.5f;
        auto rails = Slab(centres, rights, -off, kRailThickness, p.railHeight, p.railHeight);
        rails->Append(*Slab(centres, rights, off, kRailThickness, p.railHeight, p.railHeight), Mat4(1.f));
        m.Visual(m.Object("Rails", obj->transform(), Vec3(0.f)), rails, m.MaterialFor(kRailColor));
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

GameObject* BuildStraight(Maker& m, Transform& pieces, size_t index, const CoursePiece& p) {
    const float pitch = p.Pitch();
    const Quat rot = QuatFromEuler(Vec3(-pitch, p.yaw, 0.f));
    const Vec3 fwd = rot * kForward;
    const Vec3 up = rot * kUp;
    const float length = p.length + p.extendStart + p.extendEnd;
    const Vec3 mid = p.start + fwd * (p.length * 0.5f + (p.extendEnd - p.extendStart) * 0.5f) - up * (p.thickness * 0.5f);
    GameObject* obj = m.Block(PieceName(index, p), pieces, mid, rot, Vec3(p.width, p.thickness, length), p.color, false);
    // Bullet's ray and convex tests lose precision on boxes hundreds of metres
    // long: the solid is cut into shorter boxes on the same object.
    const int cuts = std::max(1, int(std::ceil(length / kMaxColliderLength)));
    const float cut = length / float(cuts);
    const float off = p.width * 0.5f + kRailThickness * 0.5f;
    for (int k = 0; k < cuts; ++k) {
        const float z = -length * 0.5f + cut * (float(k) + 0.5f);
        m.Box(obj, Vec3(p.width, p.thickness, cut), Vec3(0.f, 0.f, z));
        if (!p.rails) continue;
        for (float side : {-1.f, 1.f}) {
            m.Box(obj, Vec3(kRailThickness, p.railHeight, cut),
                  Vec3(side * off, p.thickness * 0.5f + p.railHeight * 0.5f, z))
                ->SetFriction(kRailFriction);
        }
    }
    if (p.rails) {
        const float y = p.thickness * 0.5f + p.railHeight * 0.5f;
        const Vec3 size(kRailThickness, p.railHeight, length);
        m.Visual(m.Object("Rails", obj->transform(), Vec3(0.f)),
                 Maker::Boxes({{Vec3(-off, y, 0.f), size}, {Vec3(off, y, 0.f), size}}), m.MaterialFor(kRailColor));
    }
    if (p.kind == PieceKind::MovingPlatform || p.kind == PieceKind::RotatingPlatform) {
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        auto* mover = obj->AddComponent<MovingPlatform>();
        mover->period = p.period;
        mover->phase = p.phase;
        if (p.kind == PieceKind::MovingPlatform) {
            mover->move = p.move;
        } else {
            mover->axis = p.axis;
            mover->pivot = Vec3(0.f, p.thickness * 0.5f, 0.f); // on the road surface
            mover->swing = p.swing;
            mover->spin = p.spin;
        }
    }
    if (p.kind == PieceKind::Kicker) {
        // A bright lip so the take-off reads from afar.
        m.Block("Lip", obj->transform(), Vec3(0.f, p.thickness * 0.5f - 0.05f, length * 0.5f - 0.3f),
                Quat(1.f, 0.f, 0.f, 0.f), Vec3(p.width + 0.02f, 0.12f, 0.6f), Color(0.95f, 0.2f, 0.15f, 1.f), false);
    }
    return obj;
}

float AnchorWidth(const CourseTemplate& t, const CourseAnchor& a) {
    return a.piece >= 0 ? t.pieces[size_t(a.piece)].width : 12.f;
}

void BuildGate(Maker& m, GameObject* gate, float width, float height, const Color& color, bool banner) {
    const float x = width * 0.5f + 0.6f;
    const Vec3 post(0.4f, height, 0.4f);
    m.Visual(gate, Maker::Boxes({{Vec3(-x, height * 0.5f, 0.f), post}, {Vec3(x, height * 0.5f, 0.f), post}}),
             m.MaterialFor(color, color * 0.6f));
    if (!banner) return;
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
    Maker m(parent);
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
        // Zones that do something to the car say so in words above the road,
        // not by colour alone.
        if (const char* sign = ZoneSign(z.tag)) {
            // Big, bold and ringed in black: read from the chase camera on a
            // phone's screen well before the car is there, against sky or road.
            constexpr float kSignSize = 3.4f;  // line height, metres
            constexpr float kSignClear = 2.4f; // from the zone's top to the letters' foot
            GameObject* label = m.Object("Sign", o->transform(),
                                         z.center + Vec3(0.f, z.size.y * 0.5f + kSignClear + kSignSize * 0.5f, 0.f));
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
