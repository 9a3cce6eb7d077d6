// The animation classes: keyframed animators, timeline players.
#pragma once

namespace sr {

// Registers the animation classes. Called once at start-up.
void RegisterAnimationModule();

} // namespace sr
