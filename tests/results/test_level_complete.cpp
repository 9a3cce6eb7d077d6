// The level complete screen: the award table, what a finish pays and stores,
// the stars and the count-up, the replay and last-level rules, the doubling
// video, the rate dialog in front of it, and the coin slider.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/engine/Random.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/ui/Text.hpp"
#include "results/LevelCompleteListner.hpp"
#include "results/MoveObject.hpp"
#include "tests/results/ResultsTestKit.hpp"

using resultstest::Stage;

// The bounds are found by drawing many awards for each row and comparing the smallest and largest
// with the table. For two lives in mode 0 the time bonus must reach both 200 and 498, since 499 is
// excluded.
TEST(LevelCompleteAward, TheTableByLivesAndModeWithItsBounds) {
    struct Case {
        int lives, mode, stars, timeMin, timeMax, stuntsMin, stuntsMax; // max excluded
    };
    // The last four rows lie outside the table, by lives (3 and -1) or by mode (3), and must give
    // an invalid award with no stars and no coins.
    const Case cases[] = {
        {2, 0, 5, 200, 499, 180, 299},  {2, 1, 5, 1600, 1999, 180, 299}, {2, 2, 5, 1600, 1999, 180, 299},
        {1, 0, 3, 100, 299, 110, 169},  {1, 1, 3, 1300, 1499, 110, 169}, {1, 2, 3, 1300, 1499, 110, 169},
        {0, 0, 1, 50, 149, 50, 99},     {0, 1, 1, 800, 1599, 50, 99},    {0, 2, 1, 800, 1599, 50, 99},
        {3, 0, 0, 0, 0, 0, 0},          {3, 2, 0, 0, 0, 0, 0},           {-1, 1, 0, 0, 0, 0, 0},
        {2, 3, 0, 0, 0, 0, 0},
    };
    // The fixed seed makes each run draw the same numbers. The widest range, 800 to 1598, has 799
    // values, so with even odds 6000 random draws would miss a given end about once in 1800 tries,
    // and an unseeded test could fail by chance.
    sr::Random::InitState(7);
    for (const Case& c : cases) {
        SCOPED_TRACE("lives " + std::to_string(c.lives) + " mode " + std::to_string(c.mode));
        // The extremes start at the far ends of int, so the first draw replaces both.
        int tMin = INT_MAX, tMax = INT_MIN, sMin = INT_MAX, sMax = INT_MIN;
        for (int i = 0; i < 6000; ++i) {
            const auto a = LevelCompleteListner::DrawAward(c.lives, c.mode);
            ASSERT_EQ(a.valid, c.stars > 0);
            ASSERT_EQ(a.stars, c.stars);
            if (!a.valid) {
                EXPECT_EQ(a.timeBonus + a.stuntsBonus, 0);
                // An invalid award has nothing random to sample, so one draw is enough.
                break;
            }
            tMin = std::min(tMin, a.timeBonus), tMax = std::max(tMax, a.timeBonus);
            sMin = std::min(sMin, a.stuntsBonus), sMax = std::max(sMax, a.stuntsBonus);
        }
        if (c.stars == 0) continue;
        EXPECT_EQ(tMin, c.timeMin) << "lower bound included";
        EXPECT_EQ(tMax, c.timeMax - 1) << "upper bound excluded";
        EXPECT_EQ(sMin, c.stuntsMin);
        EXPECT_EQ(sMax, c.stuntsMax - 1);
    }
}

