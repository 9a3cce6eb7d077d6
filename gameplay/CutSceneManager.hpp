// CutSceneManager: the end of a level built as a cut-scene instead of a start
// show. It watches the level's timeline player; the first frame it finds it
// not playing (the timeline ended or was stopped) it brings the HUD back and
// hides the timeline's parent object. This happens once.
// Not for: levels with a start show and a countdown (StartAnimationHandler).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/tween/PlayableDirector.hpp"

class CutSceneManager : public sr::Component {
    SR_CLASS(CutSceneManager, sr::Component)
public:
    sr::Handle<sr::PlayableDirector> playabledirector;
    bool on_complete_timeline = false;
    bool startGo = true;

    static void Describe(sr::ClassBuilder<CutSceneManager>& c);
    // File field: "playabledirector" (a path to the timeline player).
    void Reflect(sr::Reflector& r) override;
    void Update() override;
    void Stop_Player() {}
};
