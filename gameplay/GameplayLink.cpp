/*
 * Answers questions about the running drive by asking the registered controller first and falling
 * back to a search of the loaded scenes for the vehicle, chase camera and trigger handler. The
 * searches are depth-first walks that stop at the first match. Vehicle, car and chase camera
 * lookups are remembered in one process-wide cache tied to the current engine, because the HUD
 * asks for them every frame. Results are raw pointers that may go stale, so callers ask again or
 * keep a handle.
 */
#include "gameplay/GameplayLink.hpp"

#include <functional>

#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Time.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

namespace {

struct Cache {
    uint64_t engine = 0; // the engine whose objects and frames these are
    sr::Handle<sr::GameObject> vehicle;
    sr::Handle<sr::ChaseCamera> chase;
    sr::Handle<sr::GameObject> startCamera;
    // The spawned vehicle's car, read every frame by the HUD and the road
    // helpers: kept with the vehicle it was found on.
    sr::Handle<sr::CarController> car;
    // Only compared, never dereferenced, so it may outlive the vehicle it names.
    const sr::GameObject* carOf = nullptr;
    // Searches that found nothing are not repeated within a frame.
    int64_t vehicleMiss = -1;
    int64_t chaseMiss = -1;
};

Cache& C() {
    static Cache cache;
    // A new engine (the next game in this process) starts with an empty cache:
    // its frame numbers and handles mean nothing to the last one's.
    const sr::Engine* e = sr::Engine::Current();
    // Without an engine the serial is 0, which equals a fresh cache's value, so nothing is reset
    // on each call.
    const uint64_t serial = e ? e->serial() : 0;
    if (cache.engine != serial) {
        cache = Cache{};
        cache.engine = serial;
    }
    return cache;
}

// Visits every object under `o` until `fn` returns true.
bool Walk(sr::GameObject* o, const std::function<bool(sr::GameObject*)>& fn) {
    // An object being destroyed hides its whole subtree from the search, even children not yet
    // marked themselves.
    if (!o || o->IsDestroying()) return false;
    if (fn(o)) return true;
    for (const auto& child : o->children()) {
        if (Walk(child.get(), fn)) return true;
    }
    return false;
}

// The active scene goes first, so on a duplicate name or class its object wins over one in the
// persistent scene.
bool WalkScenes(const std::function<bool(sr::GameObject*)>& fn) {
    sr::Engine* e = sr::Engine::Current();
    if (!e) return false;
    for (const auto& r : e->ActiveScene().roots()) {
        if (Walk(r.get(), fn)) return true;
    }
    for (const auto& r : e->PersistentScene().roots()) {
        if (Walk(r.get(), fn)) return true;
    }
    return false;
}

// Finds a cached thing again when its handle went stale, once a frame at most.
template <class T, class Find>
T* Cached(sr::Handle<T>& handle, int64_t& missFrame, Find find) {
    if (T* t = handle.Get(); t && !t->IsDestroying()) return t;
    const int64_t frame = sr::Time::frameCount();
    // With no chase camera in frame 120, the first call searches and stores 120, later calls that
    // frame return null at once, and frame 121 searches again. Something created after the miss is
    // therefore found a frame late.
    if (missFrame == frame) return nullptr;
    handle.Reset(find());
    if (!handle) missFrame = frame;
    return handle.Get();
}

} // namespace

sr::Component* GameplayLink::FindComponentByClass(std::string_view className) {
    sr::Component* found = nullptr;
    WalkScenes([&](sr::GameObject* o) {
        for (const auto& c : o->components()) {
            if (c->IsDestroying()) continue;
            // Climbing the base classes lets a derived component match its base's name, which the
            // static_casts of this function's callers rely on.
            for (const sr::ClassInfo* cls = &c->GetClass(); cls; cls = cls->base) {
                if (cls->name == className) {
                    found = c.get();
                    return true;
                }
            }
        }
        return false;
    });
    return found;
}

sr::GameObject* GameplayLink::FindInTree(sr::GameObject* root, std::string_view name) {
    sr::GameObject* found = nullptr;
    // A null root is handled by Walk, so the answer is then null.
    Walk(root, [&](sr::GameObject* o) {
        if (o->name == name) found = o;
        return found != nullptr;
    });
    return found;
}