TEST(LevelComplete, AFinishPaysTheTableStoresTheStarsUnlocksTheNextLevelAndCountsUp) {
    Stage s;
    s.gc().Lives(2);
    const int before = s.coins();
    // Events are compared as a difference, so entries already counted before this finish don't
    // matter.
    const int events = sr::AnalyticsFile::Count("LCZA_VEVIZE_210");
    s.TeleportTo("Finish");
    ASSERT_TRUE(s.gc().LevelComplete());
    ASSERT_TRUE(s.game().RunUntil([&] { return s.game().FindAny("LevelComplete"); }, 8.0));
    s.game().RunFrames(1);
    auto* lc = s.game().FindAny("LevelComplete")->GetComponent<LevelCompleteListner>();
    const int paid = s.coins() - before;
    // The whole sum is in the balance one frame after the screen is found, long before the
    // count-up starts.
    EXPECT_EQ(paid, lc->totalCoins);
    EXPECT_GE(paid, 200 + 180);
    // The largest values that can be drawn are one below the excluded bounds of 499 and 299, so
    // two lives in mode 0 pay 380 to 796 coins.
    EXPECT_LE(paid, 498 + 298);
    EXPECT_EQ(s.prefs().levelsStars_Mode1[0], 5);
    EXPECT_TRUE(s.prefs().levelsUnlocked_Mode1[1]);
    EXPECT_FALSE(s.prefs().levelsUnlocked_Mode1[2]);
    EXPECT_EQ(s.game().Text("LevelComplete/Panel/Rewards/Double/Label"), std::to_string(2 * paid));
    EXPECT_TRUE(s.Shown("LevelComplete/Panel/Rewards/Double"));
    EXPECT_TRUE(s.game().LogContains("LevelNumber= 0"));
    EXPECT_EQ(sr::AnalyticsFile::Count("LCZA_VEVIZE_210") - events, 1);

    // The stars one by one after a second, 0.2 s apart.
    s.Seconds(0.9);
    EXPECT_FALSE(s.Shown("LevelComplete/Panel/Stars/Star0/Fill"));
    // This makes 1.05 s: the first star came at 1.0 s and the second is due at 1.2 s.
    s.Seconds(0.15);
    EXPECT_TRUE(s.Shown("LevelComplete/Panel/Stars/Star0/Fill"));
    EXPECT_FALSE(s.Shown("LevelComplete/Panel/Stars/Star1/Fill"));
    // This makes 1.9 s. The fifth star is due at 1.0 + 4 * 0.2 = 1.8 s, so all five must be filled
    // while the count-up is still waiting.
    s.Seconds(0.85);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.Shown("LevelComplete/Panel/Stars/Star" + std::to_string(i) + "/Fill")) << i;

    // The count-up starts at 2.5 s and ends on the exact figures.
    EXPECT_EQ(s.game().Text("LevelComplete/Panel/Total/Figure/Value"), "0");
    // This makes 3.9 s, which leaves the count-up 1.4 s from its start to reach the final figures.
    s.Seconds(2.0);
    EXPECT_EQ(s.game().Text("LevelComplete/Panel/TimeBonus/Figure/Value"), std::to_string(lc->timeBonus));
    EXPECT_EQ(s.game().Text("LevelComplete/Panel/StuntsBonus/Figure/Value"), std::to_string(lc->stuntsBonus));
    EXPECT_EQ(s.game().Text("LevelComplete/Panel/Total/Figure/Value"), std::to_string(paid));
    EXPECT_GT(s.OneShots("Audio/coin"), 0);
    EXPECT_EQ(s.coins() - before, paid) << "the count-up only shows what was paid";
}

