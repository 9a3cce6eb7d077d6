/*
 * Finds classes by name, and their operations and ancestry by following base pointers upwards.
 * Each class's info is a static built on first request, and the registry holds only pointers to
 * such objects. Component and Asset are roots without a base, so their infos are built by hand
 * here, while Prefab goes through the macro.
 */
#include "platform/engine/ClassInfo.hpp"

#include <unordered_map>

#include "platform/engine/Asset.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/Log.hpp"

namespace sr {

std::string ArgToString(const Arg& arg) {
    struct V {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(int i) const { return "int " + std::to_string(i); }
        std::string operator()(float f) const { return "float " + std::to_string(f); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(Object* o) const { return o ? "an object" : "null"; }
    };
    return std::visit(V{}, arg);
}

const OpInfo* ClassInfo::FindOp(std::string_view opName) const {
    // Starts at the class itself, so an operation it declares hides one of the same name in a
    // base.
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->ops.find(opName);
        if (it != c->ops.end()) return &it->second;
    }
    return nullptr;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        // Compares addresses, not names, which works because each class hands out one static info.
        // A class counts as being itself.
        if (c == &other) return true;
    }
    return false;
}

void detail::ReportBadArg(const ClassInfo& cls, const std::string& op, const Arg& arg) {
    Log::Warning(cls.name + "." + op + ": cannot take " + ArgToString(arg));
}

namespace {
std::unordered_map<std::string, const ClassInfo*>& Registry() {
    static std::unordered_map<std::string, const ClassInfo*> map;
    return map;
}
} // namespace

// Only the address is kept, so the info must outlive the registry's use. Adding another class
// under the same name replaces the earlier one.
void ClassRegistry::Add(const ClassInfo& info) { Registry()[info.name] = &info; }

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto it = Registry().find(std::string(name));
    return it == Registry().end() ? nullptr : it->second;
}

const ClassInfo& Component::StaticClass() {
    // The null base ends the upward walks, and with no factory set the class cannot be created by
    // name.
    static const ClassInfo info = [] {
        ClassInfo i;
        i.name = "Component";
        return i;
    }();
    return info;
}

const ClassInfo& Asset::StaticClass() {
    static const ClassInfo info = [] {
        ClassInfo i;
        i.name = "Asset";
        return i;
    }();
    return info;
}

SR_DEFINE_CLASS(Prefab)

} // namespace sr
