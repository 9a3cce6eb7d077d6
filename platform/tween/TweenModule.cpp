#include "platform/tween/TweenModule.hpp"

namespace sr {

// Tweens are plain objects owned by TweenSystem, made on first use: nothing to
// register with the class table.
void RegisterTweenModule() {}

} // namespace sr
