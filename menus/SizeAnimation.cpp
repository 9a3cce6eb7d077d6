/*
 * Runs two visual effects from the enable and disable callbacks. For scaling, OnEnable resets both
 * flags and schedules Initialize by name, Update idles until that call sets mStart, and OnDisable
 * cancels a pending call so that it cannot fire on a hidden element. The fades hand one alpha
 * tween to UiTween and keep no state.
 */
#include "menus/SizeAnimation.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiTween.hpp"

SR_DEFINE_CLASS(SizeAnimation)
SR_DEFINE_CLASS(Fadeinout)

void SizeAnimation::Describe(sr::ClassBuilder<SizeAnimation>& c) { c.Op("Initialize", &SizeAnimation::Initialize); }

void SizeAnimation::Reflect(sr::Reflector& r) {
    r("startDelay", startDelay);
    r("minSize", minSize);
    r("maxSize", maxSize);
    r("speed", speed);
    r("animationState", animationState);
}

void SizeAnimation::OnEnable() {
    mStart = false;
    isMaxSize = false;
    Invoke("Initialize", startDelay);
    if (animationState == AnimationState::POPUP) transform().localScale = sr::Vec3(0.f);
}

void SizeAnimation::OnDisable() { CancelInvoke("Initialize"); }

void SizeAnimation::Initialize() { mStart = true; }

void SizeAnimation::Update() {
    if (!mStart) return;
    sr::Vec3& s = transform().localScale;
    if (animationState == AnimationState::POPUP) {
        s += sr::Vec3(speed);
        // Testing x is enough while the axes start equal, since each gets the same step.
        if (s.x > maxSize) mStart = false;
        return;
    }
    // While true, isMaxSize means growing; OnEnable clears it, so each pulse begins by shrinking.
    if (isMaxSize) {
        s += sr::Vec3(speed);
        if (s.x > maxSize) isMaxSize = false;
    } else {
        s -= sr::Vec3(speed);
        if (s.x <= minSize) isMaxSize = true;
    }
}

namespace {
sr::Image* FirstImage(sr::GameObject& o) { return o.GetComponentInChildren<sr::Image>(true); }
} // namespace

void Fadeinout::OnEnable() {
    if (sr::Image* img = FirstImage(gameObject())) sr::UiTween::Alpha(static_cast<sr::Graphic*>(img), 1.f, 10.f);
    sr::Log::Info("fade_In");
}

void Fadeinout::OnDisable() {
    if (sr::Image* img = FirstImage(gameObject())) sr::UiTween::Alpha(static_cast<sr::Graphic*>(img), 0.f, 0.01f);
    sr::Log::Info("fade_Out");
}
