#include "platform/tween/AnimationModule.hpp"

namespace sr {

void RegisterAnimationModule() {}

} // namespace sr
