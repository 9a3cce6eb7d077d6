/*
 * Moves the scenery by three routes: per-frame turns and orbits scaled by the frame time,
 * fixed-step turns and texture scrolling with no time scaling, and tweens that are started once
 * and then run by themselves. The two orbiting components share one helper and differ in where
 * their speed lives. The character animator keeps itself going with delayed calls made by method
 * name. The drag surface moves nothing itself and hands pointer data to whichever camera component
 * it finds.
 */
#include "menus/SceneryAnimators.hpp"

#include <algorithm>

#include "gameplay/CustomCamera.hpp"
#include "menus/VehicleSelCameraHandler.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiTween.hpp"

SR_DEFINE_CLASS(Rotate)
SR_DEFINE_CLASS(Rotate_Circle)
SR_DEFINE_CLASS(RotateAlways)
SR_DEFINE_CLASS(RotateAround)
SR_DEFINE_CLASS(Cam1Animation)
SR_DEFINE_CLASS(rotateCam)
SR_DEFINE_CLASS(AnimateHeli)
SR_DEFINE_CLASS(AnimationAirepllane)
SR_DEFINE_CLASS(AnimateMaterial)
SR_DEFINE_CLASS(LoopAnimation)
SR_DEFINE_CLASS(HumanoidRandomAnimatons)
SR_DEFINE_CLASS(CameraDrag)

namespace {
// Orbits `t` about the world up axis through `centre` by `degrees`, turning it
// with the orbit so it keeps facing the same way relative to the centre.
void Orbit(sr::Transform& t, const sr::Vec3& centre, float degrees) {
    // The offset from the centre is turned and added back, so height and distance stay the same.
    // With the centre at (10, 0, 0), a position of (15, 2, 0) and 90 degrees, the offset (5, 2, 0)
    // becomes (0, 2, -5) and the object lands at (10, 2, -5).
    const sr::Quat turn = glm::angleAxis(glm::radians(degrees), sr::Vec3(0.f, 1.f, 0.f));
    t.SetPosition(centre + turn * (t.position() - centre));
    // Multiplying from the left applies the turn in world space, on top of whatever tilt the
    // object already has.
    t.SetRotation(turn * t.rotation());
}
} // namespace

void Rotate::Reflect(sr::Reflector& r) { r("angle", angle); }
// The object's current orientation replaces any reflected angle, so the turn continues from the
// placed pose.
void Rotate::Start() { angle = transform().eulerAngles(); }
void Rotate::Update() {
    angle.y += 100.f * sr::Time::deltaTime();
    transform().SetEulerAngles(angle);
}

void Rotate_Circle::Reflect(sr::Reflector& r) { r("speed", speed); }
void Rotate_Circle::Update() { transform().Rotate(sr::Vec3(speed * sr::Time::deltaTime(), 0.f, 0.f)); }

void RotateAlways::Reflect(sr::Reflector& r) {
    r("speed", speed);
    r("xRotation", xRotation);
    r("yRotation", yRotation);
    r("zRotation", zRotation);
}
void RotateAlways::FixedUpdate() {
    // The flags are independent: with several set, the turns are applied one after another in x,
    // y, z order, and each starts from the result of the one before.
    if (xRotation) transform().Rotate(sr::Vec3(speed, 0.f, 0.f));
    if (yRotation) transform().Rotate(sr::Vec3(0.f, speed, 0.f));
    if (zRotation) transform().Rotate(sr::Vec3(0.f, 0.f, speed));
}

void RotateAround::Reflect(sr::Reflector& r) { r("target", target); }
void RotateAround::Update() {
    // The target's position is read again each frame, so the orbit centre follows a moving target;
    // without a target the object stays still.
    if (sr::GameObject* t = target.Get()) Orbit(transform(), t->transform().position(), speed * sr::Time::deltaTime());
}

void Cam1Animation::Reflect(sr::Reflector& r) {
    r("speed", speed);
    r("target", target);
}
void Cam1Animation::Update() {
    if (sr::GameObject* t = target.Get()) Orbit(transform(), t->transform().position(), speed * sr::Time::deltaTime());
}

void rotateCam::Reflect(sr::Reflector& r) {
    r("rotationleft", rotationleft);
    r("rotationspeed", rotationspeed);
}
void rotateCam::Update() {
    // The step is capped by what is left, so the total never overshoots. With 0.05 degrees left
    // and a frame step of 0.16, it turns 0.05 and the remainder reaches 0. At the default 10
    // degrees per second, the 360 degrees take 36 seconds.
    const float step = std::min(rotationspeed * sr::Time::deltaTime(), rotationleft);
    if (step <= 0.f) return;
    transform().Rotate(sr::Vec3(0.f, step, 0.f));
    rotationleft -= step;
}

