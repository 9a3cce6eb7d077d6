// Shared set-up of the SDK tests: a fresh engine with the SDK layer, headless,
// online, a known seed and no command-line options; helpers that run the loop
// and record every ad callback as one line ("loaded INTER", "failed REWARDED 1").
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/Sdk.hpp"
#include "platform/sdk/SdkModule.hpp"

namespace sr::test {

// Steps a real engine by hand so that SDK behaviour can be checked without a window or a wait.
// SetUp resets the process-wide state, then builds the engine and registers the SDK module; tests
// then move time on in fixed frames through Frames, RunFor and RunUntil. A fixture that needs ads
// calls RecordAdCallbacks and then InitAds after SetUp, and from there ad callbacks land in
// events, which tests poll or compare.
inline constexpr float kFrame = 1.f / 60.f;

class SdkTest : public ::testing::Test {
protected:
    // Options the test wants before the SDKs start (they read them then).
    virtual void SetOptions() {}

    void SetUp() override {
        // Clearing comes before SetOptions, or the options a test asks for would be wiped. The
        // seed is also set before that hook, so a fixture can still choose its own.
        LaunchOptions::Clear();
        Log::SetEcho(false);
        Log::ClearCapture();
        Application::SetHeadless(true);
        Application::SetInternetReachable(true);
        Application::SetPersistentDataPath("");
        Screen::SetSize(1920, 1080);
        Input::Reset();
        PlayerPrefs::DeleteAll();
        Random::InitState(7);
        SetOptions();
        engine = std::make_unique<Engine>();
        RegisterSdkModule();
    }

    void TearDown() override {
        // The engine goes first, so whatever its shutdown still writes to the prefs is deleted
        // below and the next test starts empty.
        engine.reset();
        LaunchOptions::Clear();
        Input::Reset();
        PlayerPrefs::DeleteAll();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    void RunFor(double seconds) {
        // The microsecond absorbs rounding in the summed frame times: if 30 frames ended a hair
        // under 0.5 s, RunFor(0.5) would otherwise run a 31st.
        const double end = Time::realtimeSinceStartup() + seconds - 1e-6;
        while (Time::realtimeSinceStartup() < end) engine->Frame(kFrame);
    }
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // that comes true in the last frame still counts as success.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const double end = Time::realtimeSinceStartup() + maxSeconds;
        while (!done()) {
            if (Time::realtimeSinceStartup() > end) return false;
            engine->Frame(kFrame);
        }
        return true;
    }

    LocalAdNetwork& Local() { return LocalAdNetwork::Get(); }
    const std::string& Unit(AdFormat f) { return Local().settings().UnitId(f); }

    // Starts the SDK as the game does and waits for it.
    void InitAds() {
        AdNetwork& ads = *Sdk::Ads();
        ads.SetSdkKey(Local().settings().sdkKey);
        ads.SetTestDeviceAdvertisingIdentifiers(Local().settings().testDevices);
        bool done = false;
        ads.InitializeSdk([&done](const AdSdkConfiguration&) { done = true; });
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void.
        ASSERT_TRUE(RunUntil([&] { return done; }, 5.0));
    }

    // Every callback of every format, as lines in `events`.
    void RecordAdCallbacks() {
        for (int i = 0; i < kAdFormatCount; ++i) {
            AdCallbacks cb;
            cb.onLoaded = [this](const std::string&, const AdInfo& info) { events.push_back("loaded " + info.adFormat); };
            // A load failure brings no AdInfo, so the format is taken from the loop index,
            // captured by value because the callback outlives the loop.
            cb.onLoadFailed = [this, i](const std::string&, const AdError& e) {
                events.push_back(std::string("failed ") + AdFormatLabel(AdFormat(i)) + " " + std::to_string(e.Code()));
            };
            cb.onDisplayed = [this](const std::string&, const AdInfo& info) {
                events.push_back("displayed " + info.adFormat);
            };
            cb.onDisplayFailed = [this](const std::string&, const AdError& e, const AdInfo& info) {
                events.push_back("displayfailed " + info.adFormat + " " + std::to_string(e.Code()));
            };
            cb.onClicked = [this](const std::string&, const AdInfo& info) { events.push_back("clicked " + info.adFormat); };
            cb.onHidden = [this](const std::string&, const AdInfo& info) { events.push_back("hidden " + info.adFormat); };
            cb.onRevenuePaid = [this](const std::string&, const AdInfo& info) {
                events.push_back("revenue " + info.adFormat);
                revenues.push_back(info);
            };
            cb.onRewardReceived = [this](const std::string&, const AdReward&, const AdInfo& info) {
                events.push_back("reward " + info.adFormat);
            };
            Sdk::Ads()->SetCallbacks(AdFormat(i), cb);
        }
    }

    int CountEvents(const std::string& line) const {
        int n = 0;
        // Whole lines are compared, so "failed INTER" does not match "failed INTER 1"; failures
        // must be looked up with their code.
        for (const auto& e : events) n += e == line;
        return n;
    }
    bool HasEvent(const std::string& line) const { return CountEvents(line) > 0; }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> events;
    std::vector<AdInfo> revenues;
};

} // namespace sr::test
