/*
 * Turns bytes into padded Base64 text and back. Both directions treat three bytes as one 24-bit
 * number cut into four 6-bit values. They share one alphabet, since the decode table is built from
 * it at compile time. Decoding is strict: one bad quad discards the whole result.
 */
#include "platform/engine/Base64.hpp"

#include <array>

namespace sr {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;

// Character -> 6-bit value, kInvalid for everything outside the alphabet.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Zero is the value of 'A', so a table left zeroed would accept every foreign character.
    for (int8_t& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[uint8_t(kAlphabet[i])] = int8_t(i);
    return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

} // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes of "Man", 77 97 110, split into 19, 22, 5, 46 and come out as "TWFu".
        const uint32_t triple = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[triple >> 18 & 63];
        out += kAlphabet[triple >> 12 & 63];
        out += kAlphabet[triple >> 6 & 63];
        out += kAlphabet[triple & 63];
    }
    const size_t rest = bytes.size() - i;
    // A single leftover byte needs two characters, its last two bits padded with zeros: 77 gives
    // 19 and 16, "TQ==".
    if (rest == 1) {
        const uint32_t triple = uint32_t(bytes[i]) << 16;
        out += kAlphabet[triple >> 18 & 63];
        out += kAlphabet[triple >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t triple = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[triple >> 18 & 63];
        out += kAlphabet[triple >> 12 & 63];
        out += kAlphabet[triple >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    // In "AB=C" this counts one padding character, but the '=' then falls among the three
    // characters looked up and is refused.
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t chars = last ? 4 - padding : 4; // meaningful characters in this quad
        uint32_t quad = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Padding positions keep 0, so the shifts still line the quad up to 24 bits.
            int8_t v = 0;
            if (k < chars) {
                // The cast keeps characters above 127 from becoming negative indexes where char is
                // signed.
                v = kDecode[uint8_t(text[i + k])];
                if (v == kInvalid) return std::nullopt; // also catches '=' in the middle
            }
            quad = quad << 6 | uint32_t(v);
        }
        out.push_back(uint8_t(quad >> 16));
        if (chars >= 3) out.push_back(uint8_t(quad >> 8));
        if (chars == 4) out.push_back(uint8_t(quad));
        // Bits that no output byte uses must be zero, so each block has one text.
        if (chars == 2 && (quad & 0xFFFF) != 0) return std::nullopt;
        // "TWE=" decodes to "Ma"; "TWF=" would give the same two bytes but leaves 0x40 in the low
        // byte, so it is refused.
        if (chars == 3 && (quad & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

} // namespace sr
