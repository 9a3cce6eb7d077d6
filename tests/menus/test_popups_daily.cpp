// The daily reward popup as a player meets it: opened by the flow manager's
// creator (what the menus' daily reward buttons call), pressed by taps.
#include "menus/DailyRewardListner.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/ui/Image.hpp"
#include "tests/menus/PopupsTestKit.hpp"

using popuptest::PopupTest;

namespace {

constexpr const char* kPopup = "DailyReward";
// Days count from 0, so Day0 is the first reward, and the index matches dailyRewardDay.
std::string Tile(int i) { return std::string(kPopup) + "/Panel/Viewport/Strip/Day" + std::to_string(i); }

// The base fixture boots nothing by itself, so each test calls Boot before it touches the
// preferences or opens the popup.
class DailyReward : public PopupTest {
protected:
    // The popup draws what the record holds when it opens, so a test sets the day, the coins and
    // the owned vehicles before calling this.
    void Open() {
        gm().Instantiate_DailyReward();
        game->RunFrames(2);
        ASSERT_TRUE(Shown(kPopup));
    }
    std::string Status(int i) const { return Text(Tile(i) + "/Status/Label"); }
    // The waiting notice after a collection closes by itself.
    void LetNoticeClose() { game->RunSeconds(2.2); }
    // For tests that only need the result. Those that look at the notice or at the vehicle dialog
    // tap the button themselves, since this returns after the notice has gone.
    void Claim() {
        Tap(std::string(kPopup) + "/Panel/Claim");
        LetNoticeClose();
    }
    // Replaces the whole list; the position in it is the vehicle's index.
    void OwnVehicles(std::vector<bool> owned) { prefs().vehiclesUnlocked = std::move(owned); }
};

} // namespace

TEST_F(DailyReward, FirstPopupOfARunIsDueAndClaimPaysDayZero) {
    Boot();
    Open();
    EXPECT_TRUE(game->LogContains("QX >> Player_In_DailyReward."));
    EXPECT_TRUE(Shown("DailyReward/Panel/Claim"));
    EXPECT_FALSE(Shown("DailyReward/Panel/Close")) << "while the reward is due there is no Close";
    EXPECT_EQ(Status(0), "Claim");
    EXPECT_EQ(Status(1), "Locked");
    EXPECT_EQ(Text(Tile(2) + "/Coins"), "200Coins");

    // The voice may already have played before the claim, so the count is taken first and the
    // check is for exactly one more.
    const int voices = sr::AudioSystem::Get().CountRecords(sr::AudioRecordKind::OneShot, "Audio/vo_daily_reward");
    Tap("DailyReward/Panel/Claim");
    EXPECT_EQ(sr::AudioSystem::Get().CountRecords(sr::AudioRecordKind::OneShot, "Audio/vo_daily_reward"), voices + 1);
    EXPECT_EQ(prefs().GoldCoins(), 50);
    EXPECT_EQ(Text("DailyReward/Panel/Coins/Amount"), "50");
    // Read before LetNoticeClose, while the notice is still up.
    EXPECT_EQ(Text("Waiting/Panel/Body"), "Rewarded Given successfully");
    // The claim was made on 10 March at nine, so the reminder falls 24 hours later.
    EXPECT_TRUE(game->LogContains("Notification scheduled for 2026-03-11 09:00"));
    LetNoticeClose();
    EXPECT_EQ(Status(0), "Claimed");
    EXPECT_TRUE(Shown(Tile(0) + "/Claimed"));
    EXPECT_EQ(Status(1), "Locked");
    EXPECT_TRUE(Shown("DailyReward/Panel/Close"));
    EXPECT_FALSE(Shown("DailyReward/Panel/Claim"));
    EXPECT_TRUE(Shown("DailyReward/Panel/Video")) << "the next day can be taken early by video";
    EXPECT_EQ(prefs().dailyRewardDay, 1);

    Tap("DailyReward/Panel/Close");
    game->RunFrames(1);
    EXPECT_FALSE(Shown(kPopup));
    // An entry may outlive its object, in which case Get returns null, so the name is read only
    // when the object is still there.
    for (const auto& h : gm().activeUiObjects) EXPECT_FALSE(h.Get() && h.Get()->name == kPopup) << "still registered";
}

