#include "gameplay/SetCarBehaviour.hpp"

#include <cmath>

#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

SR_DEFINE_CLASS(SetCarBehaviour)

void SetCarBehaviour::Describe(sr::ClassBuilder<SetCarBehaviour>& c) {
    c.Op("CarRotSet", &SetCarBehaviour::CarRotSet);
    c.Op("Set", &SetCarBehaviour::Set);
    c.Op("ResetButton", &SetCarBehaviour::ResetButton);
}

void SetCarBehaviour::Reflect(sr::Reflector& r) {
    r("wheelColliders", wheelColliders);
}

void SetCarBehaviour::Start() {
    initialPos = transform().position();
    isSetting = false;
}

bool SetCarBehaviour::IsGrounded() {
    for (const auto& handle : wheelColliders) {
        const sr::WheelCollider* wheel = handle.Get();
        sr::WheelHit hit;
        if (!wheel || !wheel->GetGroundHit(hit)) continue;
        wheelHit = hit;
        flight = hit.collider && hit.collider->gameObject().name.find("CONTAINER_Last") != std::string::npos;
        return true;
    }
    return false;
}

void SetCarBehaviour::Update() {
    if (IsGrounded()) {
        // Landed: nothing more to level, and no slow-down still to come.
        levelling_ = false;
        CancelInvoke("CarRotSet");
        return;
    }
    if (!levelling_ && !IsInvoking("CarRotSet")) Invoke("CarRotSet", kDelay);
}

void SetCarBehaviour::CarRotSet() {
    levelling_ = true;
    // A slow motion of the course's own, or a stopped game, is left alone.
    if (sr::Time::timeScale() != 1.f && sr::Time::timeScale() != kTimeScale) return;
    sr::Time::SetTimeScale(kTimeScale);
    CancelInvoke("Set");
    Invoke("Set", kResetSeconds);
}

void SetCarBehaviour::Set() {
    if (sr::Time::timeScale() == kTimeScale) sr::Time::SetTimeScale(1.f);
}

void SetCarBehaviour::OnDisable() {
    // Gone with a slow-down pending: the game goes on at full pace.
    if (IsInvoking("Set")) Set();
    levelling_ = false;
}

sr::Quat SetCarBehaviour::TowardsLevel(const sr::Quat& rotation, float fraction) {
    const sr::Vec3 nose = rotation * sr::kForward;
    sr::Vec3 heading(nose.x, 0.f, nose.z);
    if (glm::length(heading) < 1e-3f) {
        // Nose straight up or down: the heading is where the roof (or the floor) points.
        const sr::Vec3 roof = rotation * sr::kUp;
        heading = nose.y > 0.f ? -roof : roof;
        heading.y = 0.f;
        if (glm::length(heading) < 1e-3f) return rotation;
    }
    const sr::Quat level = sr::LookRotation(glm::normalize(heading), sr::kUp);
    return glm::normalize(glm::slerp(rotation, level, fraction));
}

void SetCarBehaviour::FixedUpdate() {
    if (!levelling_) return;
    const float fraction = 2.5f * sr::Time::fixedDeltaTime();
    sr::Transform& t = transform();
    t.SetRotation(TowardsLevel(t.rotation(), fraction));
    if (sr::Rigidbody* body = gameObject().GetComponent<sr::Rigidbody>()) {
        // Keep the spin about the vertical (the heading may still turn), damp the tumble.
        const sr::Vec3 w = body->angularVelocity();
        const sr::Vec3 yaw = sr::kUp * w.y;
        body->SetAngularVelocity(yaw + (w - yaw) * (1.f - fraction));
    }
}

void SetCarBehaviour::ResetButton() { sr::SceneManager::LoadScene(sr::SceneManager::GetActiveScene().name); }
