#include "menus/ShowroomModel.hpp"

#include <memory>

#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"

SR_DEFINE_CLASS(ShowroomModel)

namespace {

// The parts of a template that only drive or show effects.
bool Skipped(const std::string& name) {
    return name == "Colliders" || name == "NosFlames" || name == "SpeedText" || name == "FlipModels";
}

// A copy of `node` with its transform, its mesh renderers and its children's
// copies only.
nlohmann::json LookOnly(const nlohmann::json& node) {
    nlohmann::json out = nlohmann::json::object();
    for (const char* key : {"name", "position", "rotation", "scale", "active"}) {
        if (node.contains(key)) out[key] = node[key];
    }
    nlohmann::json components = nlohmann::json::array();
    if (node.contains("components") && node["components"].is_array()) {
        for (const auto& c : node["components"]) {
            if (c.is_object() && c.value("type", std::string()) == "MeshRenderer") components.push_back(c);
        }
    }
    out["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    if (node.contains("children") && node["children"].is_array()) {
        for (const auto& child : node["children"]) {
            if (child.is_object() && !Skipped(child.value("name", std::string()))) children.push_back(LookOnly(child));
        }
    }
    out["children"] = children;
    return out;
}

} // namespace

void ShowroomModel::Reflect(sr::Reflector& r) { r("vehicle", vehicle); }

void ShowroomModel::Awake() {
    auto json = sr::Resources::ReadJson(vehicle + ".json");
    if (!json || !json->is_object()) {
        sr::Log::Warning("ShowroomModel: no vehicle template at " + vehicle);
        return;
    }
    auto prefab = std::make_shared<sr::Prefab>();
    prefab->root = LookOnly(*json);
    prefab->root["name"] = "Model";
    prefab->path = vehicle + " (showroom)";
    sr::Instantiate(prefab, &transform());
}
