// Loading in a real window (Xvfb, Mesa's software rasteriser): the gameplay
// scene's pictures are decoded on decoding threads while it loads, every one of
// them by the end of the first frame's draw, and the level behind the vehicle
// panel has every picture it will show decoded before its drive starts, so none
// is decoded in the middle of the drive, nor when the finish's screen shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Game.hpp"
#include "core/Constants.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/Texture.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "tests/harness/TestGame.hpp"
#include "tests/render/XvfbServer.hpp"

namespace sr {
namespace {

namespace fs = std::filesystem;

TEST(LoadingWindow, EveryPictureIsDecodedBeforeTheDriveAndNoneInTheMiddleOfIt) {
    test::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(why)) {
        if (test::XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
        FAIL() << why;
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const std::string dir = test::MakeTempDir("skyramps-loading");
    LaunchOptions::Clear();
    LaunchOptions::Set("vsync", "0");
    LaunchOptions::Set("mode", "0");
    LaunchOptions::Set("level", "0");
    LaunchOptions::Set("ads-speed", "1000");
    LaunchOptions::Set("autoplay", "1");
    Constants::isCarPanelActive = true; // the level loads behind the vehicle panel, as a player's does
    {
        GameOptions o;
        o.headless = false;
        o.dataDir = dir;
        o.scene = "2";
        o.echoLog = false;
        const int atStart = Texture::filesDecoded(); // the loading already decodes
        Game game(o);
        ASSERT_TRUE(game.Boot());
        ASSERT_FALSE(game.backend().headless()) << "no window on " << xvfb.display();
        game.Step();
        EXPECT_EQ(Texture::decodesUnfinished(), 0) << "the first frame's draw leaves nothing undecoded";
        EXPECT_GE(Texture::filesDecoded() - atStart, 5) << "the panel's five car pictures, at least";

        // Through the panel and the start show to the drive.
        auto driving = [] {
            GameplayController* gc = Toolbox::GameplayController();
            GameObject* car = gc ? gc->SpawnedVehicle().Get() : nullptr;
            return car && car->GetComponent<Autopilot>();
        };
        const double giveUp = Time::realtimeSinceStartup() + 60.0;
        while (!driving() && Time::realtimeSinceStartup() < giveUp) game.Step();
        ASSERT_TRUE(driving()) << "the autoplay never started driving";
        EXPECT_EQ(Texture::decodesUnfinished(), 0);

        const int atDrive = Texture::filesDecoded();
        for (int i = 0; i < 120 && driving(); ++i) game.Step();
        EXPECT_EQ(Texture::filesDecoded(), atDrive) << "a picture was decoded in the middle of the drive";
        // The finish's screen, made ready while the level loaded, shows its pictures
        // for the first time: none of them is read from its file now either.
        ASSERT_NE(Toolbox::GameManager(), nullptr);
        Toolbox::GameplayController()->HUD_Status(false); // as the finish leaves it
        Toolbox::GameManager()->InstantiateUI_LevelComplete();
        for (int i = 0; i < 30; ++i) game.Step();
        ASSERT_NE(GameObject::Find("LevelComplete"), nullptr);
        EXPECT_EQ(Texture::filesDecoded(), atDrive) << "the finish screen's pictures were decoded when it showed";
    }
    LaunchOptions::Clear();
    Constants::isCarPanelActive = true;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace sr
