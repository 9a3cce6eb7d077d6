// The ad diagnostics' event names: the whole table, as the dashboards count
// them, and the analytics-ready gate they pass through.
#include <gtest/gtest.h>

#include <string>

#include "core/Constants.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "services/AdsLogsHelper.hpp"

namespace {

// Runs every ad diagnostics code through AdsLogsHelper and checks what reaches the two captures,
// the analytics one and the log one. The table pairs each code with the event name expected from
// it, and one test walks it with the analytics gate already open. The other tests shut the gate
// first, to see which output ignores it, how held events are released and what is lost when too
// many wait. Gate state and captures are static and outlive a test, so the fixture resets the gate
// afterwards and each test clears the captures before it counts.
struct Row {
    // A plain int, so that rows can also hold -1, 69 and 1000; the test casts it to Ads_Events at
    // the call.
    int code;
    const char* event; // null: no event
};

// Every code, in order.
constexpr Row kTable[] = {
    {0, "AppLovin_Initializing"},
    {1, "AppLovin_Initialized"},
    {2, "AppLovin_iAd_Request"},
    {3, "AppLovin_rAd_Request"},
    {4, "AppLovin_iAd_Loaded"},
    {5, "AppLovin_rAd_Loaded"},
    {6, "AppLovin_iAd_ShowCall"},
    {7, "AppLovin_rAd_ShowCall"},
    {8, "AppLovin_iAd_WillDisplay"},
    {9, "AppLovin_rAd_WillDisplay"},
    {10, "AppLovin_smalllBanner_WillDisplay"},
    {11, "AppLovin_mediumBanner_WillDisplay"},
    {12, "AppLovin_iAd_Displayed"},
    {13, "AppLovin_rAd_Displayed"},
    {14, "AppLovin_iAd_NoInventory"},
    {15, "AppLovin_rAd_NoInventory"},
    {16, "AppLovin_rAd_Started"},
    {17, "AppLovin_rAd_Reward"},
    {18, "AppLovin_iAd_Clicked"},
    {19, "AppLovin_rAd_Clicked"},
    {20, "AppLovin_iAd_Closed"},
    {21, "AppLovin_rAd_Closed"},
    {22, nullptr},
    {23, "AppLovin_Adapters_Initialized"},
    {24, "AppLovin_NotInitialized"},
    {25, "AppLovin_SB_Request"},
    {26, "AppLovin_AB_Request"},
    {27, "AppLovin_MB_Request"},
    {28, "AppLovin_SB_ShowCall"},
    {29, "AppLovin_AB_ShowCall"},
    {30, "AppLovin_MB_ShowCall"},
    {31, "AppLovin_SB_Loaded"},
    {32, "AppLovin_AB_Loaded"},
    {33, "AppLovin_MB_Loaded"},
    {34, "AppLovin_SB_NoInventory"},
    {35, "AppLovin_AB_NoInventory"},
    {36, "AppLovin_MB_NoInventory"},
    {37, "AppLovin_SB_Displayed"},
    {38, "AppLovin_AB_Displayed"},
    {39, "AppLovin_MB_Displayed"},
    {40, nullptr},
    {41, nullptr},
    {42, nullptr},
    {43, nullptr},
    {44, nullptr},
    {45, nullptr},
    {46, nullptr},
    {47, nullptr},
    {48, nullptr},
    {49, "AppLovin_NotReadyNoInternet"},
    {50, "AppLovin_OfflineInit"},
    {51, "AppLovin_iAd_RewardFailedToShow"},
    {52, "AppLovin_rAd_RewardFailedToShow"},
    {53, "AppLovin_iad_NotLoaded"},
    {54, "AppLovin_iad_NotLoaded"},
    {55, "AppLovin_smallBanner_NotLoaded"},
    {56, "AppLovin_mediumBanner_NotLoaded"},
    {57, "AppLovin_SB_Hide"},
    {58, "AppLovin_MB_Hide"},
    {59, "AppLovin_AppOpen_LoadRequest"},
    {60, "AppLovin_AppOpen_Loaded"},
    {61, "AppLovin_AppOpen_NotLoaded"},
    {62, "AppLovin_AppOpen_Closed"},
    {63, "AppLovin_AppOpen_ShowCall"},
    {64, "AppLovin_AppOpen_NoInventory"},
    {65, "AppLovin_AppOpen_Displayed"},
    {66, "AppLovin_AppOpen_Clicked"},
    {67, "AppLovin_AppOpen_FailedToShow"},
    {68, "AppLovin_AppOpen_WillDisplay"},
    // Outside the table.
    {-1, nullptr},
    {69, nullptr},
    {1000, nullptr},
};

class AdsLogs : public ::testing::Test {
protected:
    void SetUp() override {
        sr::Log::SetEcho(false);
        sr::Application::SetPersistentDataPath(""); // capture only
        sr::Application::SetInternetReachable(true); // events leave at once
        engine = std::make_unique<sr::Engine>();
        // The gate starts open, so an event is sent during the call itself; tests about holding
        // events shut it again.
        Constant::analyticsReady = true;
    }
    void TearDown() override {
        Constant::ResetAnalyticsGate();
        engine.reset();
    }
    // Empties both captures together, because the tests compare exact counts and anything left
    // from an earlier step or row would be counted too.
    static void Clear() {
        sr::Log::ClearCapture();
        sr::AnalyticsFile::ClearCapture();
    }
    std::unique_ptr<sr::Engine> engine;
};

TEST_F(AdsLogs, EveryCodeSendsItsDashboardNameOrNothing) {
    // Codes 0 to 68 give 69 rows and the three outside codes make 72, so a change to
    // kAdsEventCount without a matching row stops the build.
    static_assert(std::size(kTable) == kAdsEventCount + 3);
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.code);
        Clear();
        AdsLogsHelper::Logs(static_cast<Ads_Events>(row.code));
        const auto& sent = sr::AnalyticsFile::Captured();
        if (row.event) {
            // ASSERT leaves the test here if nothing was sent, so sent[0] is never read from an
            // empty list.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].name, row.event);
            EXPECT_EQ(sent[0].sink, "sdk");
            EXPECT_TRUE(sent[0].params.empty());
            EXPECT_EQ(sr::Log::Count(std::string("event Is:: ") + row.event), 1);
        } else {
            EXPECT_TRUE(sent.empty());
            // Code 47 is the one row without an event that still writes a log line; the others
            // without an event must stay silent.
            const size_t lines = row.code == 47 ? 1u : 0u;
            EXPECT_EQ(sr::Log::Captured().size(), lines);
        }
    }
}

