// What the result-screen tests share: the gameplay test drive (CoreTestKit's
// small test level, straight into scene 2) with the ad manager started and a
// rewarded video loaded, and the screens opened the way the flow manager opens
// them. Buttons are tapped through the UI hit test.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioListener.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

namespace resultstest {

class Stage : public coretest::Drive {
public:
    explicit Stage(coretest::DriveOptions o = {}, bool ads = true) : Drive(o) {
        if (ads) StartAds();
    }
    ~Stage() { sr::AudioListener::ResetMaster(); }

    GameManager& gm() { return *Toolbox::GameManager(); }

    void StartAds() {
        // No app-open ad: it would come up over the screen under test at any time.
        sr::AdSettings settings = sr::LocalAdNetwork::Get().settings();
        settings.Format(sr::AdFormat::AppOpen).fill = 0.0;
        sr::LocalAdNetwork::Get().Configure(settings);
        AdsManagerWrapper::Instance().Initialize();
        ASSERT_TRUE(game().RunUntil([] { return sr::Log::Contains("QX >> AppLovin:rad:Loaded"); }, 10.0))
            << "no rewarded video loaded";
    }
    // Runs until the full-screen ad that a tap started has closed.
    void WatchVideo() {
        game().RunFrames(2);
        ASSERT_TRUE(game().RunUntil([] { return !sr::LocalAdNetwork::Get().IsShowingFullscreenAd(); }, 10.0));
        game().RunFrames(2);
    }
    // A rewarded video loaded again after the last one was shown.
    void ReloadVideo() {
        ASSERT_TRUE(game().RunUntil([] { return AdsManagerWrapper::Instance().IsRewardedAdReady(); }, 10.0));
    }

    // The flow manager's screen, shown and started.
    sr::GameObject* Open(void (GameManager::*create)(), const std::string& root) {
        (gm().*create)();
        game().RunFrames(1);
        return game().FindAny(root);
    }

    int coins() { return prefs().GoldCoins(); }
    void SetCoins(int c) { prefs().GoldCoins(c); }
    // Levels 0..last unlocked in the current mode.
    void UnlockUpTo(int last) {
        std::vector<bool>* u = prefs().UnlockedOfMode(prefs().lastSelectedGameMode);
        for (size_t i = 0; i < u->size(); ++i) (*u)[i] = int(i) <= last;
    }
    bool Shown(const std::string& path) {
        sr::GameObject* o = game().FindAny(path);
        return o && o->activeInHierarchy();
    }
    // Scene loads so far (a button that reloads the level adds one).
    static int SceneLoads() { return sr::Engine::Get().loadedSceneCount(); }
};

} // namespace resultstest