void AnimateHeli::Describe(sr::ClassBuilder<AnimateHeli>& c) { c.Op("AnimateHelicaptor", &AnimateHeli::AnimateHelicaptor); }
void AnimateHeli::Start() {
    // The static handle refers to the instance whose Start ran last.
    ah.Reset(this);
    sr::Tween::MoveZ(&gameObject(), -900.f, 25.f).SetDelay(0.1f);
}
void AnimateHeli::AnimateHelicaptor() { sr::Tween::MoveX(&gameObject(), 900.f, 4.f).SetDelay(0.1f); }

void AnimationAirepllane::Describe(sr::ClassBuilder<AnimationAirepllane>& c) {
    c.Op("AnimateAirplane", &AnimationAirepllane::AnimateAirplane);
}
void AnimationAirepllane::AnimateAirplane() {
    if (auto* rect = gameObject().GetComponent<sr::RectTransform>()) sr::UiTween::MoveX(rect, -200.f, 8.f).SetDelay(0.1f);
}

void AnimateMaterial::Reflect(sr::Reflector& r) {
    r("materialIndex", materialIndex);
    r("xSpeed", xSpeed);
    r("ySpeed", ySpeed);
    r("xOffset", xOffset);
    r("yOffset", yOffset);
}
void AnimateMaterial::Start() {
    // One material per renderer here: index 0 is the only one.
    auto* mr = gameObject().GetComponent<sr::MeshRenderer>();
    // Any failure here leaves material_ null, which turns FixedUpdate into a no-op after this one
    // warning.
    if (!mr || materialIndex != 0) {
        sr::Log::Warning("AnimateMaterial: no material " + std::to_string(materialIndex) + " on " + gameObject().name);
        return;
    }
    material_ = mr->material;
}
void AnimateMaterial::FixedUpdate() {
    if (!material_) return;
    // The speeds are amounts per physics step: at the default 0.2, an offset starting at 0 reaches
    // 1.0 after five steps. The reflected offsets are the starting point.
    xOffset += xSpeed;
    yOffset += ySpeed;
    material_->SetTextureOffset("_MainTex", sr::Vec2(xOffset, yOffset));
}

void LoopAnimation::Reflect(sr::Reflector& r) { r("speed", speed); }
void LoopAnimation::Start() {
    // Here speed is the tween's duration in seconds for one direction, so a larger value gives a
    // slower pulse.
    sr::Tween::Scale(&gameObject(), 1.1f, speed).SetEase(sr::Ease::InOutSine).SetLoops(-1, sr::LoopType::PingPong);
}

void HumanoidRandomAnimatons::Describe(sr::ClassBuilder<HumanoidRandomAnimatons>& c) {
    c.Op("Anim_First", &HumanoidRandomAnimatons::Anim_First);
    c.Op("Anim_Second", &HumanoidRandomAnimatons::Anim_Second);
}
void HumanoidRandomAnimatons::Reflect(sr::Reflector& r) {
    r("ANIM", ANIM);
    r("TimeShiftAnim", TimeShiftAnim);
}
// Anim_Second and Anim_First schedule each other by the names registered in Describe, so a renamed
// method must be changed in both places. With a shift of 3, the second animation starts at 3 s,
// the first at 6 s and the second again at 9 s.
void HumanoidRandomAnimatons::Start() { Invoke("Anim_Second", TimeShiftAnim); }
void HumanoidRandomAnimatons::Anim_Second() {
    if (sr::Animator* a = ANIM.Get()) {
        a->SetBool("anim1", false);
        a->SetBool("anim2", true);
    }
    // This stands outside the animator check, so the alternation goes on even while there is no
    // animator to drive.
    Invoke("Anim_First", TimeShiftAnim);
}
void HumanoidRandomAnimatons::Anim_First() {
    if (sr::Animator* a = ANIM.Get()) {
        a->SetBool("anim2", false);
        a->SetBool("anim1", true);
    }
    Invoke("Anim_Second", TimeShiftAnim);
}

void CameraDrag::Describe(sr::ClassBuilder<CameraDrag>& c) {
    c.Op("can_rotate", &CameraDrag::can_rotate);
    c.Op("canot_rotate", &CameraDrag::canot_rotate);
}
void CameraDrag::Reflect(sr::Reflector& r) { r("customCamera", customCamera); }
void CameraDrag::OnEnable() { instance.Reset(this); }
void CameraDrag::OnBeginDrag(const sr::PointerEventData&) {}
void CameraDrag::OnDrag(const sr::PointerEventData& e) {
    sr::GameObject* camera = customCamera.Get();
    if (!camera) return;
    // The garage handler takes precedence: the chase camera gets the drag only if the object has
    // no VehicleSelCameraHandler.
    if (auto* garage = camera->GetComponent<VehicleSelCameraHandler>()) garage->OnDrag(e);
    else if (auto* chase = camera->GetComponent<CustomCamera>()) chase->OnDrag(e);
}
void CameraDrag::OnEndDrag(const sr::PointerEventData& e) { OnDrag(e); }
