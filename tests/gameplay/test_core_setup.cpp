// The level set-up of the gameplay scene with the game's own templates and
// records: which template a stored mode and level place, which record gives
// the countdown and the lives, the vehicle panel's scene without a level, and
// the start animation's choice of spawn point.
#include <gtest/gtest.h>

#include "gameplay/LevelHandler.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;

namespace {

std::shared_ptr<Level> Record(int folderMode, int level) {
    const auto records = LevelsManager::LoadLevels(LevelsManager::LevelFolder(folderMode));
    return size_t(level) < records.size() ? records[size_t(level)] : nullptr;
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
        const auto record = Record(c.folderMode, c.level);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(PlacedTemplate(), nullptr);
        EXPECT_EQ(PlacedTemplate()->name, c.templateName);
        EXPECT_EQ(LevelsManager::instance->a, c.level % 10);
        EXPECT_EQ(d.hud()->time, record->time);
        EXPECT_EQ(d.hud()->totalLivesTxt->text, std::to_string(record->lives));
        EXPECT_EQ(d.gc().Lives(), record->lives);
        EXPECT_EQ(d.gc().SelecetdLevelData(), c.controllerRecord ? record : nullptr);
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
