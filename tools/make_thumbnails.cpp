// make_thumbnails: renders the five vehicles' pictures that the screens show
// (the vehicle panel's tiles, the daily reward, the unlock message, the trial
// offers) and writes them over resources/Sprites/Vehicles/vehicle_N.png.
// Each is the vehicle's look drawn by the game's own renderer in a window
// (Mesa's software rasteriser, so every machine writes the same pictures). The game only loads these files: no car is drawn off screen while
// a screen opens. Run it from the source folder after a vehicle's look
// changes; a window test fails while a picture is out of date.
//
//   xvfb-run -a build/dev/tools/make_thumbnails [output folder]
//                                        (default resources/Sprites/Vehicles)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/Texture.hpp"
#include "platform/render/WindowBackend.hpp"
#include "platform/vehicle/VehicleModule.hpp"

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "resources/Sprites/Vehicles";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    sr::Engine engine;
    sr::RegisterRenderModule();
    sr::RegisterPhysicsModule();
    sr::RegisterVehicleModule();
    auto backend = sr::CreateWindowBackend();
    if (!backend || !backend->Init()) {
        std::fprintf(stderr, "no GL window (is DISPLAY set? xvfb-run -a gives one)\n");
        return 1;
    }
    int failed = 0;
    for (int i = 0; i < VehicleThumbnails::kVehicles; ++i) {
        auto picture = VehicleThumbnails::Render(VehicleThumbnails::TemplatePath(i));
        std::string name = "vehicle_";
        name += std::to_string(i);
        name += ".png";
        const std::string file = (out / name).string();
        if (picture && picture->SavePng(file)) {
            std::printf("%s\n", file.c_str());
        } else {
            std::fprintf(stderr, "vehicle %d: no picture\n", i);
            ++failed;
        }
    }
    backend.reset();
    return failed == 0 ? 0 : 1;
}
