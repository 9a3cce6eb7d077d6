#include "gameplay/HudModule.hpp"

#include "platform/engine/ClassInfo.hpp"

void RegisterHudModule() {}
