// What the menu tests share: the real game booted headless straight into the
// menu scene (scene 1, as `--scene 1` opens it), and presses that land the way
// a finger's or a key's would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/harness/TestGame.hpp"

namespace menutest {

inline constexpr const char* kCanvas = "MenuCanvas";

inline sr::test::TestGameOptions MenuOptions() {
    sr::test::TestGameOptions o;
    o.scene = "1";
    o.launch = {{"ads-speed", "1000"}, {"ads-fill", "1"}};
    return o;
}

inline int SceneIndex() { return sr::SceneManager::GetActiveScene().buildIndex; }

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        Constantss::ModeNo = 0;
        sr::AnalyticsFile::ClearCapture(); // counts of events are this test's own
        game = std::make_unique<sr::test::TestGame>(MenuOptions());
        ASSERT_TRUE(game->booted());
        game->RunFrames(3);
        ASSERT_NE(Manager(), nullptr);
    }

    // The ads started (as the start-up scene starts them), the first app-open
    // ad gone and a rewarded video ready.
    void StartAds() {
        AdsManagerWrapper::Instance().Initialize();
        ASSERT_TRUE(game->RunUntil([] { return sr::Log::Contains("QX >> AppLovin:rad:Loaded"); }, 10.0));
        ASSERT_TRUE(game->RunUntil([] { return !sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 10.0));
        game->RunFrames(2);
    }
    // Until a full-screen ad has come and gone.
    void WatchVideo() {
        game->RunUntil([] { return sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 10.0);
        ASSERT_TRUE(game->RunUntil([] { return !sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 30.0));
        game->RunFrames(2);
    }

    // Quits and boots again on the same data folder, back on the main menu with
    // no ad over it.
    void Restart() {
        game->Restart();
        ASSERT_TRUE(game->RunUntil([this] {
            return Shown("MainMenu/Profile") && !sr::LocalAdNetwork::Get().IsShowingFullscreenAd();
        }, 30.0));
        game->RunFrames(1);
    }

    static UIManager* Manager() { return UIManager::Current(); }
    static Prefs_Data& Prefs() { return Toolbox::DB()->Prefs(); }
    // The panel now shown, by its object's name.
    static std::string Panel() {
        UIManager* m = Manager();
        sr::GameObject* o = m ? m->curUIObj.Get() : nullptr;
        return o ? o->name : std::string();
    }
    // A tap on a menu button: "MainMenu/Start" is MenuCanvas/MainMenu/Start.
    bool Tap(const std::string& path) {
        const bool hit = game->Tap(std::string(kCanvas) + "/" + path);
        game->RunFrames(1);
        return hit;
    }
    // A key pressed for one frame and released, as a keyboard or pad sends it.
    void Key(sr::KeyCode key) {
        game->game().QueueAction([key] { sr::Input::SetKey(key, true); });
        game->RunFrames(1);
        game->game().QueueAction([key] { sr::Input::SetKey(key, false); });
        game->RunFrames(1);
    }
    bool Shown(const std::string& path) const {
        sr::GameObject* o = game->Find(std::string(kCanvas) + "/" + path);
        return o && o->activeInHierarchy();
    }
    std::string Text(const std::string& path) const { return game->Text(std::string(kCanvas) + "/" + path); }

    std::unique_ptr<sr::test::TestGame> game;
};

} // namespace menutest
