// The ghost: the best finished drive of a level comes back as a see-through car
// on the next play, and a ghost file that cannot be trusted is left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <glm/geometric.hpp>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "gameplay/DriveGhost.hpp"
#include "gameplay/DriveRecorder.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "tests/gameplay/CoreTestKit.hpp"
#include "tests/harness/TestGame.hpp"

namespace {

// Null when there is no recorder at the moment, so the lambdas below, which run again and again
// through a play, test the result before they use it.
DriveRecorder* Recorder() { return DriveRecorder::current.Get(); }

// Milliseconds of drive time, as a map key.
long Key(float seconds) { return std::lround(double(seconds) * 1000.0); }

} // namespace

TEST(DriveGhost, TheGhostOfAnAutopilotDriveFollowsItsPath) {
    Constants::isCarPanelActive = true;
    sr::test::TestGameOptions o;
    o.launch = {{"autoplay", "1"}, {"mode", "0"}, {"level", "1"}, {"ads-speed", "1000"}, {"consent-geo", "other"}};
    sr::test::TestGame g(o);
    auto* director = &g.engine().GetSubsystem<AutoplayDirector>(); // made at boot once a process
    std::map<long, sr::Vec3> path; // where the car was at each moment of its drive
    // The condition doubles as a probe. Each time it is asked, it notes the car's position under
    // the current drive time, and only then reports whether the autopilot is done. The positions
    // must be taken here because the restart below leaves nothing else to compare the ghost with.
    ASSERT_TRUE(g.RunUntil(
        [&] {
            if (DriveRecorder* r = Recorder(); r && r->driving()) {
                path[Key(r->driveSeconds())] = Toolbox::GameplayController()->SpawnedBody()->position();
            }
            return director->done();
        },
        300.0));
    ASSERT_TRUE(director->results().front().finished);
    ASSERT_TRUE(std::filesystem::exists(GhostFile::PathFor(0, 1)));
    // Guards the second half of the test: with only a few moments noted, a ghost could match them
    // by luck.
    ASSERT_GT(path.size(), 1000u);

    g.Restart();
    // The restart boots again, so the pointer taken before it must not be used any more.
    director = &g.engine().GetSubsystem<AutoplayDirector>();
    float worst = 0.f;
    int compared = 0;
    bool sawGhost = false;
    ASSERT_TRUE(g.RunUntil(
        [&] {
            DriveRecorder* r = Recorder();
            DriveGhost* ghost = r ? r->ghost() : nullptr;
            // Latched, because the ghost need not be there at the moment the play ends.
            sawGhost = sawGhost || ghost;
            if (ghost && r->driving()) {
                // Ghost time and drive time are matched by whole milliseconds, so 12.34 s is
                // looked up as 12340. A ghost time with no noted position under its key is skipped
                // rather than compared with a neighbour, which would add the distance driven in
                // between.
                if (auto at = path.find(Key(ghost->time())); at != path.end()) {
                    worst = std::max(worst, glm::distance(ghost->transform().position(), at->second));
                    ++compared;
                }
            }
            return director->done();
        },
        300.0));
    EXPECT_TRUE(sawGhost) << "the second play of the level brings the first one's ghost";
    // Keeps the distance check from passing on nothing: worst stays 0 if no key ever matches. A
    // path of 2000 moments needs more than 1000 comparisons.
    EXPECT_GT(compared, int(path.size()) / 2) << "compared over the drive";
    EXPECT_LT(worst, 0.5f) << "metres off the path at worst";
}

TEST(DriveGhost, AGhostFileThatCannotBeTrustedIsIgnoredWithALogLine) {
    DriveRecord record;
    // Twenty samples on a straight line, one unit further along z each time, from 0 to 19.
    for (int i = 0; i < 20; ++i) record.AddSample({sr::Vec3(0.f, 0.3f, float(i)), {}, 30.f}, {});
    GhostFile good;
    good.stars = 3;
    good.seconds = 2.f;
    good.record = record;
    const std::string valid = good.Bytes(GhostFile::CourseHash(0, 0));
    std::string flipped = valid;
    // Turns over a single bit in the middle and keeps the length, so the size alone cannot give
    // the damage away.
    flipped[valid.size() / 2] = char(flipped[valid.size() / 2] ^ 0x10);
    struct Case {
        const char* what;
        std::string bytes;
        bool ghostsOn;
        bool ghost;
    };
    // The second row has the same bytes as the first and differs only in the setting. The last row
    // is whole in itself but made for another course hash, so it must be refused for where it
    // belongs and not for damage.
    const Case cases[] = {
        {"a good file", valid, true, true},
        {"ghosts turned off", valid, false, false},
        {"a damaged file", flipped, true, false},
        {"a cut file", valid.substr(0, valid.size() - 7), true, false},
        {"another course", good.Bytes(GhostFile::CourseHash(0, 0) + 1), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coretest::Drive d;
        {
            // The inner scope closes the stream, which puts the bytes on disk before the drive
            // starts and the ghost is looked for.
            std::ofstream f(GhostFile::PathFor(0, 0), std::ios::binary);
            f << c.bytes;
        }
        sr::PlayerPrefs::SetInt(GhostFile::kSettingKey, c.ghostsOn ? 1 : 0);
        d.hud()->StartTimer_Status(true); // the drive is on
        d.game().RunFrames(3);
        ASSERT_NE(Recorder(), nullptr);
        EXPECT_EQ(Recorder()->ghost() != nullptr, c.ghost);
        // The log line is expected only when a file was refused. With ghosts turned off there is
        // no ghost either, but the log must stay silent, so a missing ghost alone does not call
        // for the line.
        EXPECT_EQ(d.game().LogContains("; ignored"), c.ghostsOn && !c.ghost);
        EXPECT_TRUE(std::filesystem::exists(GhostFile::PathFor(0, 0))) << "nothing the player owns is deleted";
    }
}
