// What the gameplay-core tests share: the real game booted headless straight
// into the gameplay scene (scene 2, as `--scene 2` opens it), with the level's
// template replaced by a small test level whose places are known:
//   CarSpawnLevel  (0, 0.3, 0)        the car starts here, facing +Z
//   NewCarPosition (0, 0.3, 5), yaw 10  the respawn point without a checkpoint
//   Checkpoint_0   (0, 1, 60),  yaw 30  a checkpoint gate across the road
//   Finish         (0, 1, 150)          the finish gate
//   FailZone       30 m under the road  the fall
// on a flat 40 x 400 m floor. The HUD, cameras and countdown are the scene's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/LevelsManager.hpp"
#include "gameplay/VehicleTriggerHandler.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"
#include "tests/harness/TestGame.hpp"

namespace coretest {

struct DriveOptions {
    int mode = 0;
    int level = 0;
    int vehicle = 0;
    bool panel = false; // open on the vehicle panel
    bool testLevel = true; // false: the mode's own level template
    bool offline = false;
    std::vector<std::pair<std::string, std::string>> launch{}; // more LaunchOptions
};

inline std::shared_ptr<sr::Prefab> TestLevel() {
    auto prefab = std::make_shared<sr::Prefab>();
    prefab->path = "Tests/TestLevel";
    prefab->root = nlohmann::json::parse(R"({
      "name": "TestLevel",
      "components": [{"type": "LevelHandler"}],
      "children": [
        {"name": "Floor", "position": [0, -0.5, 150], "components": [{"type": "BoxCollider", "size": [40, 1, 400]}]},
        {"name": "CarSpawnLevel", "position": [0, 0.3, 0]},
        {"name": "NewCarPosition", "position": [0, 0.3, 5], "rotation": [0, 10, 0]},
        {"name": "Checkpoints", "children": [
          {"name": "Checkpoint_0", "tag": "Checkpoint", "position": [0, 1, 60], "rotation": [0, 30, 0],
           "components": [{"type": "BoxCollider", "isTrigger": true, "size": [40, 4, 2]}]}]},
        {"name": "Finish", "tag": "LevelComplete", "position": [0, 1, 150],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [40, 4, 2]}]},
        {"name": "FailZone", "tag": "LevelFail", "position": [0, -30, 150],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [400, 2, 800]}]},
        {"name": "EndCamera", "active": false, "components": [{"type": "Camera", "depth": 10}]}
      ]})");
    return prefab;
}

class Drive {
public:
    explicit Drive(DriveOptions o = {}) : game_(Options(o)) {
        Prefs_Data& p = prefs();
        p.lastSelectedGameMode = o.mode;
        p.lastSelectedLevel_Mode1 = p.lastSelectedLevel_Mode2 = p.lastSelectedLevel_Mode3 = o.level;
        p.lastSelectedVehicle = o.vehicle;
        if (o.testLevel) {
            auto* lm = sr::GameObject::Find("LevelsManager")->GetComponent<LevelsManager>();
            for (auto* templates : {&lm->LevelMode1, &lm->LevelMode2, &lm->LevelMode3}) {
                (*templates)[size_t(o.level % 10)] = TestLevel();
            }
        }
        game_.RunFrames(2);
    }
    ~Drive() {
        sr::Time::SetTimeScale(1.f);
        Constantss::ModeNo = 0;
        HUDListner::gasInput = HUDListner::brakeInput = HUDListner::handbrakeInput = 0.f;
        HUDListner::steerInput = HUDListner::nosInput = 0.f;
        sr::CarController::sharedInput = sr::CarInput{};
    }

    sr::test::TestGame& game() { return game_; }
    Prefs_Data& prefs() { return Toolbox::DB()->Prefs(); }
    GameplayController& gc() { return *Toolbox::GameplayController(); }
    HUDListner* hud() { return Toolbox::HUDListner(); }
    sr::GameObject* car() { return gc().SpawnedVehicle().Get(); }
    sr::Rigidbody* body() { return gc().SpawnedBody(); }
    VehicleTriggerHandler* handler() { return car() ? car()->GetComponent<VehicleTriggerHandler>() : nullptr; }
    // An object of the test level (or the course) by name.
    sr::GameObject* Place(const std::string& name) {
        sr::GameObject* level = &LevelsManager::instance->transform().GetChild(0)->gameObject();
        return level->FindChild(name);
    }

    // Puts the car at rest on `at` and lets the physics see it there.
    void Teleport(const sr::Vec3& at, int frames = 3) {
        body()->SetVelocity(sr::Vec3(0.f));
        body()->SetAngularVelocity(sr::Vec3(0.f));
        car()->transform().SetPosition(at);
        game_.RunFrames(frames);
    }
    void TeleportTo(const std::string& place) { Teleport(Place(place)->transform().position()); }

    void Seconds(double s) { game_.RunSeconds(s); }

    // Whether the flow manager was asked for "UI/<name>": it is shown, or its
    // resource does not exist yet and the creator said so.
    bool ScreenAsked(const std::string& name) const {
        return sr::GameObject::Find(name) != nullptr ||
               sr::Log::Contains("missing resource \"UI/" + name + "\"");
    }
    static int OneShots(const std::string& clip) {
        return sr::AudioSystem::Get().CountRecords(sr::AudioRecordKind::OneShot, clip);
    }

private:
    static sr::test::TestGameOptions Options(const DriveOptions& o) {
        Constants::isCarPanelActive = o.panel;
        Constantss::ModeNo = 0;
        sr::Time::SetTimeScale(1.f);
        sr::test::TestGameOptions t;
        t.scene = "2";
        t.launch = {{"ads-speed", "1000"}};
        t.launch.insert(t.launch.end(), o.launch.begin(), o.launch.end());
        t.offline = o.offline;
        return t;
    }
    sr::test::TestGame game_;
};

} // namespace coretest
