// The level set-up of the gameplay scene with the game's own templates and
// records: which template a stored mode and level place, which record gives
// the countdown and the lives, the vehicle panel's scene without a level, and
// the start animation's choice of spawn point.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/LevelHandler.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;

namespace {

// A level's record as its file says, read here rather than through the
// loader under test: level N of mode M is Levels_Mode<M+1>/Level_<NN>.json.
struct RecordFile {
    bool found = false;
    int time = 0;
    int lives = 0;
};
RecordFile ReadRecord(int folderMode, int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/ScriptableObj/Levels_Mode%d/Level_%02d.json", folderMode + 1, level);
    std::ifstream in(std::string(SKYRAMPS_RESOURCE_DIR) + name);
    if (!in) return {};
    const nlohmann::json j = nlohmann::json::parse(in);
    return {true, j.at("time").get<int>(), j.at("lives").get<int>()};
}

sr::GameObject* PlacedTemplate() {
    LevelsManager* lm = LevelsManager::instance.Get();
    return lm && lm->transform().childCount() > 0 ? &lm->transform().GetChild(0)->gameObject() : nullptr;
}

} // namespace

TEST(CoreSetup, TheStoredModeAndLevelPickTheTemplateAndTheRecord) {
    struct Case {
        int mode;
        int level;
        const char* templateName;
        int folderMode;        // whose records give time and lives
        bool controllerRecord; // the controller gets the record too
    };
    const Case cases[] = {
        {1, 13, "Level_03", 1, true},
        {0, 0, "Level_00", 0, true},
        {0, 10, "Level_00", 0, true}, // the same scenery as level 0, its own record
        {2, 4, "Level_04", 2, true},
        {5, 3, "Level_03", 2, false}, // an unknown mode plays the third list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level));
        Drive d(DriveOptions{.mode = c.mode, .level = c.level, .testLevel = false});
        const RecordFile record = ReadRecord(c.folderMode, c.level);
        ASSERT_TRUE(record.found);
        ASSERT_NE(PlacedTemplate(), nullptr);
        EXPECT_EQ(PlacedTemplate()->name, c.templateName);
        EXPECT_EQ(LevelsManager::instance->a, c.level % 10);
        EXPECT_EQ(d.hud()->time, record.time);
        EXPECT_EQ(d.hud()->totalLivesTxt->text, std::to_string(record.lives));
        EXPECT_EQ(d.gc().Lives(), record.lives);
        const std::shared_ptr<Level> given = d.gc().SelecetdLevelData();
        EXPECT_EQ(given != nullptr, c.controllerRecord);
        if (given) {
            EXPECT_EQ(given->time, record.time);
            EXPECT_EQ(given->lives, record.lives);
        }
        EXPECT_NE(d.car(), nullptr);
    }
}

TEST(CoreSetup, TheVehiclePanelsSceneHasNoLevelTimeOrLives) {
    Drive d(DriveOptions{.panel = true, .testLevel = false});
    EXPECT_EQ(PlacedTemplate(), nullptr);
    EXPECT_EQ(d.hud()->time, 0);
    EXPECT_EQ(d.gc().Lives(), 3) << "the controller's own start value";
    EXPECT_EQ(d.gc().SelecetdLevelData(), nullptr);
}

TEST(CoreSetup, AStartAnimationCanChooseWhereTheCarStarts) {
    Drive d(DriveOptions{.testLevel = false});
    auto* show = PlacedTemplate()->GetComponent<StartAnimationHandler>();
    ASSERT_NE(show, nullptr);
    ASSERT_GE(show->spawnPoint.size(), 3u);
    show->index = 1; // as a stored variant counter of 4 chooses
    LevelHandler::instance->spawnCar();
    EXPECT_EQ(d.gc().VehicleSpawnPoint(), show->spawnPoint[1]);
    EXPECT_EQ(d.car()->transform().parent(), &show->spawnPoint[1]->transform());
}
