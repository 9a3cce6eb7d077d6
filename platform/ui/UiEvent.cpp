#include "platform/ui/UiEvent.hpp"

#include <climits>
#include <cmath>
#include <deque>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {
namespace {
// Marks a key the file did not give (the reflector leaves a missing field alone).
constexpr const char* kUnset = "\x01unset";
} // namespace

void UiCall::Reflect(Reflector& r) {
    std::string targetPath = kUnset;
    r("target", targetPath);
    targetNamed = targetPath != kUnset;
    if (targetNamed) r("target", target);
    r("op", op);

    int i = INT_MIN;
    float f = std::nanf("");
    std::string s = kUnset;
    bool b1 = false;
    bool b2 = true; // read twice with opposite defaults: equal afterwards only when given
    r("int", i);
    r("float", f);
    r("string", s);
    r("bool", b1);
    r("bool", b2);
    std::string objectPath = kUnset;
    r("object", objectPath);
    objectArgNamed = objectPath != kUnset;
    if (objectArgNamed) r("object", objectArg);

    int given = objectArgNamed ? 1 : 0;
    auto take = [&](Arg value) {
        arg = std::move(value);
        ++given;
    };
    if (i != INT_MIN) take(i);
    if (!std::isnan(f)) take(f);
    if (s != kUnset) take(s);
    if (b1 == b2) take(b1);
    fixedArg = given > 0;
    if (given > 1) {
        r.Context().Error(r.Where(), "binding '" + op + "' has more than one argument; the last one is used");
    }
    if (op.empty()) r.Context().Error(r.Where(), "a binding without \"op\"");
}

void UiEvent::AddCall(GameObject* target, std::string op) {
    UiCall c;
    c.target.Reset(target);
    c.targetNamed = target != nullptr;
    c.op = std::move(op);
    calls.push_back(std::move(c));
}

void UiEvent::Invoke(Component& owner, const Arg& value) {
    // Copies: a call may change this event (a screen rebinding its buttons).
    // The copies go into lists kept one per nesting level (a call may fire
    // another event), so a tap after the first allocates nothing.
    static std::deque<std::vector<UiCall>> copies; // a deque: an inner level's growth moves no outer list
    static size_t depth = 0;
    if (copies.size() <= depth) copies.resize(depth + 1);
    struct Nest {
        size_t& d;
        explicit Nest(size_t& level) : d(level) { ++d; }
        ~Nest() { --d; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };
    // Copied slot by slot into a list that never shrinks, so the slots keep
    // the room of their names.
    std::vector<UiCall>& bound = copies[depth];
    if (bound.size() < calls.size()) bound.resize(calls.size());
    const size_t count = calls.size();
    for (size_t i = 0; i < count; ++i) bound[i] = calls[i];
    const Nest nest(depth);
    const Handle<Component> self(&owner);
    for (size_t i = 0; i < count; ++i) {
        const UiCall& c = bound[i];
        if (c.op.empty()) continue;
        GameObject* target = c.targetNamed ? c.target.Get() : (self ? &self->gameObject() : nullptr);
        if (!target || target->IsDestroying()) {
            Log::Warning("UI event: the target of '" + c.op + "' is gone");
            continue;
        }
        Arg arg = value;
        if (c.objectArgNamed) arg = static_cast<Object*>(c.objectArg.Get());
        else if (c.fixedArg) arg = c.arg;
        target->SendMessage(c.op, arg);
    }
    const std::vector<Listener> fns = listeners_;
    for (const Listener& fn : fns) {
        if (fn) fn(value);
    }
}

} // namespace sr
