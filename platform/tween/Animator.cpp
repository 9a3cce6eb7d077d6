/*
 * Chooses a state from the bool parameters, binds its clip to the object's tree and advances it
 * step by step. SetBool only marks a change; the next Step acts on it through Select and Enter,
 * while Play enters a state at once. Step sets the pose before it fires the events, so a called
 * operation sees the object where this step put it. Those operations may switch, disable or
 * destroy the animator, and Step is ordered around that.
 */
#include "platform/tween/Animator.hpp"

#include <algorithm>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/tween/AnimationSystem.hpp"

namespace sr {

SR_DEFINE_CLASS(Animator)

void AnimatorState::Reflect(Reflector& r) {
    r("name", name);
    r("clip", clip);
    r("parameter", parameter);
    r("speed", speed);
    r.ReportUnknownFields({"//"});
}

void AnimatorParameter::Reflect(Reflector& r) {
    r("name", name);
    r("value", value);
    r.ReportUnknownFields({"//"});
}

void Animator::Describe(ClassBuilder<Animator>& c) { c.Op("Play", &Animator::Play); }

void Animator::Reflect(Reflector& r) {
    r("clip", clip);
    r("states", states);
    r("parameters", parameters);
    r("speed", speed);
    r("unscaledTime", unscaledTime);
    for (size_t i = 0; i < states.size(); ++i) {
        // Enter treats an empty name as nothing to play, so a state without one could not be
        // played.
        if (states[i].name.empty()) r.Context().Error(r.Where(), "states[" + std::to_string(i) + "] has no \"name\"");
    }
}

// ------------------------------------------------------------------ parameters

AnimatorParameter* Animator::FindParameter(const std::string& name) {
    for (AnimatorParameter& p : parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    AnimatorParameter* p = FindParameter(name);
    if (!p) {
        const bool used = std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.parameter == name; });
        if (!used && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
            warned_.push_back(name);
            Log::Warning("Animator on '" + gameObject().name + "': no state uses the parameter '" + name + "'");
        }
        // Added as false, which is what GetBool reports for a missing name, so a first SetBool to
        // false is no change and a first true is.
        parameters.push_back({name, false});
        p = &parameters.back();
    }
    // Setting the same value again must not mark a change, or repeated SetBool calls would end a
    // jump made by Play.
    if (p->value == value) return;
    p->value = value;
    parametersChanged_ = true;
}

bool Animator::GetBool(const std::string& name) const {
    for (const AnimatorParameter& p : parameters) {
        if (p.name == name) return p.value;
    }
    return false;
}

// ---------------------------------------------------------------------- states

bool Animator::FindState(const std::string& name, AnimatorState& out) const {
    // With a default clip set, this name means that clip at state speed 1, even if a listed state
    // is also called "Default".
    if (name == kDefaultState && clip) {
        out = AnimatorState{};
        out.name = kDefaultState;
        out.clip = clip;
        return true;
    }
    for (const AnimatorState& s : states) {
        if (s.name == name) {
            out = s;
            return true;
        }
    }
    return false;
}

// The first listed state whose parameter is true wins, so when "anim1" and "anim2" are both true,
// list order decides. Without a match or a default clip, the first state with no parameter is
// used; failing that, the empty name stops play.
std::string Animator::Select() const {
    for (const AnimatorState& s : states) {
        if (!s.parameter.empty() && GetBool(s.parameter)) return s.name;
    }
    if (clip) return kDefaultState;
    for (const AnimatorState& s : states) {
        if (s.parameter.empty()) return s.name;
    }
    return {};
}

void Animator::Enter(const std::string& name) {
    AnimatorState state;
    const bool found = !name.empty() && FindState(name, state);
    current_ = found ? name : std::string();
    currentClip_ = found ? state.clip : nullptr;
    currentSpeed_ = found ? state.speed : 1.f;
    bound_.clear();
    if (currentClip_) {
        currentClip_->BindInto(gameObject(), [this] { return "Animator on '" + gameObject().name + "'"; }, bound_);
    }
    elapsed_ = 0.0;
    // Just below 0, because EventsBetween leaves out the start of its range: an event at time 0
    // would otherwise be skipped on the first pass.
    eventsFrom_ = -1e-9;
    // Counted even when the same state is entered again, which comparing names in Step would miss.
    ++entered_;
}