// The next level opens when the finished level is the last unlocked one and the mode has another
// after it. The stars and the pay are judged separately, so a finish that pays nothing can still
// unlock.
TEST(LevelComplete, UnlocksOnlyFromTheLastUnlockedLevelAndNeverPastTheModesLast) {
    struct Case {
        int mode, level, unlockedUpTo, lives, stars;
        bool unlocksNext;
    };
    const Case cases[] = {
        {0, 1, 3, 0, 1, false},  // a replay: no unlock, and a worse result keeps the stored 3 stars
        {0, 3, 3, 1, 3, true},   // the last unlocked level opens the next
        {0, 19, 19, 2, 5, false}, // the mode's last level
        {2, 10, 10, 2, 5, false},
        {1, 4, 4, 3, 0, true},    // lives past the table: nothing paid, still unlocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        Stage s({.mode = c.mode, .level = c.level}, false);
        s.UnlockUpTo(c.unlockedUpTo);
        // A reference into the record, so the check below reads what the screen has stored there.
        std::vector<int32_t>& stars = *s.prefs().StarsOfMode(c.mode);
        // Three stored stars test both directions: a result of one must leave 3, a result of five
        // must replace it.
        stars[size_t(c.level)] = 3;
        // A copy, unlike the stars above, because it has to keep the state from before the screen
        // opens.
        const std::vector<bool> unlocked = *s.prefs().UnlockedOfMode(c.mode);
        s.gc().Lives(c.lives);
        const int before = s.coins();
        ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelComplete, "LevelComplete"), nullptr);
        std::vector<bool> expected = unlocked;
        if (c.unlocksNext) expected[size_t(c.unlockedUpTo + 1)] = true;
        EXPECT_EQ(*s.prefs().UnlockedOfMode(c.mode), expected);
        EXPECT_EQ(stars[size_t(c.level)], std::max(3, c.stars)) << "the best result is kept";
        EXPECT_EQ(s.coins() > before, c.stars > 0);
        // Two seconds is past the 1.8 s at which a fifth star would appear, so an empty first star
        // now means that none was earned.
        s.Seconds(2.0);
        EXPECT_EQ(s.Shown("LevelComplete/Panel/Stars/Star0/Fill"), c.stars > 0);
    }
}

TEST(LevelComplete, TheDoublingVideoPaysOnceAndNextGoesToTheNextLevel) {
    Stage s;
    s.gc().Lives(1);
    const int before = s.coins();
    ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelComplete, "LevelComplete"), nullptr);
    const int total = s.game().FindAny("LevelComplete")->GetComponent<LevelCompleteListner>()->totalCoins;
    ASSERT_TRUE(s.game().Tap("LevelComplete/Panel/Rewards/Double"));
    EXPECT_TRUE(s.game().FindAny("Waiting"));
    s.WatchVideo();
    // Opening the screen has paid the total once and the video adds the same again: an award of
    // 300 raises the balance by 600.
    EXPECT_EQ(s.coins() - before, 2 * total);
    EXPECT_FALSE(s.Shown("LevelComplete/Panel/Rewards/Double"));
    EXPECT_EQ(s.game().Text("Message2/Panel/Body"), "You have received COINS.");
    EXPECT_FALSE(s.game().Tap("LevelComplete/Panel/Rewards/Double")) << "no second doubling";
    EXPECT_TRUE(s.game().LogContains("QX >> LEVEL_COMPLETE_2XCOINS has been rewarded"));

    s.Seconds(2.5); // the notices close by themselves
    // Taps go through the UI hit test, so the message is closed before Next is tapped.
    ASSERT_TRUE(s.game().Tap("Message2/Panel/Okay"));
    ASSERT_TRUE(s.game().Tap("LevelComplete/Panel/Buttons/Next"));
    EXPECT_EQ(s.prefs().lastSelectedLevel_Mode1, 1);
    EXPECT_TRUE(Constants::isCarPanelActive) << "the next level opens on its vehicle panel";
    // Going on to the next level must pay nothing further.
    EXPECT_EQ(s.coins() - before, 2 * total);
}

