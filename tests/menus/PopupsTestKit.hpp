// What the popup tests share: the real game booted headless on a pinned clock,
// its start-up flow stopped and the menu scene loaded, as a player reaches it
// (later runs: the privacy dialog answered), with the local ad network made
// predictable and fast. Popups are opened through the flow manager's creators
// (what the menu buttons call) and pressed with taps through the hit test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayLaunch.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/harness/TestGame.hpp"

namespace popuptest {

inline constexpr const char* kStart = "2026-03-10 09:00:00";

class PopupTest : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }

    // Boots into the menu scene on this test's data folder at `clock`.
    void Boot(const std::string& clock = kStart) {
        if (dataDir_.empty()) dataDir_ = sr::test::MakeTempDir("skyramps-popups");
        sr::test::TestGameOptions o;
        o.clock = clock;
        o.dataDir = dataDir_;
        o.launch = {{"ads-speed", "100"}, {"ads-fill", "1"}};
        sr::AnalyticsFile::ClearCapture();
        game = std::make_unique<sr::test::TestGame>(o);
        ASSERT_TRUE(game->booted());
        ToMenu();
    }

    // Quits the way a player does (quit events, the final save), then starts
    // again on the same data at `clock`.
    void Restart(const std::string& clock) {
        game.reset();
        Boot(clock);
    }

    void ToMenu() {
        game->RunFrames(1); // the start-up objects start
        AutoplayLaunch::StopStartupFlow();
        const bool firstRun = prefs().firstRun; // later runs start the ads themselves
        prefs().firstRun = false;
        sr::AdSettings s = sr::LocalAdNetwork::Get().settings();
        s.loadFailureRate = 0.0;
        s.displayFailureRate = 0.0;
        s.latencyMin = s.latencyMax = 0.2;
        sr::LocalAdNetwork::Get().Configure(s);
        if (firstRun) Ads().Initialize();
        sr::SceneManager::LoadScene(1);
        game->RunFrames(2);
        ASSERT_TRUE(game->RunUntil([] { return Ads().isAppLovinInitiallized; }, 5.0));
        // The first app-open ad comes and goes before the player does anything.
        game->RunSeconds(1.0);
        ASSERT_TRUE(game->RunUntil([] { return !sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 10.0));
    }

    static AdsManagerWrapper& Ads() { return AdsManagerWrapper::Instance(); }
    static Prefs_Data& prefs() { return Toolbox::DB()->Prefs(); }
    static GameManager& gm() { return *Toolbox::GameManager(); }
    static SoundsManager& sounds() { return *Toolbox::Soundmanager(); }

    // Taps the object (a popup's path) and checks it was on screen.
    void Tap(const std::string& path) { ASSERT_TRUE(game->Tap(path)) << path << " is not on screen"; }
    // A popup by its root's name ("Quit"), or one of its parts by path; shown
    // and not on its way out. Root names only: the menus have buttons named
    // like the popups they open.
    sr::GameObject* Popup(const std::string& path) const {
        sr::GameObject* o = game->FindAny(path);
        return o && o->activeInHierarchy() && !o->IsDestroying() ? o : nullptr;
    }
    bool Shown(const std::string& path) const { return Popup(path) != nullptr; }
    std::string Text(const std::string& path) const { return game->Text(path); }
    // A rewarded video pressed for: waits for the video to play and close.
    void WatchVideo() {
        ASSERT_TRUE(game->RunUntil([] { return sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 5.0));
        ASSERT_TRUE(game->RunUntil([] { return !sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 30.0));
        game->RunFrames(3);
    }

    std::unique_ptr<sr::test::TestGame> game;
    std::string dataDir_;
};

} // namespace popuptest
