#include "gameplay/GameplayModule.hpp"

#include "platform/engine/ClassInfo.hpp"

void RegisterGameplayModule() {}
