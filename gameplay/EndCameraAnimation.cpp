#include "gameplay/EndCameraAnimation.hpp"

#include <algorithm>

#include "gameplay/GameplayLink.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/Tween.hpp"

SR_DEFINE_CLASS(EndCameraAnimation)

void EndCameraAnimation::Describe(sr::ClassBuilder<EndCameraAnimation>& c) {
    c.Op("Delay", &EndCameraAnimation::Delay);
}

void EndCameraAnimation::OnEnable() {
    // The finish shot's lens: off while the chase camera films the drive.
    if (sr::Camera* lens = gameObject().GetComponent<sr::Camera>()) lens->SetEnabled(true);
    car_.Reset(GameplayLink::SpawnedVehicle());
    if (sr::GameObject* car = car_.Get()) {
        startOffset_ = transform().position() - car->transform().position();
        finishHeight_ = car->transform().position().y;
    }
}

void EndCameraAnimation::Start() { Invoke("Delay", kDelay); }

void EndCameraAnimation::Delay() {
    if (car_) {
        rising_ = true;
        riseStart_ = sr::Time::timeAsDouble();
        return;
    }
    sr::GameObject* self = &gameObject();
    sr::Tween::MoveLocalY(self, kRiseTo, kDuration);
    const sr::Vec3 e = transform().localEulerAngles();
    sr::Tween::RotateLocal(self, sr::Vec3(kTiltTo, e.y, e.z), kDuration);
}

void EndCameraAnimation::LateUpdate() {
    sr::GameObject* car = car_.Get();
    if (!car || car->IsDestroying()) return;
    const sr::Vec3 at = car->transform().position();
    // The side of the car the chase camera filmed from, level; behind the car
    // when the shot began right over it.
    sr::Vec3 side(startOffset_.x, 0.f, startOffset_.z);
    if (glm::dot(side, side) < 1e-4f) side = -car->transform().forward() * sr::Vec3(1.f, 0.f, 1.f);
    if (glm::dot(side, side) < 1e-4f) side = sr::Vec3(0.f, 0.f, -1.f);
    const sr::Vec3 end = glm::normalize(side) * kFollowDistance + sr::kUp * kFollowHeight;
    float k = 0.f;
    if (rising_) k = std::clamp(float(sr::Time::timeAsDouble() - riseStart_) / kDuration, 0.f, 1.f);
    k = k * k * (3.f - 2.f * k); // eases in and out
    // Along with the car, but never down below the finish: a car that rolls
    // off a course's end after the line is watched from above, not chased to
    // the ground.
    const sr::Vec3 base(at.x, std::max(at.y, finishHeight_), at.z);
    transform().SetPosition(base + startOffset_ + (end - startOffset_) * k);
    // The aim rises with the shot, so the car sits low in the picture, under
    // the finish banner, with the road it drives on ahead of it.
    transform().LookAt(at + sr::kUp * (kAimHeight + (kAimHeightRisen - kAimHeight) * k));
}
