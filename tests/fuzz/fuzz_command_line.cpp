// The command line: the input's lines are the arguments. Any of them parse into
// options within their bounds or end with a refusal, never a crash.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/CommandLine.hpp"
#include "platform/engine/Backend.hpp"
#include "tests/fuzz/FuzzWorld.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser's help and error texts would drown the fuzzer's report.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);
    std::vector<std::string> args = {"skyramps"};
    size_t start = 0;
    while (start <= text.size() && args.size() < 64) {
        const size_t end = text.find('\n', start);
        args.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    sr::GameOptions o;
    if (sr::ParseCommandLine(int(argv.size()), argv.data(), o) < 0) {
        if (!std::isfinite(o.frameDt) || o.frameDt < sr::GameOptions::kMinFrameDt ||
            o.frameDt > sr::GameOptions::kMaxFrameDt || std::isnan(o.seconds)) {
            std::abort();
        }
    }
    sr::LaunchOptions::Clear();
    return 0;
}
