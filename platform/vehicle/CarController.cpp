#include "platform/vehicle/CarController.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/vehicle/VehicleSettings.hpp"

namespace sr {

SR_DEFINE_CLASS(CarController)

CarInput CarController::sharedInput;
float CarController::sharedSpeed = 0.f;
float CarController::sharedNitrous = 100.f;

namespace {

constexpr float kIdleRPM = 800.f;
constexpr float kMaxRPM = 7000.f;

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Four floats worked on at once (the compiler's vector type: SIMD where the
// machine has it; each lane is the plain float sum or product).
typedef float Lanes __attribute__((vector_size(16)));
Lanes LanesOf(const Vec4& v) { return Lanes{v.x, v.y, v.z, v.w}; }

constexpr float kWallReach = 0.25f; // how far past the body a feeler reaches

// The wall feelers for a body from lo to hi (car frame) at `pos`, turned by
// `rotation`: out of each side at the front, middle and back, and ahead from
// the front corners.
void LayWallProbes(const Vec3& lo, const Vec3& hi, const Vec3& pos, const Quat& rotation,
                   std::array<RayProbe, 8>& probes) {
    const Vec3 right = rotation * kRight;
    const Vec3 forward = rotation * kForward;
    const float height = lo.y + (hi.y - lo.y) * 0.4f;
    const float reach = kWallReach;
    const float zs[] = {hi.z * 0.8f, 0.f, lo.z * 0.8f};
    size_t n = 0;
    for (float z : zs) {
        const Vec3 at = pos + rotation * Vec3(0.f, height, z);
        probes[n++] = {at, right, hi.x + reach};
        probes[n++] = {at, -right, -lo.x + reach};
    }
    for (float x : {lo.x * 0.8f, hi.x * 0.8f}) {
        probes[n++] = {pos + rotation * Vec3(x, height, 0.f), forward, hi.z + reach};
    }
}

// Rotation vector (axis × angle, radians) that turns `from` into `to`.
Vec3 RotationBetween(const Quat& from, const Quat& to) {
    Quat d = to * glm::inverse(from);
    if (d.w < 0.f) d = -d;
    const float s = std::sqrt(std::max(0.f, 1.f - d.w * d.w));
    if (s < 1e-6f) return Vec3(0.f);
    const float angle = 2.f * std::acos(std::clamp(d.w, -1.f, 1.f));
    return Vec3(d.x, d.y, d.z) / s * angle;
}

} // namespace

void CarController::Describe(ClassBuilder<CarController>& c) {
    c.Op("SetEngineSound", &CarController::SetEngineSound);
    c.Op("ResetUpright", &CarController::ResetUpright);
}

void CarController::Reflect(Reflector& r) {
    r("engineTorque", engineTorque);
    r("brakeTorque", brakeTorque);
    r("maxspeed", maxspeed);
    r("engineInertia", engineInertia);
    r("steerAngle", steerAngle);
    r("steeringSensitivity", steeringSensitivity);
    r("downForce", downForce);
    r("gearRatio", gearRatio);
    r("reverseSpeed", reverseSpeed);
    r("handbrakeTorque", handbrakeTorque);
    r("drive", drive);
    r("nitrousConsumption", nitrousConsumption);
    r("nitrousRegeneration", nitrousRegeneration);
    r("nitrousAcceleration", nitrousAcceleration);
    r("nitrousMaxSpeed", nitrousMaxSpeed);
    r("wallAlignRate", wallAlignRate);
    r("digitalSteerTime", digitalSteerTime);
    r("digitalMaxLateral", digitalMaxLateral);
    r("nitrous", nitrous);
    r("engineSound", engineSound);
    r("useSharedInput", useSharedInput);
}

Rigidbody* CarController::rigidbody() const {
    // Asked several times a frame. Components are only ever added after the
    // ones there, so the first live body stays the first until it goes.
    if (Rigidbody* rb = body_.Get(); rb && !rb->IsDestroying() && &rb->gameObject() == &gameObject()) return rb;
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    body_.Reset(rb);
    return rb;
}

void CarController::Awake() { FindWheels(); }

void CarController::OnEnable() {
    if (slots_.empty()) FindWheels();
}

void CarController::FindWheels() {
    slots_.clear();
    wheels_.clear();
    const Rigidbody* rb = rigidbody();
    const Vec3 com = rb ? rb->centerOfMass() : Vec3(0.f);
    const Transform& root = transform();
    for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>(true)) {
        WheelSlot slot;
        slot.wheel = Handle<WheelCollider>(w);
        const Vec3 local = root.InverseTransformPoint(w->transform().TransformPoint(w->center));
        slot.front = local.z > com.z;
        GameObject* model = w->gameObject().FindChild("Model");
        if (!model && !w->gameObject().children().empty()) model = w->gameObject().children().front().get();
        slot.model = Handle<GameObject>(model);
        slots_.push_back(slot);
        wheels_.push_back(slot.wheel);
    }
    float front = -1e9f, rear = 1e9f;
    for (const auto& s : slots_) {
        if (const WheelCollider* w = s.wheel.Get()) {
            const float z = root.InverseTransformPoint(w->transform().TransformPoint(w->center)).z;
            front = std::max(front, z);
            rear = std::min(rear, z);
        }
    }
    if (front > rear) wheelbase_ = front - rear;
}

int CarController::GroundedWheels() const {
    int n = 0;
    for (const auto& s : slots_) {
        if (const WheelCollider* w = s.wheel.Get(); w && w->isGrounded()) ++n;
    }
    return n;
}

Collider* CarController::GroundCollider() const {
    for (const auto& s : slots_) {
        WheelHit hit;
        if (const WheelCollider* w = s.wheel.Get(); w && w->GetGroundHit(hit)) return hit.collider;
    }
    return nullptr;
}

void CarController::ResetUpright() {
    Rigidbody* rb = rigidbody();
    Transform& t = transform();
    const Vec3 f = t.forward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    t.SetPosition(t.position() + Vec3(0.f, 1.5f, 0.f));
    t.SetRotation(QuatFromEuler(Vec3(0.f, yaw, 0.f)));
    if (rb) {
        rb->SetVelocity(Vec3(0.f));
        rb->SetAngularVelocity(Vec3(0.f));
    }
    upsideDownTime_ = 0.f;
    hasLastPosition_ = false;
}

void CarController::FixedUpdate() {
    Rigidbody* rb = rigidbody();
    if (!rb) return;
    const float dt = Time::fixedDeltaTime();
    const VehicleSettings& settings = VehicleSettings::Instance();
    if (useSharedInput) input = sharedInput;
    const float gas = Clamp01(input.gas);
    const float brake = Clamp01(input.brake);
    const bool handbrake = input.handbrake > 0.f;
    const float steer = std::clamp(input.steer, -1.f, 1.f);

    // The stepped pose: the Transform may be drawn between steps.
    const Quat rotation = rb->rotation();
    const Vec3 v = rb->velocity();
    const Vec3 forward = rotation * kForward;
    // The read-outs come from how far the car moved: the body's velocity at the
    // end of a step already holds the suspension's push for the next one (a car
    // at rest would read 0.7 km/h). A jump bigger than its velocity explains is
    // a respawn, and reads as the velocity.
    const Vec3 here = rb->position();
    Vec3 motion = v;
    if (hasLastPosition_ && dt > 0.f) {
        const Vec3 moved = (here - lastPosition_) / dt;
        if (glm::length(moved - v) < 2.f) motion = moved;
    }
    lastPosition_ = here;
    hasLastPosition_ = true;
    speed = glm::length(motion) * 3.6f;
    forwardSpeed = glm::dot(motion, forward) * 3.6f;

    // Nitrous: used while the boost input is on (as long as there is some),
    // won back while it is off.
    boosting = input.boost > 0.f && nitrous > 0.f;
    if (input.boost > 0.f) nitrous = std::max(0.f, nitrous - nitrousConsumption * dt);
    else nitrous = std::min(100.f, nitrous + nitrousRegeneration * dt);

    // Brake held at a standstill (and no gas) reverses; gas while rolling
    // backwards brakes first.
    const bool reversing = brake > 0.f && gas <= 0.f && forwardSpeed < 2.f;
    float wantThrottle = reversing ? brake : gas;
    if (boosting) wantThrottle = std::max(wantThrottle, 1.f);
    const float response = 1.f / (0.1f * std::max(engineInertia, 0.05f));
    throttle = MoveTowards(throttle, wantThrottle, response * dt);

    float driveTorque = 0.f;
    if (reversing) {
        const float limiter = Clamp01((reverseSpeed + forwardSpeed) / 5.f);
        driveTorque = -engineTorque * gearRatio * 0.6f * throttle * limiter;
    } else {
        const float top = maxspeed + (boosting ? nitrousMaxSpeed : 0.f);
        const float limiter = Clamp01((top - forwardSpeed) / 4.f);
        driveTorque = engineTorque * gearRatio * throttle * limiter;
    }
    float braking = reversing ? 0.f : brake;
    if (gas > 0.f && forwardSpeed < -2.f) {
        braking = std::max(braking, gas);
        driveTorque = 0.f;
    }

    stepWheels_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) stepWheels_[i] = slots_[i].wheel.Get();
    int powered = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const bool drives = drive == WheelDrive::All || (drive == WheelDrive::Front) == slots_[i].front;
        if (drives && stepWheels_[i]) ++powered;
    }
    const float speedShare = Clamp01(speed / std::max(maxspeed, 1.f));
    float angle = steerAngle * (1.f + (settings.highSpeedSteering - 1.f) * speedShare);
    if (useSharedInput) {
        float lock = 1.f;
        const float ms = speed / 3.6f;
        if (ms > 1.f && angle > 0.1f) {
            const float most = glm::degrees(std::atan(std::max(digitalMaxLateral, 0.f) * wheelbase_ / (ms * ms)));
            lock = std::min(1.f, most / angle);
        }
        steerInput = MoveTowards(steerInput, steer * lock, dt / std::max(digitalSteerTime, 0.01f));
    } else {
        steerInput = MoveTowards(steerInput, steer, std::max(steeringSensitivity, 0.1f) * dt);
    }
    // Wheels turned into a wall the body touches only scrub the speed away.
    if (glm::dot(wallNormal_, rotation * kRight) * steerInput < 0.f) angle *= 0.15f;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const WheelSlot& s = slots_[i];
        WheelCollider* w = stepWheels_[i];
        if (!w) continue;
        const bool drives = drive == WheelDrive::All || (drive == WheelDrive::Front) == s.front;
        float motor = drives && powered > 0 ? driveTorque / float(powered) : 0.f;
        float brakeNm = braking * brakeTorque * (s.front ? 1.2f : 0.8f);
        if (handbrake && !s.front) {
            brakeNm += handbrakeTorque;
            motor = 0.f;
        }
        // The wheel takes either a drive or a brake; braking wins.
        if (brakeNm > 0.f) motor = 0.f;
        w->motorTorque = motor;
        w->brakeTorque = brakeNm;
        w->steerAngle = s.front ? steerInput * angle : 0.f;
    }

    int grounded = 0;
    for (const WheelCollider* w : stepWheels_) grounded += w && w->isGrounded() ? 1 : 0;
    const Vec3 up = rotation * kUp;
    if (grounded > 0) {
        const float share = float(grounded) / float(std::max<size_t>(slots_.size(), 1));
        rb->AddForce(-up * (downForce * glm::length(v) / 200.f * share), ForceMode::Acceleration);
        ApplyGroundHelpers(*rb, dt);
    } else {
        ApplyAirControl(*rb, dt);
    }
    if (grounded > 0) ApplyWallSlide(*rb, dt);
    else wallNormal_ = Vec3(0.f), againstWall = false;
    if (boosting && forwardSpeed < maxspeed + nitrousMaxSpeed) {
        rb->AddForce(forward * nitrousAcceleration, ForceMode::Acceleration);
    }

    // A tachometer for the sound: idle, then climbing through five gears.
    const float gearSpan = std::max(maxspeed, 1.f) / 5.f;
    const float inGear = std::fmod(std::abs(forwardSpeed), gearSpan) / gearSpan;
    const float gearRpm = std::abs(forwardSpeed) < 1.f ? 0.f : 0.35f + 0.65f * inGear;
    const float load = grounded > 0 ? gearRpm : throttle;
    engineRPM = kIdleRPM + (kMaxRPM - kIdleRPM) * Clamp01(std::max(load, 0.25f * throttle));

    // Lying on its side or roof and not getting anywhere: back on its wheels.
    if (settings.autoResetTime > 0.f) {
        if (up.y < 0.3f && speed < 5.f) upsideDownTime_ += dt;
        else upsideDownTime_ = 0.f;
        if (upsideDownTime_ >= settings.autoResetTime) ResetUpright();
    }

    if (useSharedInput) {
        sharedSpeed = speed;
        sharedNitrous = nitrous;
    }
}

