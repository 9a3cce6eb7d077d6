// Vehicle trials: lent for one drive, taken back by the next result screen or
// the next start, also when the run that lent it was killed.
#include <gtest/gtest.h>

#include "core/DB.hpp"
#include "core/Prefs_Data.hpp"
#include "core/VehicleTrial.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Random.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

using sr::PlayerPrefs;
using VehicleTrial::Source;

class VehicleTrialTest : public ::testing::Test {
protected:
    void SetUp() override {
        sr::Log::ClearCapture();
        dir = sr::test::MakeTempDir("skyramps-trial");
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        // The fill gives the record its five vehicle places; the tests then overwrite the ones
        // they need.
        DB::FillStartRecord(prefs);
    }
    void TearDown() override { PlayerPrefs::Close(false); }
    std::string dir;
    Prefs_Data prefs;
};

TEST_F(VehicleTrialTest, LendsALockedVehicleAndTakesItBackAfterARestart) {
    prefs.vehiclesUnlocked = {true, false, true, false, false};
    prefs.lastSelectedVehicle = 2;
    ASSERT_TRUE(VehicleTrial::Start(prefs, Source::LevelFail, 3));
    EXPECT_TRUE(prefs.vehiclesUnlocked[3]);
    EXPECT_EQ(prefs.lastSelectedVehicle, 3);
    PlayerPrefs::Save();
    PlayerPrefs::Close(false); // the run is killed mid-trial
    // Only the store is reopened. The prefs object still holds the lent vehicle, as a record saved
    // during the trial would.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_TRUE(VehicleTrial::InForce(Source::LevelFail));
    EXPECT_EQ(VehicleTrial::TriedVehicle(Source::LevelFail), 3);
    // Returns how many trials were ended. The lock and the earlier selection, 2, both come back
    // from what the store remembered.
    EXPECT_EQ(VehicleTrial::EndAll(prefs), 1);
    EXPECT_EQ(prefs.vehiclesUnlocked, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(prefs.lastSelectedVehicle, 2);
    // The default of -1 tells a flag written back as 0 from one that is missing.
    EXPECT_EQ(PlayerPrefs::GetInt("TryCarLF", -1), 0);
    EXPECT_EQ(VehicleTrial::EndAll(prefs), 0);
}

TEST_F(VehicleTrialTest, NeverLendsOrTakesBackAVehicleThePlayerOwns) {
    prefs.vehiclesUnlocked = {true, true, false, false, false};
    // 0 and 1 are owned, while -1 and 5 lie outside the five entries. All four are refused, and no
    // flag is left behind.
    for (int owned : {0, 1, -1, 5}) EXPECT_FALSE(VehicleTrial::Start(prefs, Source::LevelComplete, owned)) << owned;
    EXPECT_FALSE(VehicleTrial::InForce(Source::LevelComplete));
    // A flag left from an older run without its vehicles: cleared, nothing locked.
    PlayerPrefs::SetInt("TryCarLC", 1);
    // The leftover flag counts as one ended trial, but with no vehicle stored beside it there is
    // nothing to lock.
    EXPECT_EQ(VehicleTrial::EndAll(prefs), 1);
    EXPECT_EQ(prefs.vehiclesUnlocked, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(PlayerPrefs::GetInt("TryCarLC", -1), 0);
}

TEST_F(VehicleTrialTest, OffersOnlyLockedVehiclesOneToThree) {
    sr::Random::InitState(7);
    prefs.vehiclesUnlocked = {true, true, false, true, false};
    // Vehicles 2 and 4 are locked, but 4 is beyond the offered range, so each draw must give 2.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(VehicleTrial::PickLockedOffer(prefs), 2);
    prefs.vehiclesUnlocked = {true, true, true, true, false};
    // With 4 as the one locked vehicle there is nothing to offer.
    EXPECT_EQ(VehicleTrial::PickLockedOffer(prefs), -1);
}

} // namespace
