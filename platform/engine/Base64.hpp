// Base64 text for byte blocks: the standard alphabet (A-Z a-z 0-9 + /) with '='
// padding. Owns nothing; the typed preferences (PlayerPrefsX) use it to keep
// array blocks in string preferences, and anything else that has to put bytes
// into text may too. Not for URLs (no URL-safe alphabet) and not a stream codec.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Base64 {
public:
    // 4 characters per 3 bytes, padded with '=' to a multiple of 4. O(n).
    static std::string Encode(std::span<const uint8_t> bytes);

    // Decodes canonical text only: the length is a multiple of 4, every character
    // is in the alphabet, '=' appears only as the last one or two characters and
    // the unused bits before it are zero. No whitespace. Anything else (text a
    // player or a broken write could leave in the store) gives nullopt. O(n).
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

} // namespace sr