void CarController::ApplyGroundHelpers(Rigidbody& rb, float dt) {
    const VehicleSettings& settings = VehicleSettings::Instance();
    const Quat rotation = rb.rotation();
    const Vec3 v = rb.velocity();
    const float ms = glm::length(v);
    if (ms < 3.f || input.handbrake > 0.f) return;
    // Take out part of the sideways slide, more at speed.
    const Vec3 right = rotation * kRight;
    const float side = glm::dot(v, right);
    const float k = Clamp01(settings.steeringHelper * dt * Clamp01(ms / 20.f));
    rb.AddForce(-right * side * k, ForceMode::VelocityChange);
    // Damp yaw spin while the wheel is straight.
    if (std::abs(steerInput) < 0.1f) {
        const Vec3 up = rotation * kUp;
        const float yaw = glm::dot(rb.angularVelocity(), up);
        rb.AddTorque(-up * yaw * Clamp01(settings.tractionHelper * dt), ForceMode::VelocityChange);
    }
}

void CarController::MeasureBody(Rigidbody& rb) {
    // The colliders are looked up again only when the body's shape changed;
    // their boxes are measured each step (they ride on the car's frame).
    if (measuredBody_.Get() != &rb || measuredVersion_ != rb.shapeVersion()) {
        measuredBody_ = Handle<Rigidbody>(&rb);
        measuredVersion_ = rb.shapeVersion();
        bodyColliders_.clear();
        for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) bodyColliders_.emplace_back(c);
    }
    // The body's extent, from its colliders' boxes in the car's frame.
    Vec3 lo(-0.9f, 0.4f, -2.1f), hi(0.9f, 1.f, 2.1f);
    bool first = true;
    Mat4 toCar{1.f};
    Lanes t0{}, t1{}, t2{}, t3{};
    bool haveToCar = false;
    for (const Handle<Collider>& h : bodyColliders_) {
        const Collider* c = h.Get();
        if (!c || !c->gameObject().activeInHierarchy() || c->isTrigger() || c->attachedRigidbody() != &rb) continue;
        if (!haveToCar) {
            toCar = transform().worldToLocalMatrix(), haveToCar = true; // kept: others in this step share it
            t0 = LanesOf(toCar[0]), t1 = LanesOf(toCar[1]), t2 = LanesOf(toCar[2]), t3 = LanesOf(toCar[3]);
        }
        Vec3 centre{0.f}, size{0.f};
        c->LocalBox(centre, size);
        const Mat4 toWorld = c->transform().localToWorldMatrix();
        // toWorld x (x, y, z, 1) is (col0 x + col1 y) + (col2 z + col3): the
        // two halves are shared between corners, and the sums are the same.
        // The same for toCar, whose last column times 1 is the column itself.
        // Worked out four lanes at a time, lane by lane the same sums as the
        // matrix products.
        const Vec3 half = size * 0.5f;
        const Vec3 a = centre + half * -1.f, b = centre + half;
        const Lanes w0 = LanesOf(toWorld[0]), w1 = LanesOf(toWorld[1]), w2 = LanesOf(toWorld[2]),
                    w3 = LanesOf(toWorld[3]);
        Lanes xy[4], zw[2];
        for (int k = 0; k < 4; ++k) xy[k] = w0 * (k & 1 ? b.x : a.x) + w1 * (k & 2 ? b.y : a.y);
        for (int k = 0; k < 2; ++k) zw[k] = w2 * (k ? b.z : a.z) + w3;
        for (int k = 0; k < 8; ++k) {
            const Lanes world = xy[k & 3] + zw[k >> 2];
            const Lanes l = (t0 * world[0] + t1 * world[1]) + (t2 * world[2] + t3);
            const Vec3 local(l[0], l[1], l[2]);
            lo = first ? local : glm::min(lo, local);
            hi = first ? local : glm::max(hi, local);
            first = false;
        }
    }
    bodyLo_ = lo;
    bodyHi_ = hi;
}

