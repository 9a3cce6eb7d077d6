// What the HUD and start-sequence tests share: the real game booted headless in
// its start-up scene (so the sound manager, the progress record and the flow
// manager are there) offline and with the start-up flow stopped, the presentation prefabs
// placed into that scene, a stand-in car, and frames whose input is fed the
// way the window backend feeds it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Time.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"
#include "platform/vehicle/CarController.hpp"
#include "tests/harness/TestGame.hpp"

namespace hudtest {

// The vehicle panel flag for one test; put back however the test ends.
struct PanelFlag {
    explicit PanelFlag(bool value) : saved(Constants::isCarPanelActive) { Constants::isCarPanelActive = value; }
    ~PanelFlag() { Constants::isCarPanelActive = saved; }
    bool saved;
};

class Stage {
public:
    Stage() : game_(Options()) {
        game_.RunFrames(1); // the start steps
        // No consent screen and no menu: the tests own the scene.
        if (GameManager* gm = Toolbox::GameManager()) gm->CancelInvoke();
        sr::Time::SetTimeScale(1.f);
        ResetInputs();
    }
    ~Stage() {
        ResetInputs();
        sr::Time::SetTimeScale(1.f);
    }

    sr::test::TestGame& game() { return game_; }
    Prefs_Data& prefs() { return Toolbox::DB()->Prefs(); }

    // A prefab placed into the scene, awake and enabled.
    sr::GameObject* Place(const std::string& prefab) {
        sr::GameObject* o = sr::Instantiate(prefab);
        EXPECT_NE(o, nullptr) << prefab;
        return o;
    }
    // The HUD prefab with its driving buttons shown, as after the countdown.
    HUDListner* PlaceHud(bool controls = true) {
        sr::GameObject* o = Place("Prefabs/Gameplay/HUD");
        HUDListner* hud = o ? o->GetComponent<HUDListner>() : nullptr;
        if (hud && controls) hud->Set_CarControls(true);
        return hud;
    }

    // A car the HUD reads: tagged as the player's, with a car controller whose
    // read-outs the test sets (no body, so nothing moves it).
    sr::CarController* MakeCar(float speed, float nitrous, sr::Vec3 at = sr::Vec3(0.f)) {
        sr::GameObject* o = sr::GameObject::Create("TestCar");
        o->tag = "Player";
        o->transform().SetPosition(at);
        auto* car = o->AddComponent<sr::CarController>();
        car->speed = speed;
        car->nitrous = nitrous;
        return car;
    }

    // One frame; `input` runs where the window backend adds its events.
    void Frame(const std::function<void()>& input = {}) {
        sr::Input::BeginFrame();
        if (input) input();
        game_.engine().Frame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(int(s / kDt + 0.5)); }

    // The window pixel at the centre of a UI object (laid out now).
    static sr::Vec2 CenterOf(sr::GameObject* o) {
        sr::Engine::Get().GetSubsystem<sr::UiSystem>().LayoutNow();
        auto* rt = o ? o->GetComponent<sr::RectTransform>() : nullptr;
        return rt ? rt->WindowCenter() : sr::Vec2(-1.f);
    }

    static int OneShots(const std::string& clip) {
        return sr::AudioSystem::Get().CountRecords(sr::AudioRecordKind::OneShot, clip);
    }

    static void ResetInputs() {
        HUDListner::gasInput = HUDListner::brakeInput = HUDListner::handbrakeInput = 0.f;
        HUDListner::steerInput = HUDListner::nosInput = 0.f;
        HUDListner::skipped = false;
        HUDListner::nosValue = 100.f;
        sr::CarController::sharedInput = sr::CarInput{};
        sr::Input::Reset();
    }

    static constexpr float kDt = 1.f / 60.f;

private:
    static sr::test::TestGameOptions Options() {
        sr::test::TestGameOptions o;
        // No ad network: no app-open ad or banner takes the fingers meant for
        // the HUD.
        o.offline = true;
        o.launch = {{"ads-speed", "1000"}};
        return o;
    }
    sr::test::TestGame game_;
};

} // namespace hudtest
