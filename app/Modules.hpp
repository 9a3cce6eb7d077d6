// The game's modules as the app wires them: the classes each layer registers,
// and the window backend. One list, in one place, in layer order.
#pragma once

#include <memory>

#include "platform/engine/Backend.hpp"

namespace sr {

// Registers every component and asset class and every asset loader, and runs
// each module's start steps for the engine of this run. Called at every game
// start: registering again changes nothing, the start steps are per engine.
void RegisterGameModules();
// Puts the game's process-wide values (flags, HUD inputs, counters) back to
// their start-up values, so the next game in this process starts as a fresh
// process would. Called when a game ends.
void ResetGameStatics();

} // namespace sr
