/*
 * Turns a car's wheel contacts, landing count and speed into skid marks, particles and screen
 * streaks. Update does the work in a fixed order: it checks that the renderer draws, lays and
 * fades marks, starts and moves particles, then works out the streaks' strength. LateUpdate only
 * draws that strength, so the two share active_ and speedLines_. Marks and particles live in fixed
 * pools made at first need, as world objects that OnDestroy removes with the car.
 */
#include "gameplay/DriveEffects.hpp"

#include <algorithm>
#include <cmath>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/CameraFeel.hpp"
#include "gameplay/CarAudio.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/vehicle/CarController.hpp"

SR_DEFINE_CLASS(DriveEffects)

namespace {
constexpr float kPausedTimeScale = 0.01f; // below this the game counts as paused
constexpr float kMarkLift = 0.02f;        // metres above the road
constexpr float kMarkStep = 0.35f;        // metres a wheel rolls between two segments, at least
constexpr float kMarkBreak = 2.5f;        // a longer step (a jump, a respawn) starts a new strip
constexpr int kSpeedLines = 36;

// Maps a range to 0..1 and clamps outside it: 230 between 200 and 260 gives 0.5. The two ends must
// differ.
float Ramp(float x, float from, float to) { return std::clamp((x - from) / (to - from), 0.f, 1.f); }

// Rubber: dark, its alpha rising along u from 0 (faded) to 1 (fresh).
std::shared_ptr<sr::Texture> MarkFade() {
    constexpr int kWidth = 32;
    std::vector<uint8_t> px(size_t(kWidth) * 4);
    for (int i = 0; i < kWidth; ++i) {
        const float a = float(i) / float(kWidth - 1);
        px[size_t(i) * 4 + 0] = 18;
        px[size_t(i) * 4 + 1] = 18;
        px[size_t(i) * 4 + 2] = 20;
        // The factor 1.6 reaches full alpha at u = 0.625, so a mark holds its full strength for
        // the first 37.5% of its life (3 s of 8) and then fades evenly.
        px[size_t(i) * 4 + 3] = uint8_t(std::lround(200.f * std::min(1.f, a * 1.6f)));
    }
    auto t = sr::Texture::FromRGBA(kWidth, 1, std::move(px));
    t->filterLinear = true;
    // A mark older than its fade time has u below 0. Clamping keeps it on the transparent first
    // texel, where repeating would make it show again.
    t->repeat = false;
    return t;
}

int GameMode() {
    DB* db = Toolbox::DB();
    return db ? db->Prefs().lastSelectedGameMode : 0;
}
} // namespace

void DriveEffects::Reflect(sr::Reflector& r) {
    r("skidFrom", skidFrom);
    r("brakeMarkSpeed", brakeMarkSpeed);
    r("hardCornering", hardCornering);
    r("skidFadeSeconds", skidFadeSeconds);
    r("skidWidth", skidWidth);
    r("speedLinesFrom", speedLinesFrom);
    r("speedLinesFull", speedLinesFull);
}

// Null until the first segment is laid, because LayMarks makes the object on demand.
sr::MeshRenderer* DriveEffects::skidRenderer() const {
    sr::GameObject* o = skidObject_.Get();
    return o ? o->GetComponent<sr::MeshRenderer>() : nullptr;
}

// An object's active flag is the pool's only record of which particles are in use.
int DriveEffects::particlesAlive() const {
    int n = 0;
    for (const Particle& p : particles_) {
        if (sr::GameObject* o = p.object.Get(); o && o->activeSelf()) ++n;
    }
    return n;
}

void DriveEffects::Start() {
    CastShadows();
    // Landings counted before this component starts are taken as seen, so the first frame does not
    // burst for them.
    if (const CarAudio* audio = gameObject().GetComponent<CarAudio>()) landingsSeen_ = audio->landings;
}

