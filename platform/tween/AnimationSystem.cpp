/*
 * Keeps one list of handles for each kind of player and steps both lists every frame. Joining only
 * appends and leaving only empties a handle, so both may happen while a list is being walked; the
 * holes go once both lists have been stepped.
 */
#include "platform/tween/AnimationSystem.hpp"

#include <algorithm>

#include "platform/engine/Time.hpp"
#include "platform/tween/Animator.hpp"
#include "platform/tween/PlayableDirector.hpp"

namespace sr {
namespace {

// Adding twice keeps one entry, so a player that joins from both Start and OnEnable is not stepped
// twice in a frame.
template <class T>
void AddTo(std::vector<Handle<T>>& list, T* item) {
    if (!item) return;
    for (const Handle<T>& h : list) {
        if (h.Is(item)) return;
    }
    list.emplace_back(item);
}

template <class T>
void RemoveFrom(std::vector<Handle<T>>& list, T* item) {
    // Only cleared here: the list may be mid-step; Compact drops the holes.
    for (Handle<T>& h : list) {
        if (h.Is(item)) h.Reset();
    }
}

template <class T>
void Compact(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return !h.Get(); });
}

template <class T>
void StepAll(std::vector<Handle<T>>& list, float dt) {
    // The count is fixed before the walk, so players appended during it wait a frame. Indexing
    // stays valid when an append moves the vector's storage.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        T* item = list[i].Get();
        if (!item || item->IsDestroying() || !item->isActiveAndEnabled()) continue;
        item->Step(item->unscaledTime ? Time::unscaledDeltaTime() : dt);
    }
}

} // namespace

AnimationSystem* AnimationSystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSubsystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Animator* animator) { AddTo(animators_, animator); }
void AnimationSystem::Remove(Animator* animator) { RemoveFrom(animators_, animator); }
void AnimationSystem::Add(PlayableDirector* director) { AddTo(directors_, director); }
void AnimationSystem::Remove(PlayableDirector* director) { RemoveFrom(directors_, director); }

void AnimationSystem::PostUpdate(float dt) {
    StepAll(animators_, dt);
    StepAll(directors_, dt);
    Compact(animators_);
    Compact(directors_);
}

} // namespace sr
