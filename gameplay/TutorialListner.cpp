/*
 * Walks the player through a list of tutorial steps on the levels that have one. Start either ends
 * the tutorial at once or quietens the scene and shows step 0; each Okay hides the current step
 * and shows the next, until ShowStep runs off the list and calls EndTutorial. That is the single
 * way out: it undoes the sound and camera changes and starts the HUD's timer, also on levels
 * without a tutorial. `ended_` makes it happen once.
 */
#include "gameplay/TutorialListner.hpp"

#include <algorithm>

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"

SR_DEFINE_CLASS(TutorialListner)

void TutorialListner::Describe(sr::ClassBuilder<TutorialListner>& c) {
    c.Op("OnPress_Okay", &TutorialListner::OnPress_Okay);
}

void TutorialListner::Reflect(sr::Reflector& r) {
    r("steps", steps);
    r("stepDescriptionHeadingVal", stepDescriptionHeadingVal);
    r("stepDescriptionBodyVal", stepDescriptionBodyVal);
    r("stepVoiceover", stepVoiceover);
    r("descriptionObj", descriptionObj);
    r("descriptionHeadingTxt", descriptionHeadingTxt);
    r("descriptionBodyTxt", descriptionBodyTxt);
    r("tutorialLevels", tutorialLevels);
}

void TutorialListner::MakeRoomForTexts() {
    const auto reserveLongest = [](sr::Text* t, const std::vector<std::string>& texts) {
        size_t longest = 0;
        // Finds the longest text so that the label's string gets its full capacity once, up front;
        // an empty list reserves nothing.
        for (const std::string& s : texts) longest = std::max(longest, s.size());
        if (t) t->text.reserve(longest);
    };
    reserveLongest(descriptionHeadingTxt.Get(), stepDescriptionHeadingVal);
    reserveLongest(descriptionBodyTxt.Get(), stepDescriptionBodyVal);
}

// An Okay can come in before Start has run.
void TutorialListner::Awake() { MakeRoomForTexts(); }

void TutorialListner::Start() {
    DB* db = Toolbox::DB();
    const int level = db ? db->Prefs().Get_LastSelectedLevelOfCurrentGameMode() : 0;
    const bool teaches = std::find(tutorialLevels.begin(), tutorialLevels.end(), level) != tutorialLevels.end();
    // Without a DB the level counts as 0, so the tutorial still runs if 0 is listed.
    if (steps.empty() || !teaches) {
        EndTutorial();
        return;
    }
    if (sr::AudioSource* crowd = GameplayLink::Level3DAudioSource()) crowd->SetEnabled(false);
    if (sr::GameObject* cam = GameplayLink::TutorialCamera()) cam->SetActive(true);
    if (SoundsManager* s = Toolbox::Soundmanager(); s && s->musicSource) {
        // Lowered relative to the current volume, for example 0.8 to 0.3. EndTutorial does not add
        // the 0.5 back but sets the volume saved in the preferences.
        s->Set_MusicVolume(s->musicSource->volume() - 0.5f);
    }
    // Hides every step first, so that only the one ShowStep turns on is visible.
    for (auto& step : steps) {
        if (sr::GameObject* o = step.Get()) o->SetActive(false);
    }
    curIndex = 0;
    ShowStep(curIndex);
}

void TutorialListner::ShowStep(int i) {
    // Running past the last step is the normal end: with three steps the third Okay makes the
    // index 3 and lands here.
    if (i < 0 || i >= int(steps.size())) {
        EndTutorial();
        return;
    }
    const size_t n = size_t(i);
    if (sr::GameObject* o = steps[n].Get()) o->SetActive(true);
    if (sr::GameObject* d = descriptionObj.Get()) d->SetActive(true);
    // The text and voice lists may be shorter than `steps`; a step without an entry leaves the
    // label as it was.
    if (sr::Text* t = descriptionHeadingTxt.Get(); t && n < stepDescriptionHeadingVal.size()) {
        t->SetText(stepDescriptionHeadingVal[n]);
    }
    if (sr::Text* t = descriptionBodyTxt.Get(); t && n < stepDescriptionBodyVal.size()) {
        t->SetText(stepDescriptionBodyVal[n]);
    }
    if (SoundsManager* s = Toolbox::Soundmanager(); s && n < stepVoiceover.size() && stepVoiceover[n]) {
        s->PlaySoundAfterStop(stepVoiceover[n]);
    }
}

void TutorialListner::OnPress_Okay() {
    if (ended_) return;
    PlayClick();
    if (GameManager* gm = Toolbox::GameManager()) gm->FBAnalytic_EventDesign("Tutorial_Press_Okay");
    if (curIndex >= 0 && curIndex < int(steps.size())) {
        if (sr::GameObject* o = steps[size_t(curIndex)].Get()) o->SetActive(false);
    }
    curIndex += 1;
    ShowStep(curIndex);
}

void TutorialListner::EndTutorial() {
    // Set before the work below, so a later call, or an Okay after the end, changes nothing.
    if (ended_) return;
    ended_ = true;
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        if (DB* db = Toolbox::DB()) {
            s->Set_SoundVolume(db->Prefs().soundVolume);
            s->Set_MusicVolume(db->Prefs().musicVolume);
        }
    }
    if (sr::AudioSource* crowd = GameplayLink::Level3DAudioSource()) crowd->SetEnabled(true);
    if (sr::GameObject* cam = GameplayLink::TutorialCamera()) cam->SetActive(false);
    if (HUDListner* hud = Toolbox::HUDListner()) hud->StartTimer_Status(true);
    gameObject().SetActive(false);
    sr::Time::SetTimeScale(1.f);
}
