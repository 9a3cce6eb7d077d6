// Scenery animators: small components that keep the menu stage and the level
// scenery alive. Each acts while its object is active and keeps no state beyond
// it. Frame-based ones use the frame time (same speed at any frame rate);
// RotateAlways and AnimateMaterial step once per physics step.
//   Rotate                  turns about the world up axis at 100 degrees/s
//   Rotate_Circle           turns about its own right axis at `speed` degrees/s
//   RotateAlways            turns `speed` degrees per physics step about the flagged own axes
//   RotateAround            orbits `target` about world up; the speed is shared by all
//   Cam1Animation           the same with a speed of its own
//   rotateCam               one full turn about its own up axis, then stops
//   AnimateHeli             flies its z to -900 over 25 s; AnimateHelicaptor flies x to 900
//   AnimationAirepllane     AnimateAirplane slides a screen element to x -200 over 8 s
//   AnimateMaterial         scrolls a material's texture
//   LoopAnimation           pulses its scale to 1.1 and back, forever
//   HumanoidRandomAnimatons flips the animator flags "anim1"/"anim2" every TimeShiftAnim s
//   CameraDrag              a screen element whose drags turn the orbit camera
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/tween/Animator.hpp"
#include "platform/ui/PointerEvents.hpp"

class Rotate : public sr::Component {
    SR_CLASS(Rotate, sr::Component)
public:
    sr::Vec3 angle{0.f};
    void Start() override;
    void Update() override;
    void Reflect(sr::Reflector& r) override;
};

class Rotate_Circle : public sr::Component {
    SR_CLASS(Rotate_Circle, sr::Component)
public:
    float speed = 0.f;
    void Update() override;
    void Reflect(sr::Reflector& r) override;
};

class RotateAlways : public sr::Component {
    SR_CLASS(RotateAlways, sr::Component)
public:
    float speed = 1.f;
    bool xRotation = false, yRotation = false, zRotation = false;
    void FixedUpdate() override;
    void Reflect(sr::Reflector& r) override;
};

class RotateAround : public sr::Component {
    SR_CLASS(RotateAround, sr::Component)
public:
    static inline float speed = 10.f; // degrees per second, every instance
    sr::Handle<sr::GameObject> target;
    void Update() override;
    void Reflect(sr::Reflector& r) override;
};

class Cam1Animation : public sr::Component {
    SR_CLASS(Cam1Animation, sr::Component)
public:
    float speed = 10.f;
    sr::Handle<sr::GameObject> target;
    void Update() override;
    void Reflect(sr::Reflector& r) override;
};

class rotateCam : public sr::Component {
    SR_CLASS(rotateCam, sr::Component)
public:
    float rotationleft = 360.f;
    float rotationspeed = 10.f;
    void Update() override;
    void Reflect(sr::Reflector& r) override;
};

class AnimateHeli : public sr::Component {
    SR_CLASS(AnimateHeli, sr::Component)
public:
    static inline sr::Handle<AnimateHeli> ah;
    void Start() override;
    void AnimateHelicaptor();
    static void Describe(sr::ClassBuilder<AnimateHeli>& c);
};

class AnimationAirepllane : public sr::Component {
    SR_CLASS(AnimationAirepllane, sr::Component)
public:
    void AnimateAirplane();
    static void Describe(sr::ClassBuilder<AnimationAirepllane>& c);
};

class AnimateMaterial : public sr::Component {
    SR_CLASS(AnimateMaterial, sr::Component)
public:
    int materialIndex = 0;
    float xSpeed = 0.2f, ySpeed = 0.2f;
    float xOffset = 0.f, yOffset = 0.f;
    void Start() override;
    void FixedUpdate() override;
    void Reflect(sr::Reflector& r) override;

private:
    std::shared_ptr<sr::Material> material_;
};

class LoopAnimation : public sr::Component {
    SR_CLASS(LoopAnimation, sr::Component)
public:
    float speed = 1.f;
    void Start() override;
    void Reflect(sr::Reflector& r) override;
};

class HumanoidRandomAnimatons : public sr::Component {
    SR_CLASS(HumanoidRandomAnimatons, sr::Component)
public:
    sr::Handle<sr::Animator> ANIM;
    float TimeShiftAnim = 3.f;
    void Start() override;
    void Anim_First();
    void Anim_Second();
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<HumanoidRandomAnimatons>& c);
};

// The drag surface of an orbit or gameplay camera: drags and their ends go to
// the camera's "OnDrag" with the pointer data.
class CameraDrag : public sr::Component, public sr::DragHandler {
    SR_CLASS(CameraDrag, sr::Component)
public:
    sr::Handle<sr::GameObject> customCamera; // the camera object: its orbit or chase camera turns
    static inline sr::Handle<CameraDrag> instance;
    void OnEnable() override;
    void OnBeginDrag(const sr::PointerEventData& e) override;
    void OnDrag(const sr::PointerEventData& e) override;
    void OnEndDrag(const sr::PointerEventData& e) override;
    void can_rotate() {}
    void canot_rotate() {}
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<CameraDrag>& c);
};
