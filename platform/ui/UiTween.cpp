/*
 * Builds each tween as a two-stage closure handed to Tween::Custom: the outer stage reads the
 * start value and returns an inner stage, which blends from it to the target and writes the
 * result. The component overloads share one template and differ only in their getter and setter.
 * Fading a whole object without a CanvasGroup needs its own closure, since it must keep one start
 * value per graphic.
 */
#include "platform/ui/UiTween.hpp"

#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {
namespace {

// A tween of one component's value: dies with its object, does nothing once
// the component itself is gone.
template <class C, class V, class Get, class Set>
TweenHandle ComponentTween(C* c, V to, float duration, const char* what, Get get, Set set) {
    // Checked before c->gameObject() is dereferenced below to give the tween its owner.
    if (!c || c->IsDestroying()) {
        Log::Warning(std::string("UiTween::") + what + ": nothing to tween");
        return {};
    }
    // The closures outlive this call, so they hold a handle and look the component up again at
    // each use instead of keeping the raw pointer.
    Handle<C> h(c);
    return Tween::Custom(&c->gameObject(), duration, [h, to, get, set]() -> Tween::Applier {
        C* comp = h.Get();
        if (!comp) return {};
        const V from = get(*comp);
        return [h, from, to, set](float x) {
            // x is the blend factor: from 0.2 to 1, x = 0.5 writes 0.6. The value is computed from
            // the stored start, so changes made elsewhere meanwhile are overwritten, not added to.
            if (C* target = h.Get()) set(*target, from + (to - from) * x);
        };
    });
}

} // namespace

TweenHandle UiTween::Alpha(GameObject* object, float to, float duration) {
    if (!object || object->IsDestroying()) {
        Log::Warning("UiTween::Alpha: nothing to tween");
        return {};
    }
    // This choice is made at the call, not when the tween starts: a CanvasGroup added during a
    // delay is not picked up.
    if (CanvasGroup* g = object->GetComponent<CanvasGroup>()) return Alpha(g, to, duration);
    Handle<GameObject> root(object);
    return Tween::Custom(object, duration, [root, to]() -> Tween::Applier {
        GameObject* o = root.Get();
        if (!o) return {};
        std::vector<std::pair<Handle<Graphic>, float>> parts;
        // The list is fixed here, so graphics added later are not faded. Parts at 0.4 and 1 fading
        // to 0 stand at 0.2 and 0.5 when x = 0.5.
        for (Graphic* g : o->GetComponentsInChildren<Graphic>(true)) parts.emplace_back(Handle<Graphic>(g), g->color.a);
        return [parts, to](float x) {
            for (const auto& [h, from] : parts) {
                if (Graphic* g = h.Get()) g->color.a = from + (to - from) * x;
            }
        };
    });
}

TweenHandle UiTween::Alpha(Graphic* graphic, float to, float duration) {
    return ComponentTween(
        graphic, to, duration, "Alpha", [](Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; });
}

TweenHandle UiTween::Alpha(CanvasGroup* group, float to, float duration) {
    return ComponentTween(
        group, to, duration, "Alpha", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });
}

// Writes the whole colour, alpha included, so it competes with an Alpha tween running on the same
// graphic.
TweenHandle UiTween::ColorTo(Graphic* graphic, const Color& to, float duration) {
    return ComponentTween(
        graphic, to, duration, "ColorTo", [](Graphic& g) { return g.color; },
        [](Graphic& g, const Color& c) { g.color = c; });
}

TweenHandle UiTween::Move(RectTransform* rect, Vec2 to, float duration) {
    return ComponentTween(
        rect, to, duration, "Move", [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, Vec2 p) { r.anchoredPosition = p; });
}

// Only x is written, so a MoveY can run on the same rect at once; Move writes both axes and would
// clash.
TweenHandle UiTween::MoveX(RectTransform* rect, float to, float duration) {
    return ComponentTween(
        rect, to, duration, "MoveX", [](RectTransform& r) { return r.anchoredPosition.x; },
        [](RectTransform& r, float x) { r.anchoredPosition.x = x; });
}

TweenHandle UiTween::MoveY(RectTransform* rect, float to, float duration) {
    return ComponentTween(
        rect, to, duration, "MoveY", [](RectTransform& r) { return r.anchoredPosition.y; },
        [](RectTransform& r, float y) { r.anchoredPosition.y = y; });
}

TweenHandle UiTween::Size(RectTransform* rect, Vec2 sizeDelta, float duration) {
    return ComponentTween(
        rect, sizeDelta, duration, "Size", [](RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, Vec2 s) { r.sizeDelta = s; });
}

// Reads the field directly but writes through SetFillAmount, unlike the plain assignments of the
// other tweens.
TweenHandle UiTween::FillAmount(Image* image, float to, float duration) {
    return ComponentTween(
        image, to, duration, "FillAmount", [](Image& i) { return i.fillAmount; },
        [](Image& i, float f) { i.SetFillAmount(f); });
}

} // namespace sr