TEST_F(AdsLogs, TheOfflineInterstitialShowCallIsALogLineOnly) {
    Clear();
    // With the gate shut an event would leave no log line yet, so the line found below cannot have
    // come through the gate.
    Constant::analyticsReady = false;
    AdsLogsHelper::Logs(Ads_Events::InterstialOffline);
    ASSERT_EQ(sr::Log::Captured().size(), 1u);
    EXPECT_EQ(sr::Log::Captured()[0], "QX >> AppLovin_iad_ShowCall_Offline");
    EXPECT_TRUE(sr::AnalyticsFile::Captured().empty());
}

TEST_F(AdsLogs, EventsWaitForTheAnalyticsGateAndLeaveInOrderWhenItOpens) {
    Clear();
    Constant::ResetAnalyticsGate();
    // Three ways in, by code, by raw name and by design event, must share one queue for the order
    // below to hold.
    AdsLogsHelper::Logs(Ads_Events::MediumBannerNoInventory);
    AdsLogsHelper::LogEvent("AppLovin:iad.Custom"); // the separators analytics does not take
    Constant::LogDesignEvent("User_Without_Internet");
    EXPECT_TRUE(sr::AnalyticsFile::Captured().empty());
    // The "event Is::" line is written when an event leaves, not when it is held.
    EXPECT_TRUE(sr::Log::Captured().empty());

    Constant::OpenAnalyticsGate();
    AdsLogsHelper::Logs(Ads_Events::RewardedAdClicked);
    // Held events come first, in call order, then the one logged after opening; the colon and the
    // dot in the custom name have each become an underscore.
    const std::vector<std::string> expected{"AppLovin_MB_NoInventory", "AppLovin_iad_Custom",
                                            "User_Without_Internet", "AppLovin_rAd_Clicked"};
    std::vector<std::string> sent;
    for (const auto& r : sr::AnalyticsFile::Captured()) sent.emplace_back(r.name);
    EXPECT_EQ(sent, expected);
    for (const auto& name : expected) EXPECT_EQ(sr::Log::Count("event Is:: " + name), 1) << name;

    // Opening again sends nothing twice.
    Constant::OpenAnalyticsGate();
    EXPECT_EQ(sr::AnalyticsFile::Captured().size(), expected.size());
}

TEST_F(AdsLogs, AnSdkThatNeverGetsReadyHoldsOnlyTheNewestEvents) {
    Clear();
    Constant::ResetAnalyticsGate();
    // Five events over the limit push out the five oldest, E0 to E4, so the first one sent is E5
    // and the last is the last one logged.
    const size_t extra = 5;
    for (size_t i = 0; i < Constant::kMaxHeldEvents + extra; ++i) Constant::LogDesignEvent("E" + std::to_string(i));
    EXPECT_EQ(Constant::HeldEventCount(), Constant::kMaxHeldEvents);
    EXPECT_EQ(sr::Log::Count("events held; the oldest are dropped"), 1) << "one line, not one per event";
    Constant::OpenAnalyticsGate();
    // The number lost is reported on opening, apart from the single line written while events were
    // being dropped.
    EXPECT_EQ(sr::Log::Count("analytics ready: " + std::to_string(extra) + " held events were dropped"), 1);
    const auto& sent = sr::AnalyticsFile::Captured();
    ASSERT_EQ(sent.size(), Constant::kMaxHeldEvents);
    EXPECT_EQ(sent.front().name, "E" + std::to_string(extra));
    EXPECT_EQ(sent.back().name, "E" + std::to_string(Constant::kMaxHeldEvents + extra - 1));
}

} // namespace
