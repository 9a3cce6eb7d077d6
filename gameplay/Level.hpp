// Level: the record of one level: its countdown in seconds and the lives the
// player starts it with. One data file per level under
// "ScriptableObj/Levels_Mode1/" (and _Mode2, _Mode3), named Level_00, Level_01 ...
// so that the folder's file order is the level order. Read by LevelsManager
// (the HUD's time and lives) and LevelHandler (the gameplay controller's copy).
// Not for the level's scenery: that is its level template prefab.
#pragma once

#include "platform/engine/Asset.hpp"

class Level : public sr::Asset {
    SR_CLASS(Level, sr::Asset)
public:
    int time = 0;  // seconds on the countdown
    int lives = 0; // lives at the start of the level

    static constexpr int kMostSeconds = 3600;     // an hour on the clock at most
    static constexpr int kFallbackSeconds = 120;  // for a file whose time is unusable

    // File fields: "time", "lives".
    void Reflect(sr::Reflector& r) override;
};
