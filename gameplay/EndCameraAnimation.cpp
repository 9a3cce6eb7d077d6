#include "gameplay/EndCameraAnimation.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/Tween.hpp"

SR_DEFINE_CLASS(EndCameraAnimation)

void EndCameraAnimation::Describe(sr::ClassBuilder<EndCameraAnimation>& c) {
    c.Op("Delay", &EndCameraAnimation::Delay);
}

void EndCameraAnimation::OnEnable() {
    // The finish shot's lens: off while the chase camera films the drive.
    if (sr::Camera* lens = gameObject().GetComponent<sr::Camera>()) lens->SetEnabled(true);
}

void EndCameraAnimation::Start() { Invoke("Delay", kDelay); }

void EndCameraAnimation::Delay() {
    sr::GameObject* self = &gameObject();
    sr::Tween::MoveLocalY(self, kRiseTo, kDuration);
    const sr::Vec3 e = transform().localEulerAngles();
    sr::Tween::RotateLocal(self, sr::Vec3(kTiltTo, e.y, e.z), kDuration);
}
