/*
 * Sweeps a needle along the waypoints and turns its place into a coin multiplier. Each frame
 * Update moves the needle, multiplies the number shown in Val and keeps the product in
 * TotalAdCoins. StopSliderFn freezes the needle and, half a second later, the rewarded video is
 * asked for; its reward pays TotalAdCoins and then goes on to the next level.
 */
#include "results/MoveObject.hpp"

#include <cstdlib>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "results/LevelCompleteListner.hpp"
#include "results/ResultFlow.hpp"

SR_DEFINE_CLASS(MoveObject)

using namespace ResultFlow;

void MoveObject::Describe(sr::ClassBuilder<MoveObject>& c) {
    c.Op("StopSliderFn", &MoveObject::StopSliderFn);
    c.Op("OnPress_GetCoins", &MoveObject::OnPress_GetCoins);
    c.Op("Reward_Coins", &MoveObject::Reward_Coins);
    c.Op("GoNext", &MoveObject::GoNext);
}

void MoveObject::Reflect(sr::Reflector& r) {
    r("levelCompleteListner", levelCompleteListner);
    r("Positions", Positions);
    r("CoinText", CoinText);
    r("Val", Val);
    r("ObjectSpeed", ObjectSpeed);
}

// A shared edge belongs to the earlier segment: -187 gives 2, while -186 gives 3. Outside -314 to
// 544 the last value holds, which is 0 until the needle first enters a segment.
int MoveObject::MultiplierAt(float x, int current) {
    if (x >= -314.f && x <= -187.f) return 2;
    if (x > -187.f && x <= -49.f) return 3;
    if (x > -49.f && x <= 208.f) return 4;
    if (x > 208.f && x <= 314.f) return 1;
    if (x > 314.f && x <= 382.f) return 2;
    if (x > 382.f && x <= 544.f) return 3;
    return current;
}

void MoveObject::Start() {
    if (!levelCompleteListner) {
        // With no listener set by the layout, climb to the topmost parent and search down from
        // there.
        sr::GameObject* root = &gameObject();
        while (root->parent()) root = root->parent();
        levelCompleteListner = root->GetComponentInChildren<LevelCompleteListner>(true);
    }
    NextPositionIndex = 0;
    if (!Positions.empty()) NextPosition = Positions[0];
}

void MoveObject::MoveNeedle() {
    sr::GameObject* next = NextPosition.Get();
    if (!next || Positions.empty()) return;
    sr::Transform& t = transform();
    sr::Vec3 target = next->transform().localPosition;
    if (glm::length(target - t.localPosition) <= 1.f) {
        // The index wraps, so with three waypoints it runs 0, 1, 2, 0.
        NextPositionIndex = (NextPositionIndex + 1) % int(Positions.size());
        NextPosition = Positions[size_t(NextPositionIndex)];
        if (!NextPosition) return;
        target = NextPosition->transform().localPosition;
    }
    const sr::Vec3 d = target - t.localPosition;
    const float distance = glm::length(d);
    const float step = ObjectSpeed * sr::Time::deltaTime();
    // At speed 600 and a 0.02 s frame the step is 12: a target 30 away is approached by 12, one 8
    // away is landed on exactly. This prevents overshoot and also avoids dividing by a zero
    // distance.
    t.localPosition = distance <= step ? target : t.localPosition + d * (step / distance);
    CoinsMultiplication = MultiplierAt(t.localPosition.x, CoinsMultiplication);
}

void MoveObject::Update() {
    if (!stopSlider) MoveNeedle();
    // Runs on after the stop, so a change in Val still reaches the payout. "450" at x3 gives 1350;
    // text that doesn't start with a number counts as 0.
    const int base = Val ? std::atoi(Val->text.c_str()) : 0;
    if (CoinText) CoinText->SetText(std::to_string(base * CoinsMultiplication));
    TotalAdCoins = CoinText ? std::atoi(CoinText->text.c_str()) : base * CoinsMultiplication;
}

void MoveObject::StopSliderFn() {
    // Further presses are ignored, so only one video request is scheduled.
    if (stopSlider) return;
    stopSlider = true;
    Invoke("OnPress_GetCoins", 0.5f);
}

void MoveObject::OnPress_GetCoins() {
    Analytics::LogEvent("Slider_Coins");
    PlayOption();
    // A screen gone while the video played still pays what the needle showed.
    const int amount = TotalAdCoins;
    AskRewardedFor(this, Constants::WaitingTxt1, [](MoveObject& m) { m.Reward_Coins(); }, [amount] {
        sr::Log::Info("QX >> Slider_COINS has been rewarded");
        Analytics::LogEvent("Slider_Coins_has_been_rewarded");
        PayCoins(amount);
    });
}

void MoveObject::Reward_Coins() {
    sr::Log::Info("QX >> Slider_COINS has been rewarded");
    Analytics::LogEvent("Slider_Coins_has_been_rewarded");
    PayCoins(TotalAdCoins);
    Flow().Instantiate_CoinEffect();
    // The delay leaves the coin effect 2.5 seconds on screen before the level changes.
    Invoke("GoNext", 2.5f);
}

void MoveObject::GoNext() {
    if (LevelCompleteListner* lc = levelCompleteListner.Get()) lc->OnPress_Next();
}
