// The command line of skyramps: fills the game's options and the launch options
// the service layers read by name. Kept apart from main() so that tests and the
// fuzzer drive the very parser the program uses.
#pragma once

#include "app/Game.hpp"

namespace sr {

// -1 when the game should start; otherwise the exit status (after --help, or
// after a bad option, with its message printed by the parser).
int ParseCommandLine(int argc, const char* const* argv, GameOptions& options);

} // namespace sr
