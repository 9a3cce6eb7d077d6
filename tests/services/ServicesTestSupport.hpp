// Shared set-up of the services tests: the real game booted headless on its
// first run (the privacy dialog waits for an answer, so nothing else moves),
// a local ad network made predictable (no random load or display failures, a
// fixed load time), and helpers that start the ads and watch the loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Constants.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/harness/TestGame.hpp"

namespace sr::test {

inline constexpr double kLoadSeconds = 0.5;

class ServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
        // Process-wide facts a test may have changed.
        SystemInfo::SetSystemMemorySize(4096);
        QualitySettings::SetQualityLevel(2);
        AudioListener::ResetMaster();
        Application::SetInternetReachable(true); // an offline boot leaves the device unreachable
    }

    // Boots with these command-line options (ads run 100 times faster unless
    // the test says otherwise).
    void Boot(std::vector<std::pair<std::string, std::string>> launch = {}, int memoryMb = 4096,
              bool offline = false) {
        TestGameOptions o;
        o.launch = {{"ads-speed", "100"}};
        for (auto& kv : launch) o.launch.push_back(std::move(kv));
        o.memoryMb = memoryMb;
        o.offline = offline;
        AnalyticsFile::ClearCapture();
        game = std::make_unique<TestGame>(o);
        ASSERT_TRUE(game->booted());
        AdSettings s = Net().settings();
        s.loadFailureRate = 0.0;
        s.displayFailureRate = 0.0;
        s.latencyMin = s.latencyMax = kLoadSeconds;
        Net().Configure(s);
        game->RunFrames(1);
    }

    // One format's fill from now on.
    void SetFill(AdFormat format, double fill) {
        AdSettings s = Net().settings();
        s.Format(format).fill = fill;
        Net().Configure(s);
    }

    // Initialises the ad manager and waits for the SDK.
    void StartAds() {
        Ads().Initialize();
        ASSERT_TRUE(game->RunUntil([&] { return Ads().isAppLovinInitiallized; }, 5.0));
    }

    // Waits for the analytics gate, so diagnostic events are sent.
    void WaitForAnalytics() { ASSERT_TRUE(game->RunUntil([] { return Constant::analyticsReady; }, 5.0)); }

    static AdsManagerWrapper& Ads() { return AdsManagerWrapper::Instance(); }
    static LocalAdNetwork& Net() { return LocalAdNetwork::Get(); }
    static std::string Unit(AdFormat f) { return Net().settings().UnitId(f); }

    int Log(const std::string& line) const { return game->LogCount(line); }
    bool RunUntilLog(const std::string& line, int count, double maxSeconds) {
        return game->RunUntil([&] { return Log(line) >= count; }, maxSeconds);
    }
    // Runs until no full-screen ad is up or pending (headless ads close by themselves).
    bool RunUntilAdClosed(double maxSeconds = 5.0) {
        return game->RunUntil([] { return !LocalAdNetwork::Get().IsShowingFullscreenAd(); }, maxSeconds);
    }

    std::unique_ptr<TestGame> game;
};

} // namespace sr::test
