/*
 * Connects a component to its owner and to the engine. Operation names are resolved through the
 * class's table, and the resulting timers and routines are handed to the engine, which is later
 * asked to cancel, stop or find them by component. An unknown operation name given to a call or
 * start costs one warning and nothing is scheduled. Most methods need a running engine or an
 * owner, so they belong after the component has been attached.
 */
#include "platform/engine/Component.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"

namespace sr {

// Valid only once a GameObject owns the component: this and the three getters below follow owner_
// without a check.
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not run the enable or disable steps a second time.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored in any case, but the engine is told only if the effective state changes:
    // under an inactive object the component was not running before and is not now.
    if (!owner_ || !owner_->activeInHierarchy() || IsDestroying()) return;
    if (enabled) Engine::Get().RunEnable(this);
    else Engine::Get().RunDisable(this);
}

void Component::SetStepTaken(int step, bool take) {
    // With no current engine the request is dropped, whereas the Engine::Get() calls elsewhere
    // count on one.
    if (Engine* e = Engine::Current()) e->SetStepTaken(this, step, take);
}

bool Component::CallOp(std::string_view op, const Arg& arg) {
    const OpInfo* info = GetClass().FindOp(op);
    if (!info) {
        Log::Warning(GetClass().name + " on '" + owner_->name + "' has no operation '" + std::string(op) + "'");
        return false;
    }
    // An operation has either a call or a routine, depending on its return type. The result is
    // true once the name is found, even if the wrapper logs that it cannot take the argument.
    if (info->call) {
        info->call(*this, arg);
    } else {
        // A routine operation called directly (a button bound to it, say) starts it.
        Routine r = info->routine(*this, arg);
        if (r.Valid()) StartCoroutine(std::move(r));
    }
    return true;
}

namespace {
// The operation's name as the table of the class (or the base) that has it
// holds it: tables live as long as the program. Empty when there is none.
std::string_view TableOpName(const ClassInfo& cls, std::string_view op) {
    // Walks the same way as FindOp, but returns the table's key. The caller's text may be gone by
    // the time a timer fires, and the key is not.
    for (const ClassInfo* c = &cls; c; c = c->base) {
        if (auto it = c->ops.find(op); it != c->ops.end()) return it->first;
    }
    return {};
}
} // namespace

void Component::Invoke(std::string_view op, float delay) {
    const std::string_view name = TableOpName(GetClass(), op);
    if (name.empty()) {
        Log::Warning(GetClass().name + ": Invoke of unknown operation '" + std::string(op) + "'");
        return;
    }
    Engine::Timer t;
    t.target = Handle<Component>(this);
    t.op = name;
    // The due time is absolute: a delay of 2 set at 10.5 is due at 12.5. A negative delay counts
    // as 0.
    t.due = Time::timeAsDouble() + double(delay < 0.f ? 0.f : delay);
    Engine::Get().AddTimer(std::move(t));
}

void Component::InvokeRepeating(std::string_view op, float delay, float rate) {
    // Without a positive rate there is no interval to repeat at, so this becomes a single Invoke,
    // which checks the name itself.
    if (rate <= 0.f) {
        Log::Warning(GetClass().name + ": InvokeRepeating of '" + std::string(op) + "' needs a rate above 0; invoked once");
        Invoke(op, delay);
        return;
    }
    const std::string_view name = TableOpName(GetClass(), op);
    if (name.empty()) {
        Log::Warning(GetClass().name + ": InvokeRepeating of unknown operation '" + std::string(op) + "'");
        return;
    }
    Engine::Timer t;
    t.target = Handle<Component>(this);
    t.op = name;
    // The delay alone sets the first due time; the rate does not add to it.
    t.due = Time::timeAsDouble() + double(delay < 0.f ? 0.f : delay);
    t.rate = rate;
    Engine::Get().AddTimer(std::move(t));
}

// The engine receives a pointer to the name, or null in the overload without one, which stands for
// any operation.
void Component::CancelInvoke(std::string_view op) { Engine::Get().CancelTimers(this, &op); }
void Component::CancelInvoke() { Engine::Get().CancelTimers(this, nullptr); }
bool Component::IsInvoking(std::string_view op) const { return Engine::Get().HasTimer(this, &op); }
bool Component::IsInvoking() const { return Engine::Get().HasTimer(this, nullptr); }

RoutineId Component::StartCoroutine(Routine routine) {
    // Registered under an empty name, unlike the overload below, which passes the operation's name
    // along for StopCoroutine(op).
    return Engine::Get().AddRoutine(this, {}, std::move(routine));
}

RoutineId Component::StartCoroutine(const std::string& op, const Arg& arg) {
    const OpInfo* info = GetClass().FindOp(op);
    // Void operations are turned down here too, although CallOp accepts both kinds.
    if (!info || !info->routine) {
        Log::Warning(GetClass().name + ": no routine named '" + op + "'");
        return {};
    }
    Routine r = info->routine(*this, arg);
    // A wrapper that cannot take the argument returns a default Routine, so there may be nothing
    // to start.
    if (!r.Valid()) return {};
    return Engine::Get().AddRoutine(this, op, std::move(r));
}

void Component::StopCoroutine(const std::string& op) { Engine::Get().StopRoutines(this, &op); }
void Component::StopCoroutine(RoutineId id) {
    // An unset id must end here, because a null name without an id is how StopAllCoroutines asks
    // for everything.
    if (id) Engine::Get().StopRoutines(this, nullptr, id);
}
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this, nullptr); }

} // namespace sr