void DriveEffects::OnDestroy() {
    // The marks and particles lie in the world, not on the car: they go with it.
    if (sr::GameObject* o = skidObject_.Get()) sr::Destroy(o);
    for (Particle& p : particles_) {
        if (sr::GameObject* o = p.object.Get()) sr::Destroy(o);
    }
}

void DriveEffects::CastShadows() {
    // Glass, glows and flames let the sun through.
    for (sr::MeshRenderer* r : gameObject().GetComponentsInChildren<sr::MeshRenderer>(true)) {
        // A part without a material counts as opaque. The flag is only ever set here, so a glass
        // part keeps whatever it had.
        if (!r->material || (!r->material->transparent && !r->material->unlit)) r->castShadows = true;
    }
}

// ---------------------------------------------------------------- skid marks

void DriveEffects::MakeSkidMarks() {
    sr::GameObject* o = sr::GameObject::Create("SkidMarks");
    skidObject_ = sr::Handle<sr::GameObject>(o);
    skidMesh_ = std::make_shared<sr::Mesh>();
    skidMesh_->path = "(skid marks)";
    skidMesh_->vertices.resize(size_t(kSkidSegments) * 4);
    // Room for the whole pool is made at once. The indices start at 0, so a slot not yet laid is a
    // triangle with no area and draws nothing.
    skidMesh_->indices.resize(size_t(kSkidSegments) * 6, 0);
    skidMaterial_ = sr::Material::Make(sr::Color{1.f}, true);
    skidMaterial_->path = "(skid marks)";
    skidMaterial_->transparent = true;
    skidMaterial_->texture = MarkFade();
    auto* r = o->AddComponent<sr::MeshRenderer>();
    r->mesh = skidMesh_;
    r->material = skidMaterial_;
    // Stays off until Update sees a mark young enough to show.
    r->SetEnabled(false);
}

// Joins the track's last edge to the new one with a quad in the next slot of the ring. After slot
// 399 comes slot 0, which overwrites the oldest segment. The mesh must exist already.
void DriveEffects::AddSegment(Track& t, const sr::Vec3& left, const sr::Vec3& right) {
    const size_t v = size_t(skidNext_) * 4;
    const float born = sr::Time::time();
    const sr::Vec3 corners[4] = {t.left, t.right, left, right};
    for (int i = 0; i < 4; ++i) {
        sr::MeshVertex& mv = skidMesh_->vertices[v + size_t(i)];
        mv.position = corners[i];
        mv.normal = sr::Vec3{0.f, 1.f, 0.f};
        // u carries the birth time in seconds, not a place on the texture. All four corners share
        // it, so a segment has one alpha, and ageing needs no vertex writes.
        mv.uv = sr::Vec2{born, 0.5f};
    }
    // Two triangles, wound to face up (clockwise seen from above).
    uint32_t* idx = &skidMesh_->indices[size_t(skidNext_) * 6];
    const uint32_t b = uint32_t(v);
    // Rolling backwards puts the new edge behind the old one and flips the quad. The sign of the
    // cross product's y tells which way it lies and picks the matching index order.
    const bool up = glm::cross(corners[2] - corners[0], corners[3] - corners[0]).y > 0.f;
    const uint32_t tri[6] = {b, up ? b + 2 : b + 3, up ? b + 3 : b + 2, b, up ? b + 3 : b + 1, up ? b + 1 : b + 3};
    std::copy(tri, tri + 6, idx);
    skidMesh_->RecalculateBounds();
    ++skidMesh_->version;
    skidNext_ = (skidNext_ + 1) % kSkidSegments;
    ++skidLaid_;
    newestMark_ = born;
    // The new edge becomes the start of the next segment, so the strip has no gaps.
    t.left = left;
    t.right = right;
}

