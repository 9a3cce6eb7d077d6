// Typed preferences on top of PlayerPrefs: bools and arrays of bools and int32s,
// in the byte layouts the player's existing progress files already use, so the
// encodings below must never change. Owns no state. Called by the progress
// record's DB component (load and save steps); not a general serialiser.
//
// Encodings:
//  - bool: the int 1 or 0. Reads true only for a stored 1.
//  - bool array: string, Base64 of [2][count int32 LE][bits, 8 per byte, element i
//    in byte 5 + i/8 at bit i%8, least significant first, unused high bits 0].
//  - int array: string, Base64 of [1][each element int32 LE].
// Byte 0 is the array-type tag: 0 Float, 1 Int32, 2 Bool, 3 String, 4 Vector2,
// 5 Vector3, 6 Quaternion, 7 Color.
//
// Bad data never throws: a missing key reads as an empty array without a word; a
// damaged one (text that is not Base64, a block too short for its header or for the
// count it claims, a length that is not whole elements) logs the error
// "Corrupt preference file for <key>" and reads as empty; a block with another tag
// logs "<key> is not a boolean array" or "<key> is not a <tag name> array" and reads
// as empty. The game goes on with the empty array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sr {

class PlayerPrefsX {
public:
    static void SetBool(const std::string& key, bool value);
    // True when the stored int is 1; `defaultValue` only when the key is missing.
    static bool GetBool(const std::string& key, bool defaultValue = false);

    static void SetBoolArray(const std::string& key, const std::vector<bool>& values);
    static std::vector<bool> GetBoolArray(const std::string& key);

    static void SetIntArray(const std::string& key, const std::vector<int32_t>& values);
    static std::vector<int32_t> GetIntArray(const std::string& key);

    // "Float", "Int32", ... for the tags above; the number for any other tag.
    static std::string TagName(int tag);
};

} // namespace sr
