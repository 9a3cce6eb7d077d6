// VehicleThumbnails: the pictures of the five vehicles that the screens show
// (the vehicle panel's tiles, the daily reward's vehicle days, the unlock
// message, the trial offers), each with its name. Where a GPU draws, each vehicle's look (its driving template, as
// the garage stage shows it) is rendered once into an off-screen picture, a
// three-quarter view on a clear background, and that picture takes the place
// of the committed sprite "Sprites/Vehicles/vehicle_N" in the resource cache,
// so every screen naming the sprite shows the rendered car. Headless there is
// no GPU and nothing is rendered: the committed sprite stays as the placeholder.
//
// Called by the screens that show a vehicle when they are made; the first call
// that finds a GPU renders all five (a few milliseconds each), later calls cost
// nothing. Not for the garage stage itself, which shows the live model
// (ShowroomModel).
#pragma once

#include <memory>
#include <string>

namespace sr {
class GameObject;
class Texture;
}

class VehicleThumbnails {
public:
    static constexpr int kWidth = 512; // picture size, pixels (2:1, as the sprites)
    static constexpr int kHeight = 256;

    // Renders the thumbnails if a GPU draws and they are not made yet. True
    // when they are rendered (now or before).
    static bool Ensure();
    // The picture shown for vehicle `index`: the sprite's texture, rendered or
    // the committed placeholder. Null (and one log line) when there is neither.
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
    // Renders one vehicle template ("Prefabs/Vehicles/Vehicle_3") into a
    // kWidth x kHeight picture; null where nothing draws.
    static std::shared_ptr<sr::Texture> Render(const std::string& vehicle);
    // Forgets that the thumbnails were made (a new window, the tests).
    static void Reset();
};
