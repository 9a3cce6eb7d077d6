// The menu scene in a real window: the main menu, the garage and the level
// strip are drawn with their buttons, and the chosen vehicle stands on the
// stage behind the first two.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/render/Texture.hpp"
#include "tests/harness/TestGame.hpp"
#include "tests/render/XvfbServer.hpp"
#include "tests/render/WindowRun.hpp"

using namespace sr;
using sr::test::XvfbServer;

namespace {

// Pixels near a colour (each channel within `tol`) in a window-fraction box.
int Near(const Texture& p, uint32_t rgb, float x0, float y0, float x1, float y1, int tol = 28) {
    // `rgb` has no alpha byte while PixelAt's value ends in one, so the same channel sits eight
    // bits higher there; alpha is ignored.
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 255), b = int(rgb & 255);
    int n = 0;
    // Every second pixel is looked at both ways, about a quarter of the box, so a count of 200
    // stands for roughly 800 pixels on screen. The far edges are left out, which keeps a fraction
    // of 1 inside the picture.
    for (int y = int(y0 * p.height); y < int(y1 * p.height); y += 2) {
        for (int x = int(x0 * p.width); x < int(x1 * p.width); x += 2) {
            const uint32_t c = p.PixelAt(x, y);
            const int pr = int(c >> 24), pg = int((c >> 16) & 255), pb = int((c >> 8) & 255);
            if (std::abs(pr - r) <= tol && std::abs(pg - g) <= tol && std::abs(pb - b) <= tol) ++n;
        }
    }
    return n;
}

// Samples a grid seven pixels apart and keeps the top four bits of each colour channel, so 3fbf5f
// counts as 30b050. Slight differences in shade mostly fall together and do not pass for a drawn
// screen.
int Colours(const Texture& p) {
    std::set<uint32_t> colours;
    for (int y = 0; y < p.height; y += 7) {
        for (int x = 0; x < p.width; x += 7) colours.insert(p.PixelAt(x, y) & 0xf0f0f000u);
    }
    return int(colours.size());
}

} // namespace

TEST(MenuWindow, TheMainMenuGarageAndLevelStripShowTheirButtonsAndTheVehicle) {
    XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(why)) {
        // A machine without Xvfb skips the test; one that has it but cannot start it fails.
        if (XvfbServer::FindXvfb().empty()) GTEST_SKIP() << why;
        FAIL() << why;
    }
    const std::string dir = sr::test::MakeTempDir();
    // The name also picks the checks further down. Taps run in order, each on a screen the ones
    // before it opened, and a false `vehicle` leaves the car unchecked without requiring its
    // absence.
    struct Shot {
        const char* name;
        std::vector<std::string> taps;
        bool vehicle;
    };
    const Shot shots[] = {
        {"main", {}, true},
        {"garage", {"MenuCanvas/MainMenu/Start", "MenuCanvas/ModeSelection/MegaRamp"}, true},
        {"levels", {"MenuCanvas/MainMenu/Start", "MenuCanvas/ModeSelection/MegaRamp", "MenuCanvas/Garage/Play",
                    "MenuCanvas/Environment/Env0", "MenuCanvas/Country/NextBtn"}, false},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        const std::string script = dir + "/" + s.name + ".txt";
        {
            std::ofstream f(script);
            // Taps are 0.5 apart and quitting waits 0.8 beyond the next free slot. The five taps
            // of "levels" fall at 0.6 to 2.6, so it quits at 3.9; "main" has none and quits at
            // 1.4.
            double at = 0.6;
            for (const std::string& t : s.taps) {
                f << "at " << at << " tap " << t << "\n";
                at += 0.5;
            }
            f << "at " << at + 0.8 << " quit\n";
        }
        const std::string shot = dir + "/" + s.name + ".png";
        const std::string log = dir + "/" + s.name + ".log";
        // Each run gets a data folder of its own, so nothing saved by one shot can change what the
        // next one shows.
        const int code = sr::test::RunGame({SKYRAMPS_GAME_BINARY, "--scene", "1", "--script", script, "--screenshot", shot,
                                            "--data-dir", dir + "/data-" + s.name},
                                           xvfb.display(), log);
        ASSERT_EQ(code, 0) << sr::test::ReadText(log);
        auto p = Texture::LoadFile(shot);
        ASSERT_NE(p, nullptr) << sr::test::ReadText(log);
        EXPECT_GE(Colours(*p), 16) << "the screenshot is (almost) one colour";
        // The green main button along the bottom (START, PLAY) or the strip's blue tiles.
        if (std::string(s.name) == "levels") {
            EXPECT_GT(Near(*p, 0x1d3b66, 0.05f, 0.3f, 0.95f, 0.75f), 200) << "level tiles";
            EXPECT_GT(Near(*p, 0xffffff, 0.05f, 0.3f, 0.3f, 0.75f, 10), 50) << "the first tile's number";
        } else {
            EXPECT_GT(Near(*p, 0x3fbf5f, 0.3f, 0.75f, 1.0f, 1.0f), 200) << "the main button";
            EXPECT_GT(Near(*p, 0x1d3b66, 0.0f, 0.2f, 1.0f, 0.8f), 100) << "the side buttons";
        }
        if (s.vehicle) {
            // The red car body in the middle of the stage.
            EXPECT_GT(Near(*p, 0xd7262e, 0.3f, 0.3f, 0.7f, 0.75f, 60), 150) << "the vehicle";
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
