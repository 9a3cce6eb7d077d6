// LevelTurnHint: the level's end of the turn hint. A "TurnLeftPointer" zone
// brakes the car, slows the game to a tenth and shows the HUD's hint to steer
// left (VehicleTriggerHandler); this component, on every level template, ends
// the hint as soon as the player steers left: full game speed again, the brake
// let go, the hint hidden. Without it a level would stay slowed down.
// Not for the zone's own effect (VehicleTriggerHandler) or the hint's look (the HUD).
#pragma once

#include "platform/engine/Component.hpp"

class LevelTurnHint : public sr::Component {
    SR_CLASS(LevelTurnHint, sr::Component)
public:
    void Update() override;
};
