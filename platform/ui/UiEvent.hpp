// UiEvent: what a button press, a slider move or an edit calls. Each event is a
// list of bindings from the prefab file, called in order, then the listeners
// code added. A binding names an object of the same file and an operation:
//
//   "onClick": [ { "target": "Canvas/Menu", "op": "OnPress_Back" },
//                { "target": ".", "op": "ShowUI", "int": 2 } ]
//
// - "target": a path inside the file ("." the file's root); left out, the
//   object the event's component sits on.
// - "op": the operation's name. It runs on every component of the target that
//   has it (GameObject::SendMessage): an unknown name logs one line.
// - At most one fixed argument: "int", "float", "bool", "string", or "object"
//   (a path inside the file; the operation gets that object). Without one the
//   event's own value is passed: the slider's float, the toggle's bool, the
//   input field's string, nothing for a button.
// A target destroyed since loading is skipped with one log line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {

class Component;
class GameObject;
class Reflector;

struct UiCall {
    Handle<GameObject> target;
    std::string op;
    Arg arg;                // the fixed argument, when fixedArg
    bool fixedArg = false;
    bool targetNamed = false; // a path was given (so a null target means it is gone)
    Handle<GameObject> objectArg;
    bool objectArgNamed = false;

    void Reflect(Reflector& r);
};

class UiEvent {
public:
    using Listener = std::function<void(const Arg&)>;

    std::vector<UiCall> calls; // from the file

    // Code listeners, called after the file's bindings.
    void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // A binding added from code (the same as one from a file).
    void AddCall(GameObject* target, std::string op);
    bool empty() const { return calls.empty() && listeners_.empty(); }

    // Runs every binding and listener. `owner` is the component that fires the
    // event (the default target); `value` the event's own value.
    void Invoke(Component& owner, const Arg& value = {});

private:
    std::vector<Listener> listeners_;
};

} // namespace sr
