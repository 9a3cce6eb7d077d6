/*
 * Trails a target at an offset in world axes, which does not turn with the target, and looks at
 * it.
 */
#include "gameplay/Follow.hpp"

#include <algorithm>

#include "gameplay/GameplayLink.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(Follow)

void Follow::Describe(sr::ClassBuilder<Follow>& c) { c.Op("tar", &Follow::tar); }

void Follow::Reflect(sr::Reflector& r) {
    r("target", target);
    r("offset", offset);
    r("smoothSpeed", smoothSpeed);
    r("temp", temp);
}

void Follow::Start() {
    // Without a spawned vehicle, the target set in the scene stays.
    if (sr::GameObject* v = GameplayLink::SpawnedVehicle()) target = v;
}

void Follow::LateUpdate() {
    sr::GameObject* t = target.Get();
    if (!t) return;
    sr::Transform& me = transform();
    const sr::Vec3 p = me.position();
    const sr::Vec3 wanted = t->transform().position() + offset;
    // The share counts per frame, not per second: at 0.125 a gap of 8 m shrinks to 7 m, then to
    // 6.125 m.
    me.SetPosition(p + (wanted - p) * std::clamp(smoothSpeed, 0.f, 1.f));
    me.LookAt(t->transform().position());
    if (sr::GameObject* pin = temp.Get()) t->transform().SetPosition(pin->transform().position());
}

void Follow::tar() {
    sr::GameObject* t = target.Get();
    sr::GameObject* pin = temp.Get();
    if (t && pin) pin->transform().SetPosition(t->transform().position());
}
