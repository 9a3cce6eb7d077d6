/*
 * Fades a screen in and out through its CanvasGroup and then removes it, with both fades and the
 * final call scheduled once in Start.
 */
#include "gameplay/TimedOverlay.hpp"

#include <algorithm>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/UiTween.hpp"

SR_DEFINE_CLASS(TimedOverlay)

void TimedOverlay::Describe(sr::ClassBuilder<TimedOverlay>& c) { c.Op("Finish", &TimedOverlay::Finish); }

void TimedOverlay::Reflect(sr::Reflector& r) {
    r("fadeIn", fadeIn);
    r("fadeOut", fadeOut);
    r("lifetime", lifetime);
}

void TimedOverlay::OnBuilt() {
    if (!gameObject().GetComponent<sr::CanvasGroup>()) gameObject().AddComponent<sr::CanvasGroup>();
}

void TimedOverlay::Start() {
    sr::GameObject* self = &gameObject();
    sr::CanvasGroup* group = self->GetComponent<sr::CanvasGroup>();
    if (!group) group = self->AddComponent<sr::CanvasGroup>();
    // The fade-out gets its time first and the fade-in only what is left, so they never overlap:
    // with a lifetime of 1, a fadeOut of 0.8 and a fadeIn of 0.5, the fade-in is cut to 0.2.
    const float out = std::clamp(fadeOut, 0.f, lifetime);
    const float in = std::clamp(fadeIn, 0.f, lifetime - out);
    if (in > 0.f) {
        group->alpha = 0.f;
        sr::UiTween::Alpha(group, 1.f, in);
    }
    if (out > 0.f) sr::UiTween::Alpha(group, 0.f, out).SetDelay(lifetime - out);
    Invoke("Finish", lifetime);
}

void TimedOverlay::Finish() {
    sr::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    // Hidden before the frame's drawing, so nothing of it is drawn in the frame
    // it goes away in.
    root->SetActive(false);
    sr::Destroy(root);
}
