/*
 * Makes the animation assets and their players known to the engine's class registry;
 * AnimationSystem is absent because Animator::Start creates it on demand.
 */
#include "platform/tween/AnimationModule.hpp"

#include "platform/tween/AnimationClip.hpp"
#include "platform/tween/Animator.hpp"
#include "platform/tween/PlayableDirector.hpp"
#include "platform/tween/TimelineAsset.hpp"

namespace sr {

void RegisterAnimationModule() {
    RegisterClass<AnimationClip>();
    RegisterClass<Animator>();
    RegisterClass<TimelineAsset>();
    RegisterClass<PlayableDirector>();
}

} // namespace sr
