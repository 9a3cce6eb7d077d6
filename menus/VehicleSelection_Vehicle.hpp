// VehicleSelection_Vehicle: the garage's record of one vehicle: the name shown,
// the price in coins and the fills of its three attribute bars (0 to 1). One
// data file per vehicle under "ScriptableObj/Vehicles/", in vehicle index order.
// Not for how the vehicle drives: that is its template under "Prefabs/Vehicles/".
#pragma once

#include <string>

#include "platform/engine/Asset.hpp"

class VehicleSelection_Vehicle : public sr::Asset {
    SR_CLASS(VehicleSelection_Vehicle, sr::Asset)
public:
    std::string name;
    int cost = 100;
    float speed = 1.f;
    float accel = 1.f;
    float brake = 1.f;

    // File fields: "name", "cost", "speed", "accel", "brake".
    void Reflect(sr::Reflector& r) override;
};
