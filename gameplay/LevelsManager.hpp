// LevelsManager: turns the stored choice of mode and level into the level's
// scenery and countdown when the gameplay scene opens. It places the level's
// template prefab (entry level % 10 of the mode's array, so ten templates serve
// any number of levels) as its own child, then loads the level's record and
// hands its time and lives to the HUD and the gameplay controller. It does
// nothing while the vehicle panel is due: that scene shows only the panel.
// One per gameplay scene (resources/Scenes/Gameplay.json); reached as instance.
// Not for the vehicle: LevelHandler, on the template, spawns it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gameplay/Level.hpp"
#include "platform/engine/Asset.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

class LevelsManager : public sr::Component {
    SR_CLASS(LevelsManager, sr::Component)
public:
    // The live instance, set when it starts.
    static inline sr::Handle<LevelsManager> instance;

    std::vector<std::shared_ptr<sr::Prefab>> LevelMode1;
    std::vector<std::shared_ptr<sr::Prefab>> LevelMode2;
    std::vector<std::shared_ptr<sr::Prefab>> LevelMode3;
    int a = 0; // index of the template placed
    int b = 0; // kept with the record layout; nothing reads it

    void Start() override;
    void LevelStartHandling();
    void SpawnLevel();
    // Builds what the drive is sure to show before it starts (GameManager).
    void PrepareDriveScreens();
    void LevelDataHandling();

    const std::shared_ptr<Level>& LevelData() const { return levelData; }

    // Where a mode's level records live: "ScriptableObj/Levels_Mode1/" for 0,
    // "_Mode2/" for 1, "_Mode3/" for anything else.
    static std::string LevelFolder(int gameMode);
    // The records of a folder in level order (empty when there are none).
    static std::vector<std::shared_ptr<Level>> LoadLevels(const std::string& folder);
    // The same, listed once while this manager lives (the level's own handler
    // asks for the record this manager picked).
    const std::vector<std::shared_ptr<Level>>& Records(const std::string& folder);

    // File fields: "LevelMode1", "LevelMode2", "LevelMode3" (prefab paths).
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LevelsManager>& c);

private:
    std::shared_ptr<Level> levelData;
    std::string recordsFolder_;
    bool recordsListed_ = false;
    std::vector<std::shared_ptr<Level>> records_;
};
