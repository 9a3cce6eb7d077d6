#include "gameplay/CountdownHandler.hpp"

#include "core/Constants.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

SR_DEFINE_CLASS(CountdownHandler)

namespace {

constexpr int kShots = 3;

void PlayClip(const SoundsManager::Clip SoundsManager::*clip) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->*clip);
}

// Shows shot `shown` of "CDCamera321" and hides the others (-1 hides all).
void ShowShot(int shown) {
    sr::GameObject* rig = sr::GameObject::Find("CDCamera321");
    if (!rig) return;
    for (int i = 0; i < kShots && i < rig->transform().childCount(); ++i) {
        rig->transform().GetChild(i)->gameObject().SetActive(i == shown);
    }
}

} // namespace

void CountdownHandler::Describe(sr::ClassBuilder<CountdownHandler>& c) {
    c.Op("EnableCountdownObj", &CountdownHandler::EnableCountdownObj);
    c.Op("CountdownFinishHandling", &CountdownHandler::CountdownFinishHandling);
}

void CountdownHandler::Reflect(sr::Reflector& r) {
    r("countdownObj", countdownObj);
    r("index", index);
    r("countdownShowDelay", countdownShowDelay);
}

void CountdownHandler::Start() {
    if (Constants::isCarPanelActive) return;
    if (HUDListner::skipped) {
        // The player skipped the start: the skip gave the controls, and the
        // countdown does not take them back for three seconds. The hand-over
        // runs at once, with its flash and GO sound, and no figure shows.
        CountdownFinishHandling();
        ShowShot(-1);
        sr::Destroy(&gameObject());
        return;
    }
    if (HUDListner* hud = Toolbox::HUDListner()) {
        hud->Set_CarControls(false);
        // The start show is over once the countdown runs: nothing left to skip.
        hud->SetStatus_SkipAnimationButton(false);
    }
    index = 0;
    // One delayed call: the first figure when it starts, the next one at the
    // end of each repeat, one repeat more than there are figures.
    sr::Handle<CountdownHandler> self(this);
    auto step = [self] {
        if (CountdownHandler* c = self.Get()) c->EnableCountdownObj();
    };
    sr::Tween::DelayedCall(&gameObject(), countdownShowDelay, step)
        .OnStart(step)
        .SetRepeat(int(countdownObj.size()) + 1);
}

void CountdownHandler::EnableCountdownObj() {
    const int n = int(countdownObj.size());
    const int i = index;
    if (i >= 1 && i - 1 < n) {
        if (sr::GameObject* prev = countdownObj[size_t(i - 1)].Get()) prev->SetActive(false);
    }
    if (i >= n) {
        sr::Destroy(&gameObject());
        return;
    }
    if (i >= n - 1) {
        CountdownFinishHandling();
        ShowShot(-1);
    } else if (i <= 2) {
        static const SoundsManager::Clip SoundsManager::*const kVoices[] = {
            &SoundsManager::countdownTimer3, &SoundsManager::countdownTimer2, &SoundsManager::countdownTimer1};
        PlayClip(kVoices[i]);
        ShowShot(i);
    }
    if (sr::GameObject* figure = countdownObj[size_t(i)].Get()) {
        figure->transform().localScale = sr::Vec3(0.f);
        figure->SetActive(true);
        sr::Tween::Scale(figure, 1.f, kPopDuration).SetEase(sr::Ease::InOutExpo);
    }
    index = i + 1;
}

void CountdownHandler::CountdownFinishHandling() {
    GameplayController* gc = GameplayLink::Controller();
    if (gc) gc->CameraController_Status(true);
    else if (sr::ChaseCamera* cam = GameplayLink::ChaseCam()) cam->gameObject().SetActive(true);
    HUDListner* hud = Toolbox::HUDListner();
    if (hud) {
        hud->Set_CarControls(true);
        hud->OnRelease_Handbrake();
    }
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Blink();
    PlayClip(&SoundsManager::countdownBg);
    PlayClip(&SoundsManager::countdownTimerEnd);
    if (sr::CarController* car = GameplayLink::SpawnedCar()) car->SetEngineSound(true);
    if (sr::GameObject* cam = GameplayLink::StartCinematicCamera()) sr::Destroy(cam);
    // The tutorial (or, on levels without steps, at once) starts the clock.
    if (hud) hud->ShowTutorial();
}
