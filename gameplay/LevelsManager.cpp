/*
 * Places the template for the stored mode and level, applies that level's record, then counts the
 * placed coins so the drive's screens can be prepared. Start runs these steps in that order
 * through LevelStartHandling. The record list is cached by folder and shared with LevelHandler,
 * which reaches it through instance.
 */
#include "gameplay/LevelsManager.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"

SR_DEFINE_CLASS(LevelsManager)

namespace {

// Free mode (a menu choice) plays without level scenery. Its menu does not
// exist yet, so no drive is ever in free mode.
bool FreeMode() { return false; }

} // namespace

void LevelsManager::Reflect(sr::Reflector& r) {
    r("LevelMode1", LevelMode1);
    r("LevelMode2", LevelMode2);
    r("LevelMode3", LevelMode3);
}

void LevelsManager::Describe(sr::ClassBuilder<LevelsManager>& c) {
    c.Op("LevelStartHandling", &LevelsManager::LevelStartHandling);
    c.Op("SpawnLevel", &LevelsManager::SpawnLevel);
    c.Op("LevelDataHandling", &LevelsManager::LevelDataHandling);
}

std::string LevelsManager::LevelFolder(int gameMode) {
    const char* sub = gameMode == 0   ? Constants::folderPath_Scriptables_Levels_Mode1
                      : gameMode == 1 ? Constants::folderPath_Scriptables_Levels_Mode2
                                      : Constants::folderPath_Scriptables_Levels_Mode3;
    return std::string(Constants::folderPath_Scriptables) + sub;
}

std::vector<std::shared_ptr<Level>> LevelsManager::LoadLevels(const std::string& folder) {
    return sr::Resources::LoadAll<Level>(folder);
}

const std::vector<std::shared_ptr<Level>>& LevelsManager::Records(const std::string& folder) {
    // The flag, not an empty list, says whether the folder was read, so a folder without records
    // is not listed again. Asking for another folder replaces records_, so a reference returned
    // earlier then shows the new folder's list.
    if (!recordsListed_ || recordsFolder_ != folder) {
        records_ = LoadLevels(folder);
        recordsFolder_ = folder;
        recordsListed_ = true;
    }
    return records_;
}

void LevelsManager::Start() {
    // Set before the template is placed, so that its LevelHandler can find this manager and use
    // the cached records.
    instance = this;
    LevelStartHandling();
}

void LevelsManager::LevelStartHandling() {
    if (FreeMode() || Constants::isCarPanelActive) return;
    SpawnLevel();
    LevelDataHandling();
    PrepareDriveScreens();
}

void LevelsManager::PrepareDriveScreens() {
    GameManager* gm = Toolbox::GameManager();
    // Having no child means SpawnLevel placed no template, so there is nothing to count.
    if (!gm || transform().childCount() == 0) return;
    // A coin that pays out shows the coin effect once, as it goes.
    int coins = 0;
    // Walks the whole tree under the first child with an explicit stack. Order does not matter for
    // a count, and objects are counted whether or not they are active.
    std::vector<const sr::GameObject*> stack{&transform().GetChild(0)->gameObject()};
    while (!stack.empty()) {
        const sr::GameObject* o = stack.back();
        stack.pop_back();
        if (o->tag == "GameCoins") ++coins;
        for (const auto& child : o->children()) stack.push_back(child.get());
    }
    gm->PrepareDriveScreens(coins, GameplayController::RateUsDue());
}

void LevelsManager::SpawnLevel() {
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    // Mode 3 is the default for any mode other than 0 and 1, the same rule LevelFolder follows.
    const std::vector<std::shared_ptr<sr::Prefab>>* templates = &LevelMode3;
    int level = p.lastSelectedLevel_Mode3;
    if (p.lastSelectedGameMode == 0) {
        templates = &LevelMode1;
        level = p.lastSelectedLevel_Mode1;
    } else if (p.lastSelectedGameMode == 1) {
        templates = &LevelMode2;
        level = p.lastSelectedLevel_Mode2;
    }
    // Levels 3, 13 and 23 all give template 3. The remainder of a negative level is negative or
    // zero (-1 gives -1), hence the check for a < 0 below.
    a = level % 10;
    if (a < 0 || a >= int(templates->size()) || !(*templates)[size_t(a)]) {
        sr::Log::Warning("LevelsManager: no level template " + std::to_string(a) + " for game mode " +
                         std::to_string(p.lastSelectedGameMode));
        return;
    }
    sr::Instantiate((*templates)[size_t(a)], sr::Vec3(0.f), sr::Quat(1.f, 0.f, 0.f, 0.f), &transform());
}

void LevelsManager::LevelDataHandling() {
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    const std::string folder = LevelFolder(p.lastSelectedGameMode);
    const int level = p.lastSelectedGameMode == 0   ? p.lastSelectedLevel_Mode1
                      : p.lastSelectedGameMode == 1 ? p.lastSelectedLevel_Mode2
                                                    : p.lastSelectedLevel_Mode3;
    // The record is picked by the full level number, not the remainder used for the template:
    // level 23 shares template 3 but needs record 23.
    const auto& levels = Records(folder);
    if (level < 0 || level >= int(levels.size())) {
        sr::Log::Warning("LevelsManager: no level record " + std::to_string(level) + " in " + folder);
        return;
    }
    levelData = levels[size_t(level)];
    if (HUDListner* hud = Toolbox::HUDListner()) {
        hud->SetTime(levelData->time);
        hud->SetTotalLives(levelData->lives);
    }
    if (GameplayController* gc = Toolbox::GameplayController()) gc->Lives(levelData->lives);
}
