// The typed-preference decoders: any stored text (Base64 or not) and any block
// of bytes behind valid Base64 read as an array or as empty, never a crash; an
// array written and read back is the same array.
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/engine/Base64.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"
#include "tests/fuzz/FuzzWorld.hpp"

using sr::PlayerPrefs;
using sr::PlayerPrefsX;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);
    (void)sr::Base64::Decode(text);

    // The text as the store would hold it, and the bytes as a decoded block.
    for (const std::string& stored : {text, sr::Base64::Encode(std::span<const uint8_t>(data, size))}) {
        PlayerPrefs::SetString("k", stored);
        (void)PlayerPrefsX::GetBoolArray("k");
        (void)PlayerPrefsX::GetIntArray("k");
        (void)PlayerPrefsX::GetBool("k");
    }

    // Round trips of arrays made from the input.
    std::vector<bool> bools;
    std::vector<int32_t> ints;
    for (size_t i = 0; i < size; ++i) {
        bools.push_back(data[i] & 1);
        if (i + 4 <= size && i % 4 == 0) {
            ints.push_back(int32_t(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                                   uint32_t(data[i + 3]) << 24));
        }
    }
    PlayerPrefsX::SetBoolArray("b", bools);
    PlayerPrefsX::SetIntArray("i", ints);
    if (PlayerPrefsX::GetBoolArray("b") != bools || PlayerPrefsX::GetIntArray("i") != ints) std::abort();
    PlayerPrefs::DeleteAll();
    return 0;
}
