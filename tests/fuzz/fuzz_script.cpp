// The --script parser: any text parses into valid actions or skipped lines.
#include <cmath>
#include <cstdlib>

#include "app/ScriptRunner.hpp"
#include "tests/fuzz/FuzzWorld.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto actions = sr::ScriptRunner::Parse(fuzz::Text(data, size), "fuzz.txt");
    double last = 0.0;
    for (const auto& a : actions) {
        // Every action kept has a real time, in order.
        if (!std::isfinite(a.at) || a.at < last) std::abort();
        last = a.at;
    }
    return 0;
}
