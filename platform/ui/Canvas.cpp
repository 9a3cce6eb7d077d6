/*
 * Works out how a canvas maps to the window and finds the outermost canvas of an object. Scale and
 * size are computed from the current window at each call, so nothing needs refreshing after a
 * resize.
 */
#include "platform/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/FocusNavigator.hpp"
#include "platform/ui/UiSystem.hpp"

namespace sr {

SR_DEFINE_CLASS(Canvas)

void Canvas::Reflect(Reflector& r) {
    r("referenceResolution", referenceResolution);
    r("matchWidthOrHeight", matchWidthOrHeight);
    r("sortOrder", sortOrder);
    r("keyNavigation", keyNavigation);
}

void Canvas::OnEnable() {
    Engine::Get().GetSubsystem<UiSystem>().AddCanvas(this);
    // The result is dropped: the call is there to have the navigator exist once a canvas is
    // enabled.
    Engine::Get().GetSubsystem<FocusNavigator>();
}

void Canvas::OnDisable() {
    // Doesn't assume that the engine or the UI system is still there when a canvas is disabled.
    if (Engine* e = Engine::Current()) {
        if (UiSystem* ui = e->FindSubsystem<UiSystem>()) ui->RemoveCanvas(this);
    }
}

float Canvas::ScaleFor(Vec2 reference, float match, int windowWidth, int windowHeight) {
    if (reference.x <= 0.f || reference.y <= 0.f || windowWidth <= 0 || windowHeight <= 0) return 1.f;
    const float m = std::clamp(match, 0.f, 1.f);
    const float logW = std::log2(float(windowWidth) / reference.x);
    const float logH = std::log2(float(windowHeight) / reference.y);
    // Averaging logarithms lets opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 1, where a plain average gives 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    return ScaleFor(referenceResolution, matchWidthOrHeight, Screen::width(), Screen::height());
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return Vec2(float(std::max(1, Screen::width())), float(std::max(1, Screen::height()))) / s;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) return false;
    }
    return true;
}

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Overwritten on the way up, so the last canvas found is the topmost.
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

} // namespace sr
