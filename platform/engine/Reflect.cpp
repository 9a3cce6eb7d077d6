/*
 * Turns JSON values into numbers, vectors and colours, and path strings into objects. A value of
 * the wrong kind goes through Bad to LoadContext::Error, which counts and logs it, and the reader
 * returns false so that loading goes on with the next field. Paths are resolved against the
 * objects listed in the context, so Resolve is of use only once the tree is built.
 */
#include "platform/engine/Reflect.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Log.hpp"

namespace sr {

void LoadContext::Error(const std::string& where, const std::string& what) {
    ++errors;
    Log::Warning(file + ": " + where + ": " + what);
}

GameObject* LoadContext::Resolve(const std::string& path) const {
    if (path.empty() || path == ".") return prefabRoot ? prefabRoot : (roots.empty() ? nullptr : roots.front());
    if (prefabRoot) {
        if (GameObject* o = prefabRoot->FindChild(path)) return o;
    }
    // "Root/Child" from one of the file's roots.
    const size_t slash = path.find('/');
    // For "Canvas/Panel/Button" this is "Canvas", and the matching root is searched for
    // "Panel/Button". Without a slash the whole path is the root's name.
    const std::string first = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r;
        // A miss moves on to the next root, since several roots may share a name.
        if (GameObject* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

void Reflector::Bad(std::string_view field, const char* expected) {
    ctx_.Error(Where(), "field '" + std::string(field) + "' should be " + expected);
}

bool Reflector::ReadNumber(const nlohmann::json& j, double& out, std::string_view field) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_boolean()) {
        out = j.get<bool>() ? 1.0 : 0.0;
        return true;
    }
    Bad(field, "a number");
    return false;
}

bool Reflector::ReadVec(const nlohmann::json& j, float* out, int n, std::string_view field) {
    if (j.is_string() && n == 4) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            // strtoul stops at the first character that is not a hex digit, so "#12G456" ends
            // early and is reported.
            if (end && *end == '\0') {
                const bool alpha = s.size() == 9;
                // "#FF800040" shifts down to FF8000, giving red 1, green 128/255 and blue 0; the
                // low byte 40 gives alpha 64/255.
                const unsigned long rgb = alpha ? v >> 8 : v;
                out[0] = float((rgb >> 16) & 0xff) / 255.f;
                out[1] = float((rgb >> 8) & 0xff) / 255.f;
                out[2] = float(rgb & 0xff) / 255.f;
                out[3] = alpha ? float(v & 0xff) / 255.f : 1.f;
                return true;
            }
        }
        Bad(field, "a colour \"#RRGGBB\"");
        return false;
    }
    if (!j.is_array() || int(j.size()) < (n == 4 ? 3 : n) || int(j.size()) > n) {
        Bad(field, n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w] or [r, g, b(, a)]");
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<float>())) {
            Bad(field, "finite numbers");
            return false;
        }
        out[i] = j[i].get<float>();
    }
    // Three numbers for a four-part field leave the last part, alpha or w, at 1.
    if (n == 4 && j.size() == 3) out[3] = 1.f;
    return true;
}

bool Reflector::Visited(const nlohmann::json* value) const {
    // visitedCount_ counts both stores, so the cap limits the search to the filled part of the
    // inline array.
    const size_t inlined = std::min(visitedCount_, kInlineVisits);
    if (std::find(visitedInline_, visitedInline_ + inlined, value) != visitedInline_ + inlined) return true;
    return std::find(visitedMore_.begin(), visitedMore_.end(), value) != visitedMore_.end();
}

void Reflector::ReportUnknownFields(std::initializer_list<std::string_view> ignore) {
    if (!fields_.is_object()) return;
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        // Compares addresses, not keys: operator() remembered where each value sits in this same
        // JSON object, which must therefore stay unchanged while it is read.
        if (Visited(&*it)) continue;
        if (std::find(ignore.begin(), ignore.end(), std::string_view(it.key())) != ignore.end()) continue;
        ctx_.Error(Where(), "unknown field '" + it.key() + "'");
    }
}

} // namespace sr
