/*
 * Animates an element's alpha, scale and position as one pose, with a single tween at a time.
 * OnEnable records the pose at rest and plays the intro, whose end starts the loop; PlayOutro
 * leads to FinishOutro, which runs the callbacks and may deactivate the object. Intro, loop and
 * outro targets are all worked out from the recorded rest pose, so that pose has to be read before
 * anything moves the element and put back when it is disabled.
 */
#include "platform/ui/UIAnimation.hpp"

#include <iterator>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {
namespace {

// Same order as Side, since the index is cast to it.
constexpr const char* kSides[] = {"None", "Left", "Right", "Top", "Bottom"};

void ReflectEase(Reflector& r, Ease& ease) {
    std::string name = EaseName(ease);
    r("ease", name);
    if (!EaseFromName(name, ease)) r.Context().Error(r.Where(), "field 'ease': unknown ease \"" + name + "\"");
}

} // namespace

SR_DEFINE_CLASS(UIAnimation)

void UIAnimation::Describe(ClassBuilder<UIAnimation>& c) {
    c.Op("PlayIntro", &UIAnimation::PlayIntro);
    // The cast picks the overload without arguments.
    c.Op("PlayOutro", static_cast<void (UIAnimation::*)()>(&UIAnimation::PlayOutro));
    c.Op("StopAnimation", &UIAnimation::StopAnimation);
}

void UIAnimation::Step::Reflect(Reflector& r) {
    r("enabled", enabled);
    r("fade", fade);
    r("scale", scale);
    std::string side = kSides[int(slide)];
    r("slide", side);
    bool known = false;
    // An unknown name matches nothing and leaves `slide` as it was.
    for (size_t i = 0; i < std::size(kSides); ++i) {
        if (side == kSides[i]) {
            slide = Side(i);
            known = true;
        }
    }
    if (!known) r.Context().Error(r.Where(), "field 'slide': unknown side \"" + side + "\"");
    r("distance", distance);
    r("delay", delay);
    r("duration", duration);
    ReflectEase(r, ease);
}

void UIAnimation::Loop::Reflect(Reflector& r) {
    r("enabled", enabled);
    r("scale", scale);
    r("alpha", alpha);
    r("offset", offset);
    r("delay", delay);
    r("duration", duration);
    ReflectEase(r, ease);
}

void UIAnimation::Reflect(Reflector& r) {
    r("intro", intro);
    r("loop", loop);
    r("outro", outro);
    r("deactivateOnOutro", deactivateOnOutro);
    r("onOutroComplete", onOutroComplete.calls);
}

bool UIAnimation::NeedsGroup() const {
    // A loop alpha of 1 never changes the fade, so it needs no group.
    return (intro.enabled && intro.fade) || (outro.enabled && outro.fade) || (loop.enabled && loop.alpha != 1.f);
}

void UIAnimation::AddGroupIfNeeded() {
    // The check for an existing group lets both OnBuilt and Awake call this without adding a
    // second one.
    if (NeedsGroup() && !gameObject().GetComponent<CanvasGroup>()) gameObject().AddComponent<CanvasGroup>();
}

void UIAnimation::OnBuilt() { AddGroupIfNeeded(); }
void UIAnimation::Awake() { AddGroupIfNeeded(); }

UIAnimation::Pose UIAnimation::Current() const {
    Pose p;
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) p.alpha = g->alpha;
    p.scale = transform().localScale;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) p.position = rt->anchoredPosition;
    else p.position = Vec2(transform().localPosition);
    return p;
}

void UIAnimation::Apply(const Pose& p) {
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) g->alpha = p.alpha;
    transform().localScale = p.scale;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) {
        rt->anchoredPosition = p.position;
    } else {
        // Only x and y are written, so the element's depth stays as it is.
        transform().localPosition.x = p.position.x;
        transform().localPosition.y = p.position.y;
    }
}

// A distance of 0 or less means the full canvas span along the slide's axis: on a canvas 800 wide,
// Left gives (-800, 0).
Vec2 UIAnimation::SlideOffset(const Step& s) const {
    if (s.slide == Side::None) return Vec2(0.f);
    Vec2 span(Canvas::kReferenceWidth, Canvas::kReferenceHeight);
    if (Canvas* c = Canvas::RootOf(gameObject())) span = c->size();
    const bool horizontal = s.slide == Side::Left || s.slide == Side::Right;
    const float d = s.distance > 0.f ? s.distance : (horizontal ? span.x : span.y);
    switch (s.slide) {
    case Side::Left: return Vec2(-d, 0.f);
    case Side::Right: return Vec2(d, 0.f);
    case Side::Top: return Vec2(0.f, d);
    case Side::Bottom: return Vec2(0.f, -d);
    case Side::None: break;
    }
    return Vec2(0.f);
}