void Animator::Play(const std::string& stateName) {
    AnimatorState state;
    if (!FindState(stateName, state)) {
        Log::Warning("Animator on '" + gameObject().name + "' has no state '" + stateName + "'");
        return;
    }
    Enter(stateName);
    parametersChanged_ = false; // the jump holds until a parameter changes
}

float Animator::stateTime() const { return currentClip_ ? currentClip_->LocalTime(elapsed_) : 0.f; }

bool Animator::isPlaying() const {
    return currentClip_ && (currentClip_->loop || elapsed_ < double(currentClip_->duration()));
}

// ------------------------------------------------------------------- stepping

void Animator::Step(float seconds) {
    if (parametersChanged_) {
        parametersChanged_ = false;
        const std::string want = Select();
        // A state already playing is not restarted. OnEnable clears current_, so after it even the
        // same state is entered anew.
        if (want != current_ || current_.empty()) Enter(want);
    }
    if (!currentClip_) return;
    const std::shared_ptr<AnimationClip> playing = currentClip_; // events may switch states
    // The speeds multiply: 0.02 seconds at speed 2 and state speed 1.5 move the clip by 0.06. A
    // negative product counts as 0, so the clip holds instead of running backwards.
    const double dt = std::max(0.0, double(seconds) * double(speed) * double(currentSpeed_));
    elapsed_ += dt;
    // Holding at the end makes later event ranges empty, so the last events fire once. For a loop,
    // elapsed_ keeps growing unwrapped, since EventsBetween tells passes apart by it.
    if (!playing->loop) elapsed_ = std::min(elapsed_, double(playing->duration()));
    playing->Sample(bound_, playing->LocalTime(elapsed_));

    std::vector<std::pair<double, size_t>> due;
    playing->EventsBetween(eventsFrom_, elapsed_, due);
    // Moved on before firing: an event that calls Play resets this value through Enter, and a
    // later write would undo that.
    eventsFrom_ = elapsed_;
    if (due.empty()) return;
    // An event may destroy this animator, so the loop asks the handle before it reads a member.
    const Handle<Animator> self(this);
    const uint64_t entry = entered_;
    for (const auto& [time, index] : due) {
        // An event that hid, destroyed or re-directed the animator ends the rest.
        if (!self.Get() || IsDestroying() || !isActiveAndEnabled() || entered_ != entry) break;
        playing->events[index].Fire(gameObject());
    }
}

// ------------------------------------------------------------------ lifecycle

// Room for the objects of the state with the most tracks, so entering a state
// binds without allocating: made when the file is built, or at Start for an
// animator added by code.
void Animator::OnBuilt() { MakeRoomToBind(); }

void Animator::MakeRoomToBind() {
    size_t tracks = clip ? clip->tracks.size() : 0;
    for (const AnimatorState& s : states) tracks = std::max(tracks, s.clip ? s.clip->tracks.size() : 0);
    bound_.reserve(tracks);
}

void Animator::Start() {
    started_ = true;
    MakeRoomToBind();
    Engine::Get().GetSubsystem<AnimationSystem>().Add(this);
}

void Animator::OnEnable() {
    // Shown again: the state is chosen afresh and plays from its start.
    current_.clear();
    currentClip_.reset();
    bound_.clear();
    parametersChanged_ = true;
    // Before Start this is left to Start, which creates the system if needed; Find here only looks
    // for an existing one.
    if (started_) {
        if (AnimationSystem* s = AnimationSystem::Find()) s->Add(this);
    }
}

// This can run from an event fired inside Step, while the system walks its list, so Remove must
// not shift the entries.
void Animator::OnDisable() {
    if (AnimationSystem* s = AnimationSystem::Find()) s->Remove(this);
}

} // namespace sr
