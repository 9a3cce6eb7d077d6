// UIAnimation: the show and hide animation of a screen element. When the
// element is shown (OnEnable) its intro plays: from transparent, from a
// smaller or larger scale and/or from off one side of the canvas to where the
// layout puts it; then its loop plays for as long as it is shown (a pulse, a
// breathing fade, a float, ping-pong); PlayOutro() plays the way out and then
// runs `onOutroComplete` (and the C++ callback given) and, unless told not
// to, hides the element. Hiding the element any other way stops it and puts
// it back at rest. A disabled UIAnimation does nothing: the element shows at
// once, and PlayOutro completes (and hides) at once.
//
// Fades run on a CanvasGroup of the element (added when missing), scales on
// its Transform's localScale, slides on its anchored position; all relative to
// the values it had when it was shown. Put it on elements, not on the canvas.
//
// File fields:
//   "intro":  { "enabled": true, "fade": true, "scale": 1, "slide": "None" |
//               "Left" | "Right" | "Top" | "Bottom", "distance": 0 (0: the
//               canvas's width or height, off screen), "delay": 0,
//               "duration": 0.3, "ease": "OutQuad" }  ("scale": start scale)
//   "loop":   { "enabled": false, "scale": 1.05, "alpha": 1, "offset": [0, 0],
//               "delay": 0, "duration": 1, "ease": "InOutSine" } (the far end
//               of the ping-pong, relative to rest)
//   "outro":  as "intro", the end state; defaults "duration": 0.25, "ease": "InQuad"
//   "deactivateOnOutro": true, "onOutroComplete": [bindings]
// Named operations: "PlayIntro", "PlayOutro", "StopAnimation".
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/UiEvent.hpp"

namespace sr {

class UIAnimation : public Component {
    SR_CLASS(UIAnimation, Component)
public:
    enum class Side { None, Left, Right, Top, Bottom };

    struct Step {
        bool enabled = true;
        bool fade = true;
        float scale = 1.f;
        Side slide = Side::None;
        float distance = 0.f;
        float delay = 0.f;
        float duration = 0.3f;
        Ease ease = Ease::OutQuad;
        void Reflect(Reflector& r);
    };
    struct Loop {
        bool enabled = false;
        float scale = 1.05f;
        float alpha = 1.f;
        Vec2 offset{0.f};
        float delay = 0.f;
        float duration = 1.f;
        Ease ease = Ease::InOutSine;
        void Reflect(Reflector& r);
    };

    Step intro;
    Loop loop;
    Step outro{true, true, 1.f, Side::None, 0.f, 0.f, 0.25f, Ease::InQuad};
    bool deactivateOnOutro = true;
    UiEvent onOutroComplete;

    static void Describe(ClassBuilder<UIAnimation>& c);
    void Reflect(Reflector& r) override;
    // A fading animation needs a CanvasGroup: added when the file's tree is
    // built, or at Awake for one added by code.
    void OnBuilt() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayIntro();
    void PlayOutro();
    void PlayOutro(std::function<void()> onComplete);
    // Stops whatever plays and puts the element at rest.
    void StopAnimation();
    bool isPlaying() const { return bool(tween_); }
    bool isPlayingOutro() const { return outroPlaying_; }

private:
    struct Pose {
        float alpha = 1.f;
        Vec3 scale{1.f};
        Vec2 position{0.f};
    };
    Pose Current() const;
    void Apply(const Pose& p);
    Pose StepPose(const Step& s) const; // the pose a step starts from / ends at
    // A tween from one pose to another with the step's timing; `then` runs at its end.
    TweenHandle TweenBetween(const Pose& from, const Pose& to, const Step& step, void (*then)(UIAnimation&));
    Vec2 SlideOffset(const Step& s) const;
    void StartLoop();
    void FinishOutro();
    bool NeedsGroup() const;
    void AddGroupIfNeeded();

    Pose rest_;
    bool haveRest_ = false;
    TweenHandle tween_;
    bool outroPlaying_ = false;
    std::function<void()> outroDone_;
};

} // namespace sr
