// VehicleSpawner: puts a car on a course for a test drive (the test track
// scene, tools, benchmarks): at Start it finds the spawn point object by name,
// creates the vehicle there, points the chase camera at it, and optionally
// gives it the keyboard or the autopilot. The gameplay scene does not use it:
// the game's own level set-up spawns its vehicle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {

class CarController;
class ChaseCamera;

class VehicleSpawner : public Component {
    SR_CLASS(VehicleSpawner, Component)
public:
    std::shared_ptr<Prefab> vehicle;
    std::string spawnPoint = "CarSpawnLevel";
    Handle<ChaseCamera> chaseCamera;
    bool keyboard = true;
    bool autopilot = false;
    // Classes the car also gets, by name (the game's own drive effects, for
    // a screenshot that should look like a drive); an unknown name logs a line.
    std::vector<std::string> carComponents;

    // The car made at Start (null before, or when it could not be made).
    CarController* car() const { return car_.Get(); }
    // Makes the car now (Start does this once).
    CarController* Spawn();

    void Reflect(Reflector& r) override;
    void Start() override;

private:
    Handle<CarController> car_;
};

} // namespace sr
