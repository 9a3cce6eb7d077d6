#include "app/Modules.hpp"

namespace sr {

void RegisterGameModules() {
    static bool done = false;
    if (done) return;
    done = true;
}

std::unique_ptr<Backend> CreateWindowBackend() { return nullptr; }

} // namespace sr
