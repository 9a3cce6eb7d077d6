// VehicleThumbnails: the pictures of the five vehicles that the screens show
// (the vehicle panel's tiles, the daily reward's vehicle days, the unlock
// message, the trial offers), each with its name. Each picture is the
// vehicle's look (its driving template, as the garage stage shows it) rendered
// into an off-screen picture, a three-quarter view on a clear background; the
// pictures are rendered ahead of time by tools/make_thumbnails and ship as the
// sprites "Sprites/Vehicles/vehicle_N", so a screen that shows a car only
// loads a file (no car is built and drawn off screen while the game starts,
// which took most of the first frame on a phone), in a window and headless
// alike. A window test renders them again and fails when a shipped picture no
// longer matches its car. Not for the garage stage itself, which shows the
// live model (ShowroomModel).
//
// The pictures (half a megabyte each in the GPU) are held by the screens that
// show them and let go of with the last one (the resource cache keeps them
// only while held). A level keeps the pictures its result screens may offer
// from its load on (KeepOffers), so its finish never waits for a file.
#pragma once

#include <memory>
#include <string>

class Prefs_Data;

namespace sr {
class GameObject;
class Texture;
}

class VehicleThumbnails {
public:
    static constexpr int kWidth = 512; // picture size, pixels (2:1, as the sprites)
    static constexpr int kHeight = 256;
    static constexpr int kVehicles = 5;
    static constexpr const char* kFolder = "Sprites/Vehicles"; // the sprites' resource folder

    // Loads the five pictures into the resource cache, so the screen that
    // opens first pays for them up front. True when all five are there.
    static bool Ensure();
    // Keeps the pictures of the cars a level's result screens may offer for a
    // trial (the locked ones they pick from) and lets go of the others it kept.
    static void KeepOffers(const Prefs_Data& prefs);
    // The picture shown for vehicle `index`: the sprite's texture. Null (and
    // one log line) when it is missing.
    static std::shared_ptr<sr::Texture> Picture(int index);
    // The vehicle's name as the garage shows it ("DUNE BUGGY"); "" when its
    // record is missing.
    static std::string Name(int index);
    // Writes that name into the Text of `label` (nothing when either is missing).
    static void ShowName(sr::GameObject* label, int index);
    // A trial offer's button shows the offered car: its "Icon" image takes the
    // car's picture, wide enough to read (nothing when the button or the
    // picture is missing).
    static void ShowOnButton(sr::GameObject* button, int index);
    // The sprite's resource path of vehicle `index` ("Sprites/Vehicles/vehicle_2").
    static std::string SpritePath(int index);
    // The driving template of vehicle `index` ("Prefabs/Vehicles/Vehicle_3").
    static std::string TemplatePath(int index);
    // Renders one vehicle template into a kWidth x kHeight picture, as the
    // shipped sprites were made; null where nothing draws (headless).
    static std::shared_ptr<sr::Texture> Render(const std::string& vehicle);
};
