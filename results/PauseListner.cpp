/*
 * Holds the game nearly still and silent while the pause menu is up. OnEnable slows time, mutes
 * the listener and shows the medium banner; OnDisable undoes the mute and the banner but not the
 * time scale. Resume, restart and home therefore each set the scale back to 1 before they close
 * the screen.
 */
#include "results/PauseListner.hpp"

#include "core/Constants.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/engine/Time.hpp"
#include "results/ResultFlow.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(PauseListner)

using namespace ResultFlow;

namespace {
void StopSound() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Stop_PlayingSound();
}
} // namespace

void PauseListner::Describe(sr::ClassBuilder<PauseListner>& c) {
    c.Op("OnPress_Resume", &PauseListner::OnPress_Resume);
    c.Op("OnPress_Restart", &PauseListner::OnPress_Restart);
    c.Op("OnPress_Home", &PauseListner::OnPress_Home);
    c.Op("OnPress_CP1", &PauseListner::OnPress_CP1);
    c.Op("CP", &PauseListner::CP);
}

void PauseListner::OnEnable() {
    ScreenBase::OnEnable();
    sr::AudioListener::SetVolume(0.f);
    // At 0.0001 a second of game time takes 10,000 real seconds, so the scale has to be reset
    // before anything timed on it can go on.
    sr::Time::SetTimeScale(0.0001f);
    AdsManagerWrapper::Instance().ShowMediumBanner();
}

void PauseListner::OnDisable() {
    ScreenBase::OnDisable();
    // After a restart the volume stays at 0 here, and something later has to raise it again.
    if (!restartPressed) sr::AudioListener::SetVolume(1.f);
    AdsManagerWrapper::Instance().HideMediumBanner();
}

void PauseListner::OnPress_Resume() {
    PlayClick();
    AdsManagerWrapper::Instance().LoadInterstitial();
    sr::Time::SetTimeScale(1.f);
    CloseScreen();
}

void PauseListner::OnPress_Restart() {
    PlayClick();
    sr::Time::SetTimeScale(1.f);
    // Must be set before CloseScreen, because OnDisable reads it to decide whether the sound comes
    // back.
    restartPressed = true;
    LoadGameScene(3.f);
    StopSound();
    Constants::isCarPanelActive = true;
    CloseScreen();
}

void PauseListner::OnPress_Home() {
    PlayClick();
    sr::Time::SetTimeScale(1.f);
    StopSound();
    Flow().Load_MenuScene(true);
    CloseScreen();
}

void PauseListner::OnPress_CP1() {
    PlayClick();
    OpenOwnStorePage();
}

void PauseListner::CP() { OpenPromotion(); }
