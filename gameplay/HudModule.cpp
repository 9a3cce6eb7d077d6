/*
 * Makes the gameplay screen's classes known to the engine through one function, with one
 * RegisterClass instantiation for each type. The function keeps no state and returns nothing.
 */
#include "gameplay/HudModule.hpp"

#include "gameplay/BriefShow.hpp"
#include "gameplay/CameraLookAtPlayer.hpp"
#include "gameplay/CountdownHandler.hpp"
#include "gameplay/CountdownShot.hpp"
#include "gameplay/CustomCamera.hpp"
#include "gameplay/CutSceneManager.hpp"
#include "gameplay/EndCameraAnimation.hpp"
#include "gameplay/Follow.hpp"
#include "gameplay/BackOnTheRoad.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "gameplay/StartShow.hpp"
#include "gameplay/TimedOverlay.hpp"
#include "gameplay/TutorialListner.hpp"
#include "platform/engine/ClassInfo.hpp"

// A class added to this group needs both its header above and a line here. KeyboardControls has no
// line because HUDListner holds it as a plain member and polls it directly, so the engine does not
// need to know it.
void RegisterHudModule() {
    sr::RegisterClass<HUDListner>();
    sr::RegisterClass<BackOnTheRoad>();
    sr::RegisterClass<TutorialListner>();
    sr::RegisterClass<CameraLookAtPlayer>();
    sr::RegisterClass<EndCameraAnimation>();
    sr::RegisterClass<Follow>();
    sr::RegisterClass<CustomCamera>();
    sr::RegisterClass<StartAnimationSet>();
    sr::RegisterClass<StartAnimationVariant>();
    sr::RegisterClass<StartCameraRig>();
    sr::RegisterClass<StartAnimationHandler>();
    sr::RegisterClass<CountdownHandler>();
    sr::RegisterClass<CountdownShot>();
    sr::RegisterClass<CutSceneManager>();
    sr::RegisterClass<TimedOverlay>();
    sr::RegisterClass<BriefShow>();
}
