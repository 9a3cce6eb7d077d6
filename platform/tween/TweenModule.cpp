#include "platform/tween/TweenModule.hpp"

namespace sr {

void RegisterTweenModule() {}

} // namespace sr
