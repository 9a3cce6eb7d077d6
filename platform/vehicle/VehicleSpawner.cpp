/*
 * Creates a car from a prefab at a named object and equips it for driving. Spawn checks the
 * prefab, the spawn point and the CarController in turn, logging a warning and returning null at
 * the first that is missing. Only then does it store the handle, add the optional components and
 * aim the camera.
 */
#include "platform/vehicle/VehicleSpawner.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"
#include "platform/vehicle/KeyboardCarInput.hpp"

namespace sr {

SR_DEFINE_CLASS(VehicleSpawner)

void VehicleSpawner::Reflect(Reflector& r) {
    r("vehicle", vehicle);
    r("spawnPoint", spawnPoint);
    r("chaseCamera", chaseCamera);
    r("keyboard", keyboard);
    r("autopilot", autopilot);
    r("carComponents", carComponents);
}

void VehicleSpawner::Start() {
    // A car already made by an earlier call to Spawn is kept rather than doubled.
    if (!car_) Spawn();
}

// Each successful call makes another car; car_ then refers to the newest, and the earlier one is
// left in the scene.
CarController* VehicleSpawner::Spawn() {
    if (!vehicle) {
        Log::Warning("VehicleSpawner on '" + gameObject().name + "': no vehicle prefab");
        return nullptr;
    }
    GameObject* point = GameObject::Find(spawnPoint);
    if (!point) {
        Log::Warning("VehicleSpawner on '" + gameObject().name + "': no spawn point '" + spawnPoint + "'");
        return nullptr;
    }
    GameObject* obj = Instantiate(vehicle, point->transform().position(), point->transform().rotation());
    CarController* c = obj ? obj->GetComponent<CarController>() : nullptr;
    if (!c) {
        Log::Warning("VehicleSpawner: '" + vehicle->path + "' has no CarController");
        return nullptr;
    }
    car_ = Handle<CarController>(c);
    // Only the camera is passed on. The component's own car handle stays empty, so it writes
    // CarController::sharedInput.
    if (keyboard) obj->AddComponent<KeyboardCarInput>()->chaseCamera = chaseCamera;
    if (autopilot) obj->AddComponent<Autopilot>();
    for (const std::string& name : carComponents) {
        const ClassInfo* cls = ClassRegistry::Find(name);
        if (cls) obj->AddComponent(*cls); // says so itself when it is no component
        else Log::Warning("VehicleSpawner: no component class '" + name + "' for the car");
    }
    if (ChaseCamera* cam = chaseCamera.Get()) cam->SetTarget(c);
    return c;
}

} // namespace sr