TEST_F(DailyReward, ClaimingDayFiveThenOneVideoPaysDaySixAndHidesTheVideo) {
    Boot();
    prefs().dailyRewardDay = 5;
    prefs().GoldCoins(0);
    Open();
    auto* strip = Popup("DailyReward/Panel/Viewport/Strip");
    // Day 5 puts the strip at 5 times -367, which is -1835.
    EXPECT_FLOAT_EQ(strip->transform().localPosition.x, -367.f * 5) << "from day 5 on the strip opens scrolled";

    Claim();
    EXPECT_EQ(prefs().GoldCoins(), 550);
    ASSERT_TRUE(Shown("DailyReward/Panel/Video")) << "decided before the day moved on";

    // The second reward is taken on the same day: the claim paid 550 for day 5 and the video pays
    // 750 for day 6. That makes 1300 and moves the day on to 7.
    Tap("DailyReward/Panel/Video");
    EXPECT_TRUE(Shown("Waiting"));
    WatchVideo();
    LetNoticeClose();
    EXPECT_EQ(prefs().GoldCoins(), 550 + 750);
    EXPECT_EQ(prefs().dailyRewardDay, 7);
    EXPECT_FALSE(Shown("DailyReward/Panel/Video"));
    EXPECT_EQ(Status(6), "Claimed");
    EXPECT_EQ(Text("DailyReward/Panel/Coins/Amount"), "1300");
}

TEST_F(DailyReward, AVideoWatchedAfterThePopupWentStillPaysTheDay) {
    Boot();
    prefs().dailyRewardDay = 2;
    // With an hour still to wait, nothing can be claimed and the popup offers the video instead.
    prefs().nextDailyRewardTime = sr::LocalDateTime::FromEpochSeconds(sr::Application::Now().ToEpochSeconds() + 3600);
    Open();
    ASSERT_TRUE(Shown("DailyReward/Panel/Video"));
    Tap("DailyReward/Panel/Video");
    // Destroyed between the tap and the end of the video, so the payment can't depend on the popup
    // still being there.
    sr::Destroy(Popup(kPopup)); // the scene it stood in went away meanwhile
    WatchVideo();
    EXPECT_EQ(prefs().GoldCoins(), 200);
    EXPECT_EQ(prefs().dailyRewardDay, 3);
    EXPECT_TRUE(Shown("Waiting"));
    // One hour was left before the video. More than 23 hours now means a new wait was set, with
    // some slack for the time that has passed since.
    const int64_t wait = prefs().nextDailyRewardTime.ToEpochSeconds() - sr::Application::Now().ToEpochSeconds();
    EXPECT_GT(wait, 23 * 3600) << "the collection restarted the 24-hour wait";
}

