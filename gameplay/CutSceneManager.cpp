/*
 * Watches for a timeline's end by polling its play state, then hands the screen back once, the
 * flag being set before the hand-over.
 */
#include "gameplay/CutSceneManager.hpp"

#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(CutSceneManager)

void CutSceneManager::Describe(sr::ClassBuilder<CutSceneManager>& c) {
    c.Op("Stop_Player", &CutSceneManager::Stop_Player);
}

void CutSceneManager::Reflect(sr::Reflector& r) { r("playabledirector", playabledirector); }

void CutSceneManager::Update() {
    if (on_complete_timeline) return;
    sr::PlayableDirector* director = playabledirector.Get();
    // An unset player returns before the flag is set, so the check simply runs again next frame.
    if (!director || director->isPlaying()) return;
    on_complete_timeline = true;
    // The HUD object is switched on directly when there is no controller.
    if (GameplayController* gc = GameplayLink::Controller()) gc->HUD_Status(true);
    else if (HUDListner* hud = Toolbox::HUDListner()) hud->gameObject().SetActive(true);
    if (sr::GameObject* parent = director->gameObject().parent()) parent->SetActive(false);
}
