/*
 * Packs bool and int32 arrays into tagged byte blocks and keeps them as Base64 text in
 * PlayerPrefs, while a single bool goes in as an int. The array getters fetch their bytes through
 * StoredBlock and check length and tag before indexing into them. No getter writes to the store,
 * so a damaged value stays there until it is set again.
 */
#include "platform/engine/PlayerPrefsX.hpp"

#include "platform/engine/Base64.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"

#include <iterator>
#include <optional>

namespace sr {
namespace {

constexpr uint8_t kIntArrayTag = 1;
constexpr uint8_t kBoolArrayTag = 2;
constexpr size_t kBoolHeaderSize = 5; // tag + int32 count

void PutInt32(std::vector<uint8_t>& block, int32_t value) {
    // Shifting an unsigned copy gives the same bytes on any machine: 300 becomes 2C 01 00 00, and
    // -1 becomes four FF bytes.
    const uint32_t bits = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) block.push_back(uint8_t(bits >> shift));
}

// Starts from the highest byte, so each shift makes room for the next lower one. Nothing is
// bounds-checked here: the caller must know that four bytes exist from `at` on.
int32_t ReadInt32(const std::vector<uint8_t>& block, size_t at) {
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | block[at + size_t(i)];
    return int32_t(bits);
}

void Corrupt(const std::string& key) { Log::Error("Corrupt preference file for " + key); }

// The block under `key`, or nullopt when the key is missing or the text is not
// Base64 (logged as corrupt).
std::optional<std::vector<uint8_t>> StoredBlock(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    std::optional<std::vector<uint8_t>> block = Base64::Decode(PlayerPrefs::GetString(key));
    if (!block) Corrupt(key);
    return block;
}

} // namespace

void PlayerPrefsX::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

bool PlayerPrefsX::GetBool(const std::string& key, bool defaultValue) {
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) == 1 : defaultValue;
}

void PlayerPrefsX::SetBoolArray(const std::string& key, const std::vector<bool>& values) {
    std::vector<uint8_t> block;
    block.reserve(kBoolHeaderSize + (values.size() + 7) / 8);
    block.push_back(kBoolArrayTag);
    PutInt32(block, int32_t(values.size()));
    // The zero fill lets the loop only set bits. Ten values take 5 + 2 = 7 bytes, and element 9
    // lands in byte 6 under mask 2.
    block.resize(kBoolHeaderSize + (values.size() + 7) / 8, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i]) block[kBoolHeaderSize + i / 8] |= uint8_t(1u << (i % 8));
    }
    PlayerPrefs::SetString(key, Base64::Encode(block));
}

std::vector<bool> PlayerPrefsX::GetBoolArray(const std::string& key) {
    const std::optional<std::vector<uint8_t>> block = StoredBlock(key);
    if (!block) return {};
    if (block->size() < kBoolHeaderSize) {
        Corrupt(key);
        return {};
    }
    if ((*block)[0] != kBoolArrayTag) {
        Log::Error(key + " is not a boolean array");
        return {};
    }
    // A count the bytes cannot hold (or a negative one) means the block was cut
    // short or overwritten: reading on would invent levels the player never had.
    const int32_t count = ReadInt32(*block, 1);
    // The sign is tested first, since a negative count would become a huge size_t. A 7-byte block
    // has 2 bytes of bits, so a count of 16 passes and 17 fails.
    if (count < 0 || (size_t(count) + 7) / 8 > block->size() - kBoolHeaderSize) {
        Corrupt(key);
        return {};
    }
    std::vector<bool> values(size_t(count), false);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = ((*block)[kBoolHeaderSize + i / 8] >> (i % 8) & 1) != 0;
    }
    return values;
}

void PlayerPrefsX::SetIntArray(const std::string& key, const std::vector<int32_t>& values) {
    std::vector<uint8_t> block;
    block.reserve(1 + 4 * values.size());
    block.push_back(kIntArrayTag);
    for (int32_t v : values) PutInt32(block, v);
    PlayerPrefs::SetString(key, Base64::Encode(block));
}

std::vector<int32_t> PlayerPrefsX::GetIntArray(const std::string& key) {
    const std::optional<std::vector<uint8_t>> block = StoredBlock(key);
    if (!block) return {};
    // Empty is tested first because size() - 1 would wrap. A lone tag byte is a valid empty array,
    // 9 bytes hold two elements, and 6 bytes are refused.
    if (block->empty() || (block->size() - 1) % 4 != 0) {
        Corrupt(key);
        return {};
    }
    if ((*block)[0] != kIntArrayTag) {
        Log::Error(key + " is not a " + TagName((*block)[0]) + " array");
        return {};
    }
    std::vector<int32_t> values((block->size() - 1) / 4, 0);
    for (size_t i = 0; i < values.size(); ++i) values[i] = ReadInt32(*block, 1 + 4 * i);
    return values;
}

std::string PlayerPrefsX::TagName(int tag) {
    static const char* kNames[] = {"Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color"};
    if (tag >= 0 && tag < int(std::size(kNames))) return kNames[tag];
    return std::to_string(tag);
}

} // namespace sr