TEST_F(DailyReward, AVehicleDayGivesTheFirstLockedVehicleAndShowsIt) {
    Boot();
    // Vehicles 1, 3 and 4 are locked. Day 3 therefore gives vehicle 1, and day 7 shows vehicle 3,
    // the next one still locked.
    OwnVehicles({true, false, true, false, false});
    prefs().dailyRewardDay = 3;
    prefs().dynamicDailyRewardItemNumber1 = 1; // chosen when the popup showed the cycle's first days
    Open();
    ASSERT_TRUE(Shown(Tile(3) + "/Vehicle")) << "the vehicle day shows the car it gives";
    EXPECT_FALSE(Shown(Tile(3) + "/CoinsInstead"));
    auto* day7 = Popup(Tile(7) + "/Vehicle/Picture");
    ASSERT_NE(day7, nullptr) << "the second vehicle day shows the next locked car";
    EXPECT_EQ(day7->GetComponent<sr::Image>()->sprite->path, "Sprites/Vehicles/vehicle_3");

    // Tapped directly rather than through Claim, so that the record and the dialog are checked
    // before the notice has had time to close.
    Tap("DailyReward/Panel/Claim");
    EXPECT_EQ(prefs().vehiclesUnlocked, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(prefs().GoldCoins(), 0) << "a vehicle day pays no coins";
    EXPECT_TRUE(game->LogContains("Dynamic Day car no:1"));
    auto* unlocked = Popup("UnlockCarMsg");
    ASSERT_NE(unlocked, nullptr) << "the vehicle-unlocked dialog opens";
    // The notice is left to close first, so it is gone when Okay is tapped on the dialog.
    LetNoticeClose();
    EXPECT_EQ(Popup("UnlockCarMsg/Panel/Picture")->GetComponent<sr::Image>()->sprite->path,
              "Sprites/Vehicles/vehicle_1");
    Tap("UnlockCarMsg/Panel/Okay");
    game->RunFrames(1);
    EXPECT_FALSE(Shown("UnlockCarMsg"));
    EXPECT_EQ(Status(3), "Claimed");
    EXPECT_TRUE(Shown(Tile(3) + "/Vehicle")) << "the claimed tile keeps the car it gave";
}

TEST_F(DailyReward, AVehicleDayWithEveryVehicleOwnedPaysItsCoins) {
    // Owned before the popup opens, or bought while it stood open (the popup
    // still thinks a vehicle is left): either way the day's coins.
    for (bool boughtWhileOpen : {false, true}) {
        SCOPED_TRACE(boughtWhileOpen ? "bought while open" : "owned before");
        Boot();
        prefs().GoldCoins(0);
        prefs().dailyRewardDay = 3;
        // In the second case only vehicle 1 is missing when the popup opens, and it is handed over
        // before the claim. The owned list must therefore be checked again at the claim, or a
        // vehicle already owned would be given instead of the 260 coins.
        OwnVehicles(boughtWhileOpen ? std::vector<bool>{true, false, true, true, true}
                                    : std::vector<bool>(5, true));
        Open();
        if (boughtWhileOpen) OwnVehicles(std::vector<bool>(5, true));
        else EXPECT_TRUE(Shown(Tile(3) + "/CoinsInstead")) << "the tile says the car is replaced by coins";
        Claim();
        EXPECT_EQ(prefs().GoldCoins(), 260);
        EXPECT_FALSE(Shown("UnlockCarMsg"));
        EXPECT_TRUE(Shown(Tile(3) + "/CoinsInstead"));
        EXPECT_FALSE(Shown(Tile(3) + "/Vehicle"));
        EXPECT_EQ(prefs().dailyRewardDay, 4);
        // The game goes first, because quitting writes a final save into the folder. Clearing the
        // name then makes Boot create a new folder, so the second pass starts from an untouched
        // record.
        game.reset();
        std::filesystem::remove_all(dataDir_);
        dataDir_.clear();
    }
}

TEST_F(DailyReward, TheWaitHoldsAcrossARestartOnTheClock) {
    Boot("2026-03-10 09:00:00");
    Open();
    Claim();
    ASSERT_EQ(prefs().dailyRewardDay, 1);

    Restart("2026-03-10 21:00:00");
    EXPECT_EQ(prefs().dailyRewardDay, 1);
    Open();
    EXPECT_FALSE(Shown("DailyReward/Panel/Claim")) << "12 hours later nothing is due";
    EXPECT_TRUE(Shown("DailyReward/Panel/Close"));
    EXPECT_TRUE(Shown("DailyReward/Panel/Video"));
    EXPECT_EQ(Status(1), "Locked");

    // A day and thirty seconds after the first start, so the wait set by the claim has run out.
    // Day 1 then adds 120 to the 50 already paid.
    Restart("2026-03-11 09:00:30");
    Open();
    EXPECT_TRUE(Shown("DailyReward/Panel/Claim"));
    EXPECT_EQ(Status(1), "Claim");
    Claim();
    EXPECT_EQ(prefs().GoldCoins(), 50 + 120);
}

TEST_F(DailyReward, AWaitThatCannotBeTrustedMakesTheRewardDue) {
    // The clock turned back five days after a claim, and a stored time that
    // cannot be read: neither locks the reward for good.
    Boot("2026-03-10 09:00:00");
    Open();
    Claim();
    // The stored time is 11 March at nine. Seen from 5 March it is six days ahead, longer than any
    // wait a claim sets, so it isn't believed.
    Restart("2026-03-05 09:00:00");
    Open();
    EXPECT_TRUE(Shown("DailyReward/Panel/Claim"));
    EXPECT_TRUE(game->LogContains("more than a day ahead"));
    Claim();
    EXPECT_EQ(prefs().GoldCoins(), 50 + 120);

    // Written straight into the store and saved at once, since a normal quit would write the
    // game's own readable time over it.
    sr::PlayerPrefs::SetString(DailyRewardListner::kKeyNextDailyRewardTime, "next tuesday");
    sr::PlayerPrefs::Save();
    game->Kill(); // no quit save: the store keeps the unreadable time
    // Boot isn't used after Kill, so the test makes the way to the menu itself.
    ToMenu();
    EXPECT_TRUE(game->LogContains("cannot be read; the daily reward is due"));
    Open();
    EXPECT_TRUE(Shown("DailyReward/Panel/Claim"));
}

// IsDue gets both times as arguments, so no game is booted. The reward is due when the stored time
// is not after now, or is more than 24 hours after it; the cases sit one second either side of
// both limits.
TEST(DailyRewardRules, DueUnlessTheWaitIsRunningAndBelievable) {
    const sr::LocalDateTime now{2026, 3, 10, 9, 0, 0};
    struct Case {
        sr::LocalDateTime next;
        bool due;
    } cases[] = {
        {{1, 1, 1, 0, 0, 0}, true},        // never claimed
        {{2026, 3, 10, 9, 0, 0}, true},    // the moment it ends
        {{2026, 3, 10, 9, 0, 1}, false},   // a second to go
        {{2026, 3, 11, 9, 0, 0}, false},   // just claimed
        {{2026, 3, 11, 9, 0, 1}, true},    // more than a day ahead: the clock went back
    };
    for (const Case& c : cases) EXPECT_EQ(DailyRewardListner::IsDue(c.next, now), c.due) << c.next.ToString();
}
