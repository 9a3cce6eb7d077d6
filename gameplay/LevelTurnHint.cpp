/*
 * Checks the HUD's turn hint each frame; the first negative steerInput while it shows ends it, and
 * hiding it stops later frames from repeating this.
 */
#include "gameplay/LevelTurnHint.hpp"

#include "core/Toolbox.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Time.hpp"

SR_DEFINE_CLASS(LevelTurnHint)

void LevelTurnHint::Update() {
    HUDListner* hud = Toolbox::HUDListner();
    sr::GameObject* hint = hud ? hud->LeftPressTutorial.Get() : nullptr;
    if (!hint || !hint->activeInHierarchy() || HUDListner::steerInput >= 0.f) return;
    sr::Time::SetTimeScale(1.f);
    hud->OnRelease_Brake();
    hint->SetActive(false);
}
