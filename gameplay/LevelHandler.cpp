/*
 * Finds the level's points by name, then passes its record, the chosen vehicle and the finish
 * camera to the gameplay controller. Start does this with the course's own car spawn; spawnCar
 * does the whole hand-over again with the point the start animation picks. Both paths go through
 * vehicleSpawnPoint, which must be set before LevelStartHandling because SpawnVehicle reads it
 * there.
 */
#include "gameplay/LevelHandler.hpp"

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/LevelsManager.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"

SR_DEFINE_CLASS(LevelHandler)

namespace {

constexpr const char* kVehicleFolder = "Prefabs/Vehicles/";

// Where the finish camera films the car from: beside and above the finish
// line, a little past it, looking back at the line.
constexpr sr::Vec3 kEndCameraOffset{14.f, 7.f, 10.f};

// The first object of that name at or below `root` (shown or hidden).
sr::GameObject* FindBelow(sr::GameObject& root, const std::string& name) {
    // Depth first: a child's whole subtree is searched before its next sibling. When two objects
    // share a name, the first in that order wins, even if the other sits higher in the tree.
    for (const auto& child : root.children()) {
        if (child->name == name) return child.get();
        if (sr::GameObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

} // namespace

void LevelHandler::Reflect(sr::Reflector& r) {
    r("vehicleSpawnPoint", vehicleSpawnPoint);
    r("NewCarPosition", NewCarPosition);
    r("endCamera", endCamera);
    r("audienceAudioSource", audienceAudioSource);
    r("tutorialCam", tutorialCam);
    r("CarSpawnLevel", CarSpawnLevel);
}

void LevelHandler::Describe(sr::ClassBuilder<LevelHandler>& c) {
    c.Op("LevelStartHandling", &LevelHandler::LevelStartHandling);
    c.Op("FetchCurrentLevelData", &LevelHandler::FetchCurrentLevelData);
    c.Op("SpawnVehicle", &LevelHandler::SpawnVehicle);
    c.Op("spawnCar", &LevelHandler::spawnCar);
    c.Op("GetLevelCameraRigs", &LevelHandler::GetLevelCameraRigs);
    c.Op("Level2_CutSceneCompleted", &LevelHandler::Level2_CutSceneCompleted);
}

void LevelHandler::Awake() {
    if (!instance) instance = this;
}

void LevelHandler::Start() {
    // Must come first: the next line copies CarSpawnLevel, which this may have just found.
    FindCoursePoints();
    vehicleSpawnPoint = CarSpawnLevel;
    LevelStartHandling();
}

void LevelHandler::FindCoursePoints() {
    sr::GameObject& level = gameObject();
    if (!CarSpawnLevel) CarSpawnLevel = FindBelow(level, "CarSpawnLevel");
    if (!NewCarPosition) NewCarPosition = FindBelow(level, "NewCarPosition");
    // Only a camera found by name is moved to the finish; one already set keeps its own placing.
    // With no "Finish" in the template the found camera stays where it stands.
    if (!endCamera) {
        endCamera = FindBelow(level, "EndCamera");
        sr::GameObject* finish = FindBelow(level, "Finish");
        if (endCamera && finish) {
            const sr::Transform& f = finish->transform();
            // Sideways and forward follow the finish's own facing, but the height is along world
            // up. A finish at the origin with no rotation puts the camera at (14, 7, 10), looking
            // at (0, 1, 0).
            const sr::Vec3 at = f.position() + f.right() * kEndCameraOffset.x + sr::kUp * kEndCameraOffset.y +
                                f.forward() * kEndCameraOffset.z;
            endCamera->transform().SetPosition(at);
            endCamera->transform().LookAt(f.position() + sr::kUp);
        }
    }
}

void LevelHandler::LevelStartHandling() {
    FetchCurrentLevelData();
    SpawnVehicle();
    if (GameplayController* gc = Toolbox::GameplayController()) gc->LevelEndCamera(endCamera);
}

void LevelHandler::FetchCurrentLevelData() {
    GameplayController* gc = Toolbox::GameplayController();
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    int level = 0;
    switch (p.lastSelectedGameMode) {
    case 0: level = p.lastSelectedLevel_Mode1; break;
    case 1: level = p.lastSelectedLevel_Mode2; break;
    case 2: level = p.lastSelectedLevel_Mode3; break;
    default: return; // no record for an unknown mode
    }
    const std::string folder = LevelsManager::LevelFolder(p.lastSelectedGameMode);
    std::vector<std::shared_ptr<Level>> own;
    LevelsManager* manager = LevelsManager::instance.Get();
    // Neither branch copies the list into `levels`: it refers to the manager's cached records or
    // to `own`, which is declared outside the expression so that it outlives the reference.
    const auto& levels = manager ? manager->Records(folder) : (own = LevelsManager::LoadLevels(folder));
    if (level < 0 || level >= int(levels.size())) return; // LevelsManager reports it
    if (gc) gc->SelecetdLevelData(levels[size_t(level)]);
}

void LevelHandler::SpawnVehicle() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    const int index = Toolbox::DB()->Prefs().lastSelectedVehicle;
    // The index-th vehicle that loads, in file order, as the whole folder would
    // list them; the ones after it are not read for nothing.
    std::shared_ptr<sr::Prefab> vehicle;
    int loaded = 0;
    for (const std::string& path : sr::Resources::List(kVehicleFolder)) {
        auto prefab = sr::Resources::Load<sr::Prefab>(path);
        if (!prefab) continue;
        // A file that fails to load takes no number. With index 1 and files A (fails), B and C, B
        // counts as 0 and C is chosen. A negative index matches nothing and ends in the warning
        // below.
        if (loaded++ == index) {
            vehicle = std::move(prefab);
            break;
        }
    }
    if (!vehicle) {
        sr::Log::Warning("LevelHandler: no vehicle " + std::to_string(index) + " in " + kVehicleFolder);
        return;
    }
    if (!vehicleSpawnPoint) {
        sr::Log::Warning("LevelHandler: the level " + gameObject().name + " has no vehicle spawn point");
        return;
    }
    // SpawnVehicle takes no arguments, so the prefab and the point go to the controller first.
    // Both were checked above, so it never gets one without the other.
    gc->SelectedVehicle(vehicle);
    gc->VehicleSpawnPoint(vehicleSpawnPoint);
    gc->SpawnVehicle();
}

void LevelHandler::spawnCar() {
    auto* show = gameObject().GetComponentInChildren<StartAnimationHandler>(true);
    if (!show) {
        sr::Log::Warning("LevelHandler: spawnCar without a start animation on " + gameObject().name);
        return;
    }
    sr::GameObject* point = show->GetSpawnPoint();
    if (!point) {
        const int stored = Toolbox::DB()->Prefs().lastLevelStartAnimation;
        // Stored values 0 to 2 are used as they are and larger ones fall back to entry 1, so 5
        // gives 1. A negative value turns into a huge size_t and fails the bounds check on the
        // next line.
        const size_t entry = size_t(stored > 2 ? 1 : stored);
        if (entry < show->spawnPoint.size()) point = show->spawnPoint[entry].Get();
    }
    if (!point) {
        sr::Log::Warning("LevelHandler: the start animation of " + gameObject().name + " has no spawn point");
        return;
    }
    vehicleSpawnPoint = point;
    LevelStartHandling();
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    if (audienceAudioSource) gc->Level3DAudioSource(audienceAudioSource);
    if (tutorialCam) gc->TutorialCamera(tutorialCam);
}

sr::Routine LevelHandler::Level2_CutSceneCompleted() {
    co_await sr::WaitForSeconds{6.f};
    if (HUDListner* hud = Toolbox::HUDListner()) hud->OnPress_Gas();
    co_await sr::WaitForSeconds{2.f};
    // The HUD is looked up again after the wait, since a pointer kept from before it could outlive
    // its object.
    if (HUDListner* hud = Toolbox::HUDListner()) hud->OnRelease_Gas();
}