// Keeps one track per wheel, matched by index. A wheel's first marking frame only stores an edge;
// later frames add segments to it, and a frame in the air or without a reason to mark ends the
// strip.
void DriveEffects::LayMarks(const sr::CarController& car) {
    const auto& wheels = car.wheels();
    tracks_.resize(wheels.size());
    const bool fast = std::fabs(car.forwardSpeed) > brakeMarkSpeed;
    const sr::Vec3 side = transform().right();
    // Cornering at the tyres' limit: the turn's sideways pull (speed x turn rate).
    float cornering = 0.f;
    if (const sr::Rigidbody* body = car.rigidbody(); body && fast) {
        // Speed is in km/h, so 3.6 turns it into m/s: 90 km/h is 25 m/s, and at 0.5 rad/s that
        // pulls 12.5 m/s², above the default limit of 11.
        cornering = std::fabs(glm::dot(body->angularVelocity(), transform().up()) * car.forwardSpeed / 3.6f);
    }
    const bool hardCorner = cornering > hardCornering;
    for (size_t i = 0; i < wheels.size(); ++i) {
        Track& t = tracks_[i];
        const sr::WheelCollider* w = wheels[i].Get();
        sr::WheelHit hit;
        if (!w || !w->GetGroundHit(hit)) {
            t.on = false;
            continue;
        }
        // Braking counts as hard above 60% of the car's brake torque. The floor of 1 keeps the
        // threshold above zero for a car whose torque is 0.
        const bool braking = fast && w->brakeTorque > 0.6f * std::max(car.brakeTorque, 1.f);
        if (hit.skid < skidFrom && !braking && !hardCorner) {
            t.on = false;
            continue;
        }
        // Taking out the part along the ground's normal lays the strip flat on slopes and banked
        // road, whatever the body's roll.
        const sr::Vec3 across = glm::normalize(side - hit.normal * glm::dot(side, hit.normal));
        const sr::Vec3 at = hit.point + hit.normal * kMarkLift;
        const sr::Vec3 left = at - across * (skidWidth * 0.5f);
        const sr::Vec3 right = at + across * (skidWidth * 0.5f);
        const float step = glm::length((t.left + t.right) * 0.5f - at);
        // Without a restart here, one long quad would stretch across the gap.
        if (!t.on || step > kMarkBreak) {
            t.on = true;
            t.left = left;
            t.right = right;
            continue;
        }
        // Longer segments at speed, so the pool holds a few seconds of marks.
        if (step >= std::max(kMarkStep, std::fabs(car.forwardSpeed) / 3.6f * 0.04f)) {
            if (!skidMesh_) MakeSkidMarks();
            AddSegment(t, left, right);
        }
    }
}

// ---------------------------------------------------------------- landings

void DriveEffects::MakeParticles() {
    const int mode = GameMode();
    // Dust on asphalt; sparks on steel (orange) and on the neon grid (cyan).
    const sr::Color colour = mode == 0 ? sr::Color{0.62f, 0.56f, 0.48f, 1.f}
                             : mode == 1 ? sr::Color{1.f, 0.72f, 0.25f, 1.f}
                                         : sr::Color{0.35f, 0.95f, 1.f, 1.f};
    auto material = sr::Material::Make(colour, true);
    material->path = "(landing particles)";
    if (mode != 0) material->emission = sr::Color{colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f, 1.f};
    // One mesh and one material serve all the particles, so only localScale sets a particle's
    // size.
    auto mesh = sr::Mesh::Box(sr::Vec3{1.f});
    for (int i = 0; i < kParticles; ++i) {
        sr::GameObject* o = sr::GameObject::Create("LandingParticle");
        auto* r = o->AddComponent<sr::MeshRenderer>();
        r->mesh = mesh;
        r->material = material;
        o->SetActive(false);
        Particle p;
        p.object = sr::Handle<sr::GameObject>(o);
        particles_.push_back(p);
    }
}

// Steps a generator whose 32-bit overflow wraps by design. The upper 24 bits fit a float exactly,
// so the result runs from 0 to just below 1.
float DriveEffects::Random01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
}

