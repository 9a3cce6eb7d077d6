// The game's modules as the app wires them: the classes each layer registers,
// and the window backend. One list, in one place, in layer order.
#pragma once

#include <memory>

#include "platform/engine/Backend.hpp"

namespace sr {

// Registers every component and asset class and every asset loader. Idempotent.
void RegisterGameModules();

} // namespace sr
