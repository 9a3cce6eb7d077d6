#include "menus/ShowroomModel.hpp"

#include <memory>

#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/vehicle/VehicleLooks.hpp"

SR_DEFINE_CLASS(ShowroomModel)

namespace {

// The parts of a template that only drive or show effects.
bool Skipped(const std::string& name) {
    return name == "Colliders" || name == "NosFlames" || name == "SpeedText" || name == "FlipModels";
}

// How far a wheel hangs below its mount at rest: the spring's rest length less
// the sag under the car's weight (about a tenth of it for the five cars).
float RestDrop(const nlohmann::json& wheelCollider) {
    const auto rest = wheelCollider.find("suspensionDistance");
    const float length = rest != wheelCollider.end() && rest->is_number() ? rest->get<float>() : 0.3f;
    return length * 0.9f;
}

// A copy of `node` with its transform, its mesh renderers and its children's
// copies only. The model of a wheel moves down to where the wheel stands.
nlohmann::json LookOnly(const nlohmann::json& node) {
    nlohmann::json out = nlohmann::json::object();
    for (const char* key : {"name", "position", "rotation", "scale", "active"}) {
        if (node.contains(key)) out[key] = node[key];
    }
    nlohmann::json components = nlohmann::json::array();
    float drop = 0.f;
    if (node.contains("components") && node["components"].is_array()) {
        for (const auto& c : node["components"]) {
            if (!c.is_object()) continue;
            const std::string type = c.value("type", std::string());
            if (type == "MeshRenderer") components.push_back(c);
            if (type == "WheelCollider") drop = RestDrop(c);
        }
    }
    out["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    if (node.contains("children") && node["children"].is_array()) {
        for (const auto& child : node["children"]) {
            if (!child.is_object() || Skipped(child.value("name", std::string()))) continue;
            nlohmann::json look = LookOnly(child);
            if (drop > 0.f) {
                nlohmann::json at = look.value("position", nlohmann::json::array({0.f, 0.f, 0.f}));
                if (at.is_array() && at.size() == 3 && at[1].is_number()) {
                    at[1] = at[1].get<float>() - drop;
                    look["position"] = at;
                }
            }
            children.push_back(std::move(look));
        }
    }
    out["children"] = children;
    return out;
}

} // namespace

void ShowroomModel::Reflect(sr::Reflector& r) { r("vehicle", vehicle); }

std::shared_ptr<sr::Prefab> ShowroomModel::LookPrefab(const std::string& vehicle) {
    auto json = sr::Resources::ReadJson(vehicle + ".json");
    if (!json || !json->is_object()) {
        sr::Log::Warning("ShowroomModel: no vehicle template at " + vehicle);
        return nullptr;
    }
    auto prefab = std::make_shared<sr::Prefab>();
    prefab->root = LookOnly(*json);
    prefab->root["name"] = "Model";
    prefab->path = vehicle + " (showroom)";
    return prefab;
}

sr::GameObject* ShowroomModel::Build(const std::string& vehicle, sr::Transform* parent) {
    auto prefab = LookPrefab(vehicle);
    if (!prefab) return nullptr;
    sr::GameObject* model = sr::Instantiate(prefab, parent);
    if (!model) return nullptr;
    sr::VehicleLooks::ShareMaterials(*model, sr::VehicleLooks::SwitchedParts());
    if (sr::GameObject* body = model->FindChild("Model")) {
        sr::VehicleLooks::MergeStaticParts(*body, sr::VehicleLooks::SwitchedParts());
    }
    return model;
}

void ShowroomModel::Awake() { Build(vehicle, &transform()); }