// Starts particles that are free in the pool; those still flying are left alone, so a burst soon
// after another may be smaller.
void DriveEffects::Burst(const sr::CarController& car, float impact) {
    if (particles_.empty()) MakeParticles();
    const bool dust = GameMode() == 0;
    std::vector<sr::Vec3> points;
    for (const auto& h : car.wheels()) {
        sr::WheelHit hit;
        if (const sr::WheelCollider* w = h.Get(); w && w->GetGroundHit(hit)) points.push_back(hit.point);
    }
    // With no wheel on the ground, the car's own position stands in, which also keeps the modulo
    // below from dividing by zero.
    if (points.empty()) points.push_back(transform().position());
    // Impact 1 gives 24 particles; from about 1.67 upwards the pool's 32 is the limit.
    const int count = std::min(kParticles, 12 + int(12.f * impact));
    const sr::Vec3 carVelocity = car.rigidbody() ? car.rigidbody()->velocity() * 0.3f : sr::Vec3(0.f);
    int started = 0;
    for (Particle& p : particles_) {
        sr::GameObject* o = p.object.Get();
        if (!o || o->activeSelf()) continue;
        const float a = Random01() * 6.2831853f;
        const float out = (dust ? 2.5f : 3.f) + Random01() * (dust ? 3.f : 5.f);
        p.velocity = carVelocity + sr::Vec3{std::cos(a) * out, (dust ? 1.f : 2.5f) + Random01() * 3.f * impact,
                                            std::sin(a) * out};
        p.age = 0.f;
        p.life = (dust ? 0.9f : 0.5f) + Random01() * 0.4f;
        p.size = dust ? 0.24f + 0.22f * impact : 0.08f + 0.06f * impact;
        // Particles take the contact points in turn: with four wheels, numbers 0, 4 and 8 start at
        // the first one.
        o->transform().SetPosition(points[size_t(started) % points.size()] + sr::Vec3{0.f, 0.08f, 0.f});
        o->transform().localScale = sr::Vec3{p.size};
        o->SetActive(true);
        if (++started >= count) break;
    }
}

void DriveEffects::MoveParticles(float dt) {
    const bool dust = !particles_.empty() && GameMode() == 0;
    for (Particle& p : particles_) {
        sr::GameObject* o = p.object.Get();
        if (!o || !o->activeSelf()) continue;
        p.age += dt;
        if (p.age >= p.life) {
            // Switching the object off returns it to the pool for the next burst.
            o->SetActive(false);
            continue;
        }
        // Dust hangs and spreads; sparks fall and stretch along their flight.
        p.velocity.y -= (dust ? 2.f : 9.8f) * dt;
        // Exponential drag slows a particle by the same share per second at any frame rate.
        p.velocity *= std::exp(-(dust ? 2.5f : 0.8f) * dt);
        sr::Transform& t = o->transform();
        t.SetPosition(t.position() + p.velocity * dt);
        // The share of life remaining, from 1 down to 0.
        const float left = 1.f - p.age / p.life;
        // Dust swells to about 2.3 times its size when a third of its life is left, then shrinks
        // to nothing; a spark shrinks evenly from the start.
        const float grow = dust ? (1.f + 2.f * (1.f - left)) * std::min(1.f, left * 3.f) : left;
        t.localScale = sr::Vec3{p.size * grow};
    }
}

// ---------------------------------------------------------------- speed lines

