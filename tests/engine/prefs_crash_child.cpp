// Child process of the preference store's crash test: writes whole 30-key saves in
// a loop until the test kills it. Every key of one save holds the same generation
// number, so a store that ever keeps half a save shows two generations.
//   prefs_crash_child <data dir> <seed>
// The seed varies the length of the string values, so saves span a changing number
// of pages and a kill lands at different points of the write.
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kKeys = 30;

std::string KeyName(int i) {
    char name[16] = {};
    std::snprintf(name, sizeof name, "gen%02d", i);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: prefs_crash_child <data dir> <seed>\n");
        return 2;
    }
    sr::Log::SetEcho(false);
    if (!sr::PlayerPrefs::Open(argv[1])) return 1;
    std::mt19937 random(uint32_t(std::strtoul(argv[2], nullptr, 10)));
    std::uniform_int_distribution<int> padding(0, 3000);

    // Go on from what an earlier child saved, so generations only ever grow.
    int32_t generation = sr::PlayerPrefs::GetInt(KeyName(0), 0);
    for (;;) {
        ++generation;
        const std::string text = std::to_string(generation);
        // Keys cycle through the three kinds: int, float (exact up to 2^24), string.
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = KeyName(i);
            switch (i % 3) {
            case 0: sr::PlayerPrefs::SetInt(key, generation); break;
            case 1: sr::PlayerPrefs::SetFloat(key, float(generation)); break;
            default: sr::PlayerPrefs::SetString(key, text + ":" + std::string(size_t(padding(random)), 'x')); break;
            }
        }
        if (!sr::PlayerPrefs::Save()) return 1;
    }
}
