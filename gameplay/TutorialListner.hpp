// TutorialListner: the in-level tutorial, the HUD's panel "HUD/TutorialPanel".
// The countdown's end shows the panel (HUDListner::ShowTutorial); the level's
// clock starts when the tutorial ends. On the levels in `tutorialLevels` (the
// first level of every mode) it walks the player through its steps: each step
// shows its object (a marker on the buttons it talks about), its heading and
// body, and plays its voice-over; the Okay button moves on. Meanwhile the
// level's crowd sound is off, the tutorial camera on and the music 0.5 lower.
// On every other level, or without steps, it ends at once.
//
// Ending: the sound and music volumes back from the progress record, the crowd
// sound on, the tutorial camera off, the level's clock started
// (HUDListner::StartTimer_Status(true)), the panel hidden, the time scale 1.
// Not for: hints during the drive (the turn hint is the trigger handler's).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ScreenBase.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/ui/Text.hpp"

class TutorialListner : public ScreenBase {
    SR_CLASS(TutorialListner, ScreenBase)
public:
    std::vector<sr::Handle<sr::GameObject>> steps;
    std::vector<std::string> stepDescriptionHeadingVal;
    std::vector<std::string> stepDescriptionBodyVal;
    std::vector<std::shared_ptr<sr::AudioClip>> stepVoiceover;
    sr::Handle<sr::GameObject> descriptionObj;
    sr::Handle<sr::Text> descriptionHeadingTxt;
    sr::Handle<sr::Text> descriptionBodyTxt;
    int curIndex = 0;
    // Level numbers (zero-based, any mode) whose start teaches the steps.
    std::vector<int> tutorialLevels{0};

    bool ended() const { return ended_; }

    void OnPress_Okay();
    // Gives the heading and body texts room for the longest step's, so showing
    // the steps allocates nothing. The HUD asks at load; Awake asks again.
    void MakeRoomForTexts();

    static void Describe(sr::ClassBuilder<TutorialListner>& c);
    // File fields: the ones above by name (paths for the objects and texts,
    // resource paths for the voice-overs).
    void Reflect(sr::Reflector& r) override;
    void Awake() override;
    void Start() override;

private:
    void ShowStep(int i);
    void EndTutorial();
    bool ended_ = false;
};
