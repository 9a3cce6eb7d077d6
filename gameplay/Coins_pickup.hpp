// Coins_pickup: a collectable with a counter of its own. A car (tag "Player")
// entering its trigger adds `amount_` to the preference "coins" (not the coin
// balance), restarts the pick-up particles and removes the pick-up 0.1 s later;
// the pick-up's own sound plays as it goes. It pays once, however many of the
// car's colliders enter. Every entering object's tag is logged.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

class Coins_pickup : public sr::Component {
    SR_CLASS(Coins_pickup, sr::Component)
public:
    int amount_ = 0;
    sr::Handle<sr::GameObject> paricles_;

    static constexpr const char* kCounterKey = "coins";

    void Reflect(sr::Reflector& r) override;
    void OnTriggerEnter(sr::Collider& other) override;
    void OnDisable() override;

private:
    bool picked_ = false;
    bool touchLogged_ = false; // the first toucher's tag is logged, not every touch
};
