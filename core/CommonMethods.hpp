// CommonMethods and LeanMethods: small general-purpose components that fire a
// list of calls (`OnStart`, bindings like a button's) `runAfterTime` seconds of
// game time after they start, and offer single-purpose operations for
// animations, timelines and buttons to call by name: load a scene, create a
// resource, end the fail banner (DestroyYouFail opens the level fail screen),
// the respawn flash, the level-start steps. Nothing runs if the object goes
// before the wait is over.
#pragma once

#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/ui/UiEvent.hpp"

class LeanMethods : public sr::Component {
    SR_CLASS(LeanMethods, sr::Component)
public:
    float runAfterTime = 0.f;
    sr::UiEvent OnStart;

    void Start() override;
    void RunOnStart();
    sr::Routine CR_RunOnStart();
    void LoadLevelWithLoading(int _index);
    void LoadLevelWithoutLoading(int _index);

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LeanMethods>& c);
};

class CommonMethods : public LeanMethods {
    SR_CLASS(CommonMethods, LeanMethods)
public:
    void Start() override;
    void InstantiateFromResources(std::string _path);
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