TEST(LevelComplete, TheRateDialogComesFirstAfterLevelsFiveAndTenWhileUnrated) {
    struct Case {
        int level;
        bool rated, dialog;
    };
    // Levels count from 0 here, so 4 and 9 are level numbers five and ten. Index 5 is an ordinary
    // level, and the last case is level five in a game already rated.
    for (const Case c : {Case{4, false, true}, Case{9, false, true}, Case{5, false, false}, Case{4, true, false}}) {
        SCOPED_TRACE("level number " + std::to_string(c.level + 1));
        Stage s({.level = c.level}, false);
        s.prefs().appRated = c.rated;
        // Called directly to skip the waits after the finish. This step chooses between the rate
        // dialog and the level complete screen, so exactly one of the two must be up.
        s.gc().levelCompleteDelay();
        s.game().RunFrames(1);
        EXPECT_EQ(s.game().FindAny("RateUs") != nullptr, c.dialog);
        EXPECT_EQ(s.game().FindAny("LevelComplete") != nullptr, !c.dialog);
        if (!c.dialog) continue;
        // A star marks the game rated; three show the feedback panel, and its
        // way back opens the level complete screen.
        ASSERT_TRUE(s.game().Tap("RateUs/Panel/Stars/Star2"));
        EXPECT_TRUE(s.prefs().appRated);
        EXPECT_TRUE(s.Shown("RateUs/Panel/Stars/Star2/Fill"));
        EXPECT_FALSE(s.Shown("RateUs/Panel/Stars/Star3/Fill"));
        ASSERT_TRUE(s.game().Tap("RateUs/Panel/Rate"));
        EXPECT_TRUE(s.Shown("RateUs/Panel/Feedback"));
        ASSERT_TRUE(s.game().Tap("RateUs/Panel/Feedback/Back"));
        s.game().RunFrames(1);
        EXPECT_EQ(s.game().FindAny("RateUs"), nullptr);
        EXPECT_NE(s.game().FindAny("LevelComplete"), nullptr);
    }
}

// A position within a segment gives that segment's multiplier. Outside them the current value is
// returned unchanged: -400 with 0 stays 0, and 600 with 3 stays 3.
TEST(CoinSlider, TheMultiplierFollowsTheSegmentsUnderTheNeedle) {
    struct Case {
        float x;
        int current, expected;
    };
    for (const Case c : {Case{-314, 0, 2}, Case{-187, 0, 2}, Case{-186, 0, 3}, Case{-49, 0, 3}, Case{100, 0, 4},
                         Case{208, 0, 4}, Case{250, 0, 1}, Case{314, 0, 1}, Case{330, 0, 2}, Case{382, 0, 2},
                         Case{500, 0, 3}, Case{544, 0, 3}, Case{-400, 0, 0}, Case{600, 3, 3}}) {
        EXPECT_EQ(MoveObject::MultiplierAt(c.x, c.current), c.expected) << c.x;
    }
}

TEST(CoinSlider, StoppingTheNeedlePaysTheSegmentUnderItAndGoesToTheNextLevel) {
    Stage s;
    s.gc().Lives(2);
    ASSERT_NE(s.Open(&GameManager::InstantiateUI_LevelComplete, "LevelComplete"), nullptr);
    sr::GameObject* needle = s.game().FindAny("LevelComplete/Panel/Slider/Needle");
    auto* slider = needle->GetComponent<MoveObject>();
    const int base = s.game().FindAny("LevelComplete")->GetComponent<LevelCompleteListner>()->totalCoins;
    EXPECT_EQ(slider->Val->text, std::to_string(base));
    // The needle sweeps: let it reach the x4 segment, then stop it there.
    ASSERT_TRUE(s.game().RunUntil([&] { return needle->transform().localPosition.x > 80.f; }, 5.0));
    // Taken after the screen has paid its award, so the difference below is the slider's payment
    // alone. With a base of 400 the video adds 1600, and the level brings in 2000 altogether.
    const int before = s.coins();
    s.game().RunFrames(1);
    ASSERT_TRUE(s.game().Tap("LevelComplete/Panel/Rewards/Claim"));
    const float stoppedAt = needle->transform().localPosition.x;
    ASSERT_GT(stoppedAt, -49.f);
    ASSERT_LE(stoppedAt, 208.f) << "still in the x4 segment";
    EXPECT_EQ(s.game().Text("LevelComplete/Panel/Rewards/Claim/Label"), std::to_string(4 * base));
    s.Seconds(0.6); // the video is asked for half a second after the stop
    EXPECT_EQ(needle->transform().localPosition.x, stoppedAt) << "the needle stays";
    s.WatchVideo();
    EXPECT_EQ(s.coins() - before, 4 * base);
    EXPECT_TRUE(s.game().LogContains("QX >> Slider_COINS has been rewarded"));
    // No button is tapped here: after the reward the slider itself moves on to the next level.
    s.Seconds(2.6);
    EXPECT_EQ(s.prefs().lastSelectedLevel_Mode1, 1) << "then on to the next level";
}
