/*
 * Runs the timed chain behind a loading overlay, and the smaller components that mute the game,
 * open promotion pages or count up a percentage. Enabling Loading arms the first step, each step
 * arms the next by its registered name, and the last one hides the object, so a later enable can
 * run the chain again. The components keep no common fields; they meet only in the master listener
 * volume and the ad manager, where the latest call decides the state.
 */
#include "core/LoadingScreens.hpp"

#include <cmath>
#include <string>

#include "core/DB.hpp"
#include "core/GameConfig.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/ui/Text.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(Loading)
SR_DEFINE_CLASS(LoadingListner)
SR_DEFINE_CLASS(loadingscreen)
SR_DEFINE_CLASS(DummyLoadingListener)
SR_DEFINE_CLASS(loadingTimeCount)

// ------------------------------------------------------------------ Loading

void Loading::Reflect(sr::Reflector& r) {
    r("NoQuitShow", NoQuitShow);
    r("IsGamePlay", IsGamePlay);
    r("DontHidBanner", DontHidBanner);
}

void Loading::Describe(sr::ClassBuilder<Loading>& c) {
    // Invoke finds the steps by these strings, so a name changed here must change in the matching
    // Invoke call too.
    c.Op("LoadIAD", &Loading::LoadIAD);
    c.Op("ShowMediumBanner", &Loading::ShowMediumBanner);
    c.Op("DisableLoading", &Loading::DisableLoading);
}

// Steps still pending from an earlier showing are dropped first; otherwise two chains could
// overlap and request the ads twice.
void Loading::OnEnable() {
    // Shown again: the sequence starts over.
    CancelInvoke();
    Invoke("LoadIAD", 3.f);
}

void Loading::LoadIAD() {
    AdsManagerWrapper::Instance().ShowInterstitial();
    Invoke("ShowMediumBanner", 2.f);
}

void Loading::ShowMediumBanner() {
    AdsManagerWrapper::Instance().ShowMediumBanner();
    Invoke("DisableLoading", 3.f);
}

// The three flags act independently, and the screen is hidden last in every case, even when the
// gameplay load could not be requested.
void Loading::DisableLoading() {
    if (!DontHidBanner) AdsManagerWrapper::Instance().HideMediumBanner();
    if (!NoQuitShow) AdsManagerWrapper::Instance().LoadInterstitial();
    if (IsGamePlay) {
        GameManager* gm = Toolbox::GameManager();
        DB* db = Toolbox::DB();
        // The index getter returns 2 whatever the mode, and the 5 s does not hold the load back.
        if (gm && db) gm->Load_GameScene(true, db->Prefs().Get_LastSelectedGameModeSceneIndex(), 5.f);
        else sr::Log::Warning("Loading: no flow manager to start the gameplay scene");
    }
    gameObject().SetActive(false);
}

// ------------------------------------------------------------------ LoadingListner

void LoadingListner::OnEnable() { sr::AudioListener::SetVolume(0.f); }
// Writes full volume, not a level remembered from OnEnable.
void LoadingListner::OnDisable() { sr::AudioListener::SetVolume(1.f); }

// ------------------------------------------------------------------ loadingscreen

void loadingscreen::OnEnable() {
    sr::Log::Info("QX >> Player_InFake_Loading");
    sr::AudioListener::SetVolume(0.f);
    AdsManagerWrapper::Instance().ShowMediumBanner();
}

void loadingscreen::OnDisable() {
    sr::AudioListener::SetVolume(1.f);
    AdsManagerWrapper::Instance().HideMediumBanner();
}

// ------------------------------------------------------------------ DummyLoadingListener

void DummyLoadingListener::Describe(sr::ClassBuilder<DummyLoadingListener>& c) {
    c.Op("QuitLoading", &DummyLoadingListener::QuitLoading);
    c.Op("OnPress_CP1", &DummyLoadingListener::OnPress_CP1);
    c.Op("OnPress_CP2", &DummyLoadingListener::OnPress_CP2);
}

// Silences the game and leaves it so: the screen that follows turns it back on.
void DummyLoadingListener::OnEnable() { sr::AudioListener::SetVolume(0.f); }

void DummyLoadingListener::QuitLoading() { gameObject().SetActive(false); }

namespace {

void PlayClick() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->buttonPress);
}

// The index counts from 0 but the warning counts from 1. With a single entry in the list,
// OnPress_CP2 passes 1, the test 1 >= 1 holds, and the log names button 2; the click has sounded
// but no page opens.
void OpenPromotion(size_t index) {
    PlayClick();
    const auto& promotions = GameConfig::Get().promotions;
    if (index >= promotions.size()) {
        sr::Log::Warning("cross-promotion button " + std::to_string(index + 1) +
                         " has no entry in the promotion list of Config/game.json");
        return;
    }
    sr::Application::OpenURL(promotions[index].link);
}

} // namespace

void DummyLoadingListener::OnPress_CP1() { OpenPromotion(0); }
void DummyLoadingListener::OnPress_CP2() { OpenPromotion(1); }

// ------------------------------------------------------------------ loadingTimeCount

void loadingTimeCount::Reflect(sr::Reflector& r) {
    r("count", count);
    r("temp", temp);
}

void loadingTimeCount::Update() {
    // The test comes before the step, so the counter rests at the first value above 100: from 99.9
    // a frame of 1/60 s adds 0.25, giving 100.15, shown as "100 %". From 0 this takes about 6.7 s
    // of game time.
    if (temp > 100.f) return; // finished
    temp += sr::Time::deltaTime() * 15.f;
    // Nearest whole number, halves to the even neighbour (the default rounding mode).
    if (sr::Text* t = count.Get()) t->text = std::to_string(static_cast<long>(std::nearbyint(temp))) + " %";
}
