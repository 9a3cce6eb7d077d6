// ShowroomModel: a vehicle as it stands on the garage stage: the look of its
// driving template ("Prefabs/Vehicles/Vehicle_N": body, wheels, lights) built
// as this object's child, without the physics, the triggers and the effects,
// so a menu shows the very car the level will spawn.
// Not for driving: the gameplay scene spawns the template itself.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.hpp"

namespace sr {
class Prefab;
}

class ShowroomModel : public sr::Component {
    SR_CLASS(ShowroomModel, sr::Component)
public:
    std::string vehicle; // the template's resource path

    // The look of the template at `vehicle` as a prefab of its own (root
    // "Model"): body, wheels sitting where the suspension holds them at rest,
    // lights; no physics or effects. Null (and one log line) without a template.
    static std::shared_ptr<sr::Prefab> LookPrefab(const std::string& vehicle);
    // Builds that look under `parent`, its like parts sharing materials and
    // its body merged into few meshes (as the driving car does). Null without a template.
    static sr::GameObject* Build(const std::string& vehicle, sr::Transform* parent);

    void Awake() override;
    void Reflect(sr::Reflector& r) override;
};