// The hidden end of a step: the intro starts here and the outro ends here. Scale multiplies the
// one at rest, so 2 at rest with a step of 0.5 gives 1.
UIAnimation::Pose UIAnimation::StepPose(const Step& s) const {
    Pose p = rest_;
    if (s.fade) p.alpha = 0.f;
    p.scale = rest_.scale * s.scale;
    p.position = rest_.position + SlideOffset(s);
    return p;
}

void UIAnimation::OnEnable() {
    // Must come before PlayIntro, which moves the element to the intro's start pose at once.
    rest_ = Current();
    haveRest_ = true;
    PlayIntro();
}

void UIAnimation::OnDisable() {
    tween_.Kill();
    tween_ = {};
    outroPlaying_ = false;
    // An outro cut short by hiding drops its callback without calling it.
    outroDone_ = nullptr;
    // Without this, the next OnEnable would record a half-played pose as the one at rest.
    if (haveRest_) Apply(rest_);
}

void UIAnimation::StopAnimation() {
    tween_.Kill();
    tween_ = {};
    outroPlaying_ = false;
    if (haveRest_) Apply(rest_);
}

void UIAnimation::PlayIntro() {
    if (!isActiveAndEnabled()) return;
    StopAnimation();
    if (!intro.enabled) {
        StartLoop();
        return;
    }
    const Pose from = StepPose(intro);
    const Pose to = rest_;
    Apply(from); // the element never shows at rest for a frame before it comes in
    tween_ = TweenBetween(from, to, intro, [](UIAnimation& a) { a.StartLoop(); });
}

TweenHandle UIAnimation::TweenBetween(const Pose& from, const Pose& to, const Step& step,
                                      void (*then)(UIAnimation&)) {
    // The tween's functions hold a handle instead of `this`, and check it on each call, because
    // the component may be gone by then.
    const Handle<UIAnimation> self(this);
    return Tween::Custom(&gameObject(), step.duration,
                         [self, from, to]() -> Tween::Applier {
                             return [self, from, to](float x) {
                                 if (UIAnimation* a = self.Get()) {
                                     a->Apply(Pose{from.alpha + (to.alpha - from.alpha) * x,
                                                   from.scale + (to.scale - from.scale) * x,
                                                   from.position + (to.position - from.position) * x});
                                 }
                             };
                         })
        .SetDelay(step.delay)
        .SetEase(step.ease)
        .OnComplete([self, then] {
            if (UIAnimation* a = self.Get()) then(*a);
        });
}

void UIAnimation::StartLoop() {
    // The intro's tween has ended, so its handle is cleared first; with no loop to follow,
    // isPlaying is then false.
    tween_ = {};
    if (!loop.enabled || !isActiveAndEnabled()) return;
    // Pose and settings are captured by value: changes to `loop` while it plays count from the
    // next StartLoop.
    const Pose rest = rest_;
    const Loop l = loop;
    const Handle<UIAnimation> self(this);
    tween_ = Tween::Custom(&gameObject(), l.duration,
                           [self, rest, l]() -> Tween::Applier {
                               return [self, rest, l](float x) {
                                   if (UIAnimation* a = self.Get()) {
                                       // x = 0 is the pose at rest and x = 1 the far end. With
                                       // alpha 0.8 at rest and a loop alpha of 0.5, x = 0.5 gives
                                       // 0.8 * 0.75 = 0.6.
                                       a->Apply(Pose{rest.alpha * (1.f + (l.alpha - 1.f) * x),
                                                     rest.scale * (1.f + (l.scale - 1.f) * x),
                                                     rest.position + l.offset * x});
                                   }
                               };
                           })
                 .SetDelay(l.delay)
                 .SetEase(l.ease)
                 .SetLoops(-1, LoopType::PingPong);
}

void UIAnimation::PlayOutro() { PlayOutro(nullptr); }

void UIAnimation::PlayOutro(std::function<void()> onComplete) {
    // Stored before the check, so that FinishOutro also runs it when there is no outro to play.
    outroDone_ = std::move(onComplete);
    if (!isActiveAndEnabled() || !outro.enabled) {
        FinishOutro();
        return;
    }
    tween_.Kill();
    outroPlaying_ = true;
    // Starts from the pose shown now, not from rest, so an outro that interrupts the intro or loop
    // does not jump.
    const Pose from = Current();
    const Pose to = StepPose(outro);
    tween_ = TweenBetween(from, to, outro, [](UIAnimation& a) { a.FinishOutro(); });
}

void UIAnimation::FinishOutro() {
    outroPlaying_ = false;
    tween_ = {};
    // Taken out of the member before anything is called: a listener may start another outro, and
    // the callback stored for that one must survive.
    std::function<void()> done = std::move(outroDone_);
    outroDone_ = nullptr;
    const Handle<UIAnimation> self(this);
    onOutroComplete.Invoke(*this);
    if (done) done();
    // The calls above may have destroyed this component, so the handle is asked again before the
    // object is touched.
    UIAnimation* a = self.Get();
    if (a && a->deactivateOnOutro) a->gameObject().SetActive(false);
}

} // namespace sr
