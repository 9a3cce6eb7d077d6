/*
 * Makes the menu components known to the engine's class registry, with one RegisterClass call for
 * each. Apart from a cache rule for the car pictures it does nothing else: it creates no panel and
 * starts no scene.
 */
#include "menus/MenusModule.hpp"

#include "menus/EnvironmentSelectionListner.hpp"
#include "menus/FlagTexture.hpp"
#include "menus/LevelSelectionListner.hpp"
#include "menus/MainMenuListner.hpp"
#include "menus/MenuLaunch.hpp"
#include "menus/ModeSelectionListner.hpp"
#include "menus/SceneryAnimators.hpp"
#include "menus/ShowroomModel.hpp"
#include "menus/SizeAnimation.hpp"
#include "menus/UIManager.hpp"
#include "menus/VehicleSelCameraHandler.hpp"
#include "menus/VehicleSelectionListner.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/ClassInfo.hpp"
#include "platform/engine/Resources.hpp"

void RegisterMenusModule() {
    // The car pictures go with the last screen that shows them.
    sr::Resources::CacheWhileHeld(VehicleThumbnails::kFolder);
    // The list goes by class and not by header, so a new menu component needs its own line here
    // even when it shares a header with one already listed.
    sr::RegisterClass<MenuLaunch>();
    sr::RegisterClass<UIManager>();
    sr::RegisterClass<SizeAnimation>();
    sr::RegisterClass<Fadeinout>();
    // MainMenuListner.hpp alone accounts for three lines: the main menu, the profile panel and the
    // scenery camera. The panels' common base MenuScreen is not in the list; the classes derived
    // from it are.
    sr::RegisterClass<MainMenuListner>();
    sr::RegisterClass<ProfileListenerScript>();
    sr::RegisterClass<MenuCameraHanlder>();
    sr::RegisterClass<ModeSelectionListner>();
    sr::RegisterClass<FirstTimeCheck>();
    sr::RegisterClass<LevelSelectionListner>();
    sr::RegisterClass<LevelButtonListner>();
    sr::RegisterClass<VehicleSelectionListner>();
    sr::RegisterClass<VehicleSelection_Vehicle>();
    sr::RegisterClass<VehicleSelCameraHandler>();
    sr::RegisterClass<ShowroomModel>();
    sr::RegisterClass<EnvironmentSelectionListner>();
    sr::RegisterClass<CountrySelectionListner>();
    sr::RegisterClass<FlagChangeHandler>();
    sr::RegisterClass<FlagTexture>();
    sr::RegisterClass<Rotate>();
    sr::RegisterClass<Rotate_Circle>();
    sr::RegisterClass<RotateAlways>();
    sr::RegisterClass<RotateAround>();
    sr::RegisterClass<Cam1Animation>();
    sr::RegisterClass<rotateCam>();
    sr::RegisterClass<AnimateHeli>();
    sr::RegisterClass<AnimationAirepllane>();
    sr::RegisterClass<AnimateMaterial>();
    sr::RegisterClass<LoopAnimation>();
    sr::RegisterClass<HumanoidRandomAnimatons>();
    sr::RegisterClass<CameraDrag>();
}
