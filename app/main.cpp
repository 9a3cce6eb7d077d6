// skyramps: the game's entry point. Reads the command line, then runs the game.
#include "app/CommandLine.hpp"
#include "app/Game.hpp"

int main(int argc, char** argv) {
    sr::GameOptions o;
    if (const int status = sr::ParseCommandLine(argc, argv, o); status >= 0) return status;
    sr::Game game(o);
    if (!game.Boot()) return 1;
    return game.Run();
}