sr::GameObject* GameplayLink::FindAnywhere(std::string_view name) {
    sr::GameObject* found = nullptr;
    WalkScenes([&](sr::GameObject* o) {
        if (o->name == name) found = o;
        return found != nullptr;
    });
    return found;
}

GameplayController* GameplayLink::Controller() {
    GameplayController* gc = Toolbox::GameplayController();
    // A controller on its way out counts as none, which sends the callers to their fallbacks.
    return gc && !gc->IsDestroying() ? gc : nullptr;
}

sr::GameObject* GameplayLink::SpawnedVehicle() {
    // With a controller its answer is final, even null: before the car is spawned no tagged object
    // stands in for it.
    if (GameplayController* gc = Controller()) return gc->SpawnedVehicle().Get();
    return Cached(C().vehicle, C().vehicleMiss, []() -> sr::GameObject* {
        for (sr::GameObject* o : sr::GameObject::FindGameObjectsWithTag("Player")) {
            // The tag alone is not enough; an object without a car controller is passed over.
            if (o->GetComponent<sr::CarController>()) return o;
        }
        return nullptr;
    });
}

sr::CarController* GameplayLink::SpawnedCar() {
    sr::GameObject* v = SpawnedVehicle();
    if (!v) return nullptr;
    Cache& c = C();
    // The first live car of the vehicle stays its first until it goes.
    if (sr::CarController* car = c.car.Get(); car && c.carOf == v && !car->IsDestroying() && &car->gameObject() == v) {
        return car;
    }
    // Reached on the first call, after a change of vehicle or once the car is gone. A vehicle with
    // no car is looked up again on every call.
    sr::CarController* car = v->GetComponent<sr::CarController>();
    c.car.Reset(car);
    c.carOf = v;
    return car;
}

int GameplayLink::Lives() {
    GameplayController* gc = Controller();
    return gc ? gc->Lives() : kUnknown;
}

bool GameplayLink::LevelComplete() {
    GameplayController* gc = Controller();
    return gc && gc->LevelComplete();
}

sr::GameObject* GameplayLink::WindEffect() {
    GameplayController* gc = Controller();
    return gc ? gc->WindEffect.Get() : nullptr;
}

sr::ChaseCamera* GameplayLink::ChaseCam() {
    // Unlike the vehicle, an empty camera field on the controller still falls through to the scene
    // search.
    if (GameplayController* gc = Controller(); gc && gc->cameraController) return gc->cameraController.Get();
    return Cached(C().chase, C().chaseMiss, []() -> sr::ChaseCamera* {
        return static_cast<sr::ChaseCamera*>(FindComponentByClass("ChaseCamera"));
    });
}

sr::GameObject* GameplayLink::StartCinematicCamera() {
    if (GameplayController* gc = Controller()) return gc->StartCinematicCamera().Get();
    return C().startCamera.Get();
}

void GameplayLink::SetStartCinematicCamera(sr::GameObject* camera) {
    // Kept here as well, so the camera can be returned while no controller exists; with one, the
    // getter reads the controller's copy.
    C().startCamera.Reset(camera);
    if (GameplayController* gc = Controller()) gc->StartCinematicCamera(sr::Handle<sr::GameObject>(camera));
}

sr::GameObject* GameplayLink::TutorialCamera() {
    GameplayController* gc = Controller();
    return gc ? gc->TutorialCamera().Get() : nullptr;
}

sr::AudioSource* GameplayLink::Level3DAudioSource() {
    GameplayController* gc = Controller();
    return gc ? gc->Level3DAudioSource().Get() : nullptr;
}

VehicleTriggerHandler* GameplayLink::TriggerHandler() {
    if (sr::GameObject* v = SpawnedVehicle()) {
        if (auto* t = v->GetComponentInChildren<VehicleTriggerHandler>(true)) return t;
    }
    // Nothing is cached here and this walks every object, so callers should keep the result, as
    // the HUD does in a handle.
    return static_cast<VehicleTriggerHandler*>(FindComponentByClass("VehicleTriggerHandler"));
}
