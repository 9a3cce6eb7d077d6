// The tween layer's registration: tweens and delayed calls (Tween.hpp, run by
// TweenSystem) need no classes registered; the keyframe animation classes of
// this folder register in AnimationModule.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterTweenModule();

} // namespace sr
