// ShowroomModel: a vehicle as it stands on the garage stage: the look of its
// driving template ("Prefabs/Vehicles/Vehicle_N": body, wheels, lights) built
// as this object's child, without the physics, the triggers and the effects,
// so a menu shows the very car the level will spawn.
// Not for driving: the gameplay scene spawns the template itself.
#pragma once

#include <string>

#include "platform/engine/Component.hpp"

class ShowroomModel : public sr::Component {
    SR_CLASS(ShowroomModel, sr::Component)
public:
    std::string vehicle; // the template's resource path

    void Awake() override;
    void Reflect(sr::Reflector& r) override;
};
