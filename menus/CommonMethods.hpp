// CommonMethods and LeanMethods: general components that run a list of calls
// (`OnStart`, other components' public operations) once, `runAfterTime`
// seconds of game time after their object starts, and offer the small
// operations that animations, timelines and buttons call by name: load a
// scene, create a resource, end the fail banner, the respawn flash and the
// level-start steps. Nothing runs when the object is removed or hidden before
// the wait is over. CommonMethods also clears the HUD's "start show skipped"
// flag when it starts; LeanMethods does not, and offers only the scene loads.
#pragma once

#include <string>

#include "platform/engine/Component.hpp"
#include "platform/ui/UiEvent.hpp"

class LeanMethods : public sr::Component {
    SR_CLASS(LeanMethods, sr::Component)
public:
    float runAfterTime = 0.f;
    sr::UiEvent OnStart;

    void Start() override;
    void OnDisable() override;
    void RunOnStart();
    void LoadLevelWithLoading(int _index);
    void LoadLevelWithoutLoading(int _index);

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LeanMethods>& c);

protected:
    bool pending_ = false;
};

class CommonMethods : public LeanMethods {
    SR_CLASS(CommonMethods, LeanMethods)
public:
    void Start() override;
    void InstantiateFromResources(const std::string& _path);
    void DestroyCurrentObject();
    void DestroyYouFail();
    void Blink();
    void MuteAudioSource_IfDefaultIsMute();
    void ExtrFunction_AssignCameraCinematic(sr::GameObject* _obj);
    void ExtraFunction_GasForCarStartAnimation();
    void HUDBUTTONSTATUS_SkipStartAnimation(bool) {}
    void EnableLevelStartAnimation();

    static void Describe(sr::ClassBuilder<CommonMethods>& c);
};