bool CarController::BodyAsMeasured(const Rigidbody& rb) {
    bool same = bodyMeasured_ && bodyParts_.size() == bodyColliders_.size();
    bool told = true; // every part's make could be noted
    bodyParts_.resize(bodyColliders_.size());
    const Transform* car = &transform();
    // Compared bit for bit: a value that only compares equal (0 and -0)
    // counts as a change.
    auto note = [&same](auto& kept, const auto& now) {
        if (std::memcmp(&kept, &now, sizeof now) != 0) same = false, std::memcpy(&kept, &now, sizeof now);
    };
    for (size_t i = 0; i < bodyColliders_.size(); ++i) {
        BodyPart& part = bodyParts_[i];
        const Collider* c = bodyColliders_[i].Get();
        const bool counts = c && c->gameObject().activeInHierarchy() && !c->isTrigger() && c->attachedRigidbody() == &rb;
        BodyPart::Box box{c, counts, 0, Vec3(0.f), Vec3(0.f)};
        if (counts) c->LocalBox(box.centre, box.size);
        note(part.box, box);
        if (!counts) continue;
        int level = 0;
        for (const Transform* t = &c->transform(); t != car; t = t->parent(), ++level) {
            if (!t || level == BodyPart::kLevels) {
                told = false;
                break;
            }
            const BodyPart::Pose pose{t, t->localPosition, t->localRotation, t->localScale};
            note(part.poses[level], pose);
        }
        note(part.levels, level);
    }
    return same && told;
}

