// The animation classes: keyframed clips and the Animator that plays them,
// timelines and the PlayableDirector that plays those. AnimationSystem
// (AnimationSystem.hpp) steps both each frame.
#pragma once

namespace sr {

// Registers the animation classes. Called once at start-up.
void RegisterAnimationModule();

} // namespace sr