void DriveEffects::DrawSpeedLines(float strength) {
    sr::UiDrawList* ui = sr::Engine::Get().FindSubsystem<sr::UiDrawList>();
    if (!ui || !ui->wanted) return;
    const float w = float(sr::Screen::width()), h = float(sr::Screen::height());
    const sr::Vec2 centre{w * 0.5f, h * 0.45f};
    // Half the screen's diagonal, so the streaks scale with the window.
    const float reach = std::sqrt(w * w + h * h) * 0.5f;
    for (int k = 0; k < kSpeedLines; ++k) {
        // Fixed directions with a little scatter; each streak rushes outwards
        // and starts again near the middle.
        const float angle = (float(k) + 0.37f * std::sin(float(k) * 12.9898f)) * 6.2831853f / float(kSpeedLines);
        // The streak's progress from 0 to 1. Three speeds (1, 1.25 and 1.5) and a different offset
        // per streak keep them from moving as one ring.
        const float lane = std::fmod(linePhase_ * (1.f + 0.25f * float(k % 3)) + float(k) * 0.618034f, 1.f);
        const float from = reach * (0.45f + 0.6f * lane);
        const float length = reach * (0.1f + 0.16f * strength) * (0.6f + lane);
        const sr::Vec2 dir{std::cos(angle), std::sin(angle)};
        const sr::Vec2 across{-dir.y, dir.x};
        // Widths are meant for a window 720 pixels high: 1440 doubles them, and very small windows
        // stop at half.
        const float px = std::max(h / 720.f, 0.5f);
        const float thin = 0.6f * px, thick = (2.f + 3.f * strength) * px;
        const sr::Vec2 a = centre + dir * from, b = centre + dir * (from + length);
        const sr::Vec2 corners[4] = {a - across * thin, a + across * thin, b + across * thick, b - across * thick};
        const sr::Vec2 uvs[4] = {sr::Vec2{0.f}, sr::Vec2{0.f}, sr::Vec2{0.f}, sr::Vec2{0.f}};
        // Fades over the last quarter of the way, so a streak is invisible when it jumps back to
        // its start.
        const float alpha = (0.25f + 0.35f * strength) * std::min(1.f, (1.f - lane) * 4.f);
        ui->AddQuad(corners, uvs, sr::Color{1.f, 1.f, 1.f, alpha}, nullptr);
    }
}

// ---------------------------------------------------------------- the frame

void DriveEffects::Update() {
    if (!renderer_) renderer_ = sr::Renderer::Find();
    active_ = renderer_ && renderer_->buildsPlan();
    // Cleared before the early returns, so a paused frame leaves LateUpdate nothing to draw.
    speedLines_ = 0.f;
    if (!active_) return; // nothing draws this frame: nothing to show
    const sr::CarController* car = gameObject().GetComponent<sr::CarController>();
    if (!car || sr::Time::timeScale() < kPausedTimeScale) return;
    const float dt = sr::Time::deltaTime();

    LayMarks(*car);
    if (skidMesh_) {
        // u is each segment's birth time; this slides it to its age's alpha.
        const float fade = std::max(skidFadeSeconds, 0.1f);
        // Together these give u = 1 - age / fade: a mark born at 100 s, seen at 102 s with a fade
        // of 8 s, lands on 0.75.
        skidMaterial_->textureScale = sr::Vec2{1.f / fade, 1.f};
        skidMaterial_->textureOffset = sr::Vec2{1.f - sr::Time::time() / fade, 0.f};
        // Once the newest mark has faded, so have all the older ones, and the mesh need not be
        // drawn.
        if (sr::MeshRenderer* r = skidRenderer()) r->SetEnabled(sr::Time::time() - newestMark_ < fade);
    }

    if (const CarAudio* audio = gameObject().GetComponent<CarAudio>()) {
        // Several landings between two frames make one burst, with the last one's impact.
        if (audio->landings != landingsSeen_) Burst(*car, audio->lastLandingImpact);
        landingsSeen_ = audio->landings;
    }
    MoveParticles(dt);

    if (!CameraFeel::ReducedMotion()) {
        // The strength steps to 0.25 just above the lower speed, so the lines are visible at once;
        // 230 km/h gives 0.625.
        speedLines_ = car->speed > speedLinesFrom ? 0.25f + 0.75f * Ramp(car->speed, speedLinesFrom, speedLinesFull) : 0.f;
        // The wrap at 1000 is seamless, since 1000 times 1, 1.25 or 1.5 is a whole number of
        // cycles.
        linePhase_ = std::fmod(linePhase_ + dt * (1.2f + 1.2f * speedLines_), 1000.f);
    }
}

void DriveEffects::LateUpdate() {
    // Laid on the draw list before the HUD's canvas adds its own: under the HUD.
    if (active_ && speedLines_ > 0.f) DrawSpeedLines(speedLines_);
}
