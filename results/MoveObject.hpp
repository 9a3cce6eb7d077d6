// MoveObject: the coin-multiplier slider of the level complete screen. A needle
// sweeps between waypoints over segments worth x1 to x4 of the level's coins;
// the player stops it, and a rewarded video pays the segment under the needle,
// then moves on to the next level. Segments by the needle's local x, first
// match wins: [-314,-187] x2, (-187,-49] x3, (-49,208] x4, (208,314] x1,
// (314,382] x2, (382,544] x3; outside them the multiplier stays as it was.
#pragma once

#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/ui/Text.hpp"

class LevelCompleteListner;

class MoveObject : public sr::Component {
    SR_CLASS(MoveObject, sr::Component)
public:
    sr::Handle<LevelCompleteListner> levelCompleteListner;
    std::vector<sr::Handle<sr::GameObject>> Positions;
    sr::Handle<sr::Text> CoinText;
    sr::Handle<sr::Text> Val;
    sr::Handle<sr::GameObject> NextPosition;
    int NextPositionIndex = 0;
    float ObjectSpeed = 600.f;
    int CoinsMultiplication = 0;
    bool stopSlider = false;
    int TotalAdCoins = 0;

    // The multiplier for a needle at local x, or `current` outside every segment.
    static int MultiplierAt(float x, int current);

    void Start() override;
    void Update() override;

    void StopSliderFn();
    void OnPress_GetCoins();
    void Reward_Coins();
    void GoNext();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<MoveObject>& c);

private:
    void MoveNeedle();
};