void CarController::ApplyWallSlide(Rigidbody& rb, float dt) {
    againstWall = false;
    wallNormal_ = Vec3(0.f);
    const Quat rotation = rb.rotation();
    const Vec3 up = rotation * kUp;
    if (up.y < 0.5f) return; // on its side or roof: the flip-over recovery's job
    const Vec3 pos = rb.position();
    std::array<RayProbe, 8> probes;
    // Measuring the body and feeling for walls cost more than asking whether
    // anything is near at all, which is most often not so. A body made as
    // when last measured has the extent measured then, but for rounding far
    // below the room given here: the feelers a new measure lays out lie in
    // the box around those of the last one, and nothing near that box means
    // no feeler hits.
    const bool noted = measuredBody_.Get() == &rb && measuredVersion_ == rb.shapeVersion();
    if (noted && BodyAsMeasured(rb)) {
        // The feelers' box in the car's frame (they run at one height), then
        // the world box around it.
        const Vec3 lo = bodyLo_, hi = bodyHi_;
        const float reach = kWallReach;
        const float height = lo.y + (hi.y - lo.y) * 0.4f;
        const float z0 = std::min({lo.z * 0.8f, 0.f, hi.z * 0.8f, hi.z + reach});
        const float z1 = std::max({lo.z * 0.8f, 0.f, hi.z * 0.8f, hi.z + reach});
        const float x0 = std::min({lo.x - reach, lo.x * 0.8f, 0.f, hi.x * 0.8f, hi.x + reach});
        const float x1 = std::max({lo.x - reach, lo.x * 0.8f, 0.f, hi.x * 0.8f, hi.x + reach});
        const Vec3 centre((x0 + x1) * 0.5f, height, (z0 + z1) * 0.5f);
        const Vec3 half((x1 - x0) * 0.5f, 0.f, (z1 - z0) * 0.5f);
        const glm::mat3 turn = glm::mat3_cast(rotation);
        const glm::mat3 size(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
        const Vec3 mid = pos + turn * centre;
        const Vec3 far = glm::abs(pos);
        const Vec3 room = size * half + Vec3(0.02f + 1e-4f * std::max({far.x, far.y, far.z}));
        const bool finite = std::isfinite(mid.x + mid.y + mid.z + room.x + room.y + room.z);
        if (finite && !Physics::ProbesMayHit(mid - room, mid + room, &rb, QueryTriggerInteraction::Ignore)) return;
    }
    MeasureBody(rb);
    if (!noted) BodyAsMeasured(rb); // notes what this measure is made from (the colliders were looked up again)
    bodyMeasured_ = true;
    const Vec3 lo = bodyLo_, hi = bodyHi_;
    const Vec3 forward = rotation * kForward;
    LayWallProbes(lo, hi, pos, rotation, probes);
    std::array<ProbeHit, 32> hits;
    const size_t found = Physics::RaycastProbes(probes, hits, &rb, Physics::kDefaultRaycastLayers,
                                                QueryTriggerInteraction::Ignore);
    Vec3 normal{0.f};
    for (size_t i = 0; i < found; ++i) {
        const RaycastHit& hit = hits[i].hit;
        if (std::abs(hit.normal.y) > 0.6f) continue;
        normal += Vec3(hit.normal.x, 0.f, hit.normal.z);
    }
    if (glm::length(normal) < 1e-3f) return;
    normal = glm::normalize(normal); // away from the wall
    againstWall = true;
    wallNormal_ = normal;

    // Motion into the wall goes; what runs along it stays.
    Vec3 v = rb.velocity();
    const float into = glm::dot(v, normal);
    if (into < 0.f) {
        v -= normal * into;
        rb.SetVelocity(v);
    }
    // Nose off the wall: turn the heading towards the wall's direction that
    // is nearer to where the car goes (or points, when slow).
    Vec3 flat(forward.x, 0.f, forward.z);
    if (glm::length(flat) < 1e-3f) return;
    flat = glm::normalize(flat);
    if (glm::dot(flat, normal) >= 0.f) return; // already turning away
    Vec3 along = glm::normalize(glm::cross(Vec3(0.f, 1.f, 0.f), normal));
    const Vec3 moving(v.x, 0.f, v.z);
    const Vec3 guide = glm::length(moving) > 2.f ? moving : flat;
    if (glm::dot(along, guide) < 0.f) along = -along;
    const float turn = std::asin(std::clamp(glm::cross(flat, along).y, -1.f, 1.f)); // + turns towards +X
    Vec3 w = rb.angularVelocity();
    const float yawRate = glm::dot(w, Vec3(0.f, 1.f, 0.f));
    const float want = turn * wallAlignRate;
    // Only ever helps the turn away; never slows one the car makes itself.
    if ((want > 0.f && yawRate < want) || (want < 0.f && yawRate > want)) {
        w += Vec3(0.f, 1.f, 0.f) * (want - yawRate) * Clamp01(10.f * dt);
        rb.SetAngularVelocity(w);
    }
}

void CarController::ApplyAirControl(Rigidbody& rb, float dt) {
    const VehicleSettings& settings = VehicleSettings::Instance();
    const Quat rotation = rb.rotation();
    const Vec3 v = rb.velocity();
    const Vec3 f = rotation * kForward;
    // Keep the heading; pitch with the flight path (within reason); no roll.
    Vec3 flat(f.x, 0.f, f.z);
    if (glm::length(flat) < 1e-3f) return; // pointing straight up or down: leave it be
    flat = glm::normalize(flat);
    float pitch = 0.f;
    const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    if (horizontal > 5.f && glm::dot(Vec3(v.x, 0.f, v.z), flat) > 0.f) {
        pitch = std::clamp(std::atan2(v.y, horizontal), glm::radians(-30.f), glm::radians(30.f));
    }
    const Vec3 wantForward = flat * std::cos(pitch) + Vec3(0.f, std::sin(pitch), 0.f);
    const Quat want = LookRotation(wantForward, kUp);
    const Vec3 error = RotationBetween(rotation, want);
    const Vec3 w = rb.angularVelocity();
    const Vec3 change = (error * settings.airStabilization - w * settings.airAngularDamping) * dt;
    rb.AddTorque(change, ForceMode::VelocityChange);
}

void CarController::Update() {
    if (useSharedInput) {
        sharedSpeed = speed;
        sharedNitrous = nitrous;
    }
}

void CarController::LateUpdate() {
    // The wheels' poses are the stepped ones; the body may be drawn between
    // steps. Carried over in the body's frame, the wheels stay on the body.
    const Rigidbody* rb = rigidbody();
    const Transform& t = transform();
    const Vec3 stepPos = rb ? rb->position() : t.position();
    const Quat fromStep = glm::inverse(rb ? rb->rotation() : t.rotation());
    const bool unscaled = t.lossyScale() == Vec3(1.f);
    for (const auto& s : slots_) {
        WheelCollider* w = s.wheel.Get();
        GameObject* model = s.model.Get();
        if (!w || !model) continue;
        Vec3 p{0.f};
        Quat q{1.f, 0.f, 0.f, 0.f};
        w->GetWorldPose(p, q);
        Transform& mt = model->transform();
        // The wheel in the body's own frame, then in its parent's: the parents
        // up to the body are fixed parts of it, so no world matrix is needed.
        Vec3 at{0.f};
        Quat turn{1.f, 0.f, 0.f, 0.f};
        bool plain = unscaled;
        const Transform* a = mt.parent();
        for (; plain && a && a != &t; a = a->parent()) {
            plain = a->localScale == Vec3(1.f);
            at = a->localPosition + a->localRotation * at;
            turn = a->localRotation * turn;
        }
        if (plain && a == &t) {
            const Quat back = glm::inverse(turn);
            mt.localPosition = back * (fromStep * (p - stepPos) - at);
            mt.localRotation = glm::normalize(back * (fromStep * q));
            continue;
        }
        // Scaled parts, or a wheel hung elsewhere: through the world pose.
        const Quat toDrawn = t.rotation() * fromStep;
        mt.SetPosition(t.position() + toDrawn * (p - stepPos));
        mt.SetRotation(glm::normalize(toDrawn * q));
    }
}

} // namespace sr
