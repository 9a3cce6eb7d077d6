// The level's start show: which variant plays (the shared counter), the camera
// rig of the late levels, the show's events, the skip, and the hand-over
// through the countdown to the driving buttons and the level's clock.
#include "tests/gameplay/HudTestKit.hpp"

#include <cstdint>

#include "core/Constants.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/StartAnimationHandler.hpp"
#include "platform/engine/Log.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/ChaseCamera.hpp"

using hudtest::PanelFlag;
using hudtest::Stage;

namespace {

// A level template as the course builder leaves it: a spawn point somewhere on
// the course, turned, and the start animation handler with the built-in shows
// (or `variants` of its own).
StartAnimationHandler* MakeLevel(int variants = 0) {
    sr::GameObject* level = sr::GameObject::Create("TestLevel");
    // Kept inactive while it is put together, so the handler doesn't choose a variant before the
    // spawn point and the set are in place.
    level->SetActive(false);
    sr::GameObject* spawn = sr::GameObject::Create("CarSpawnLevel", &level->transform());
    spawn->transform().SetPosition(sr::Vec3(40.f, 12.f, 100.f));
    // Away from the origin and turned by 90 degrees, so a show that ignored the spawn point's
    // place or turn would film from somewhere else.
    spawn->transform().SetRotation(sr::QuatFromEuler(sr::Vec3(0.f, 90.f, 0.f)));
    auto* handler = level->AddComponent<StartAnimationHandler>();
    if (variants > 0) {
        auto set = std::make_shared<StartAnimationSet>();
        // Default entries are enough, since the test that passes a count looks only at the index
        // and the stored counter.
        for (int i = 0; i < variants; ++i) set->variants.push_back(StartVariantData{});
        handler->animations = set;
    }
    level->SetActive(true); // created: the variant is chosen now
    return handler;
}


// Lists the active shows by index and skips empty slots. Comparing the whole list with a single
// index checks both that the chosen show is on and that the others are off.
std::vector<int> ShownVariants(const StartAnimationHandler& h) {
    std::vector<int> shown;
    for (size_t i = 0; i < h.animationsObj.size(); ++i) {
        if (h.animationsObj[i] && h.animationsObj[i]->activeSelf()) shown.push_back(int(i));
    }
    return shown;
}

TEST(HudStart, VariantsCycleThroughTheSharedCounter) {
    Stage s;
    s.prefs().lastLevelStartAnimation = 0;
    const int expected[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        sr::Log::ClearCapture();
        StartAnimationHandler* h = MakeLevel();
        ASSERT_EQ(h->animationsObj.size(), 3u) << "every course gets three shows";
        EXPECT_EQ(h->index, expected[i]) << "level start " << i;
        EXPECT_EQ(ShownVariants(*h), std::vector<int>{expected[i]});
        EXPECT_TRUE(sr::Log::Contains("Index: " + std::to_string(expected[i])));
        // The stored counter is one step ahead of the show that plays and wraps at three: after
        // index 2 it is 0, so the fourth start plays show 0 again.
        EXPECT_EQ(s.prefs().lastLevelStartAnimation, (expected[i] + 1) % 3);
        EXPECT_EQ(h->GetSpawnPoint(), h->spawnPoint[size_t(expected[i])].Get());
        sr::Destroy(&h->gameObject());
        s.Frame();
    }

    // A counter another level left above 2 plays the second variant.
    struct Case {
        int stored;
        int variants;
        int index;
        int next;
    };
    // The next counter grows from the stored value, not from the index played. Stored 4 plays
    // index 1; with 6 variants 5 is kept, but with 5 or 3 variants it is past the last index and
    // becomes 0. Stored 2 is still in range and plays itself. INT32_MAX has no int above it, so
    // its step must not overflow, and a negative counter plays show 0 and leaves 0.
    const Case cases[] = {{4, 3, 1, 0}, {4, 6, 1, 5}, {4, 5, 1, 0}, {2, 3, 2, 0}, {3, 3, 1, 0},
                          {INT32_MAX, 3, 1, 0}, {-7, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " with " + std::to_string(c.variants) + " variants");
        s.prefs().lastLevelStartAnimation = c.stored;
        StartAnimationHandler* h = MakeLevel(c.variants);
        EXPECT_EQ(h->index, c.index);
        EXPECT_EQ(s.prefs().lastLevelStartAnimation, c.next);
        sr::Destroy(&h->gameObject());
        s.Frame();
    }
}

TEST(HudStart, CameraRigFromLevelFifteenOn) {
    Stage s;
    // Both sides of the limit: 14 is the last level without a rig, 15 the first with one, and 19
    // lies well past it.
    for (int level : {14, 15, 19}) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE("level " + std::to_string(level) + " variant " + std::to_string(variant));
            s.prefs().lastSelectedGameMode = 1;
            // Game mode 1 goes with the Mode2 level field; the tests that leave the mode alone set
            // the Mode1 field instead.
            s.prefs().lastSelectedLevel_Mode2 = level;
            s.prefs().lastLevelStartAnimation = variant;
            StartAnimationHandler* h = MakeLevel();
            s.Frame(); // it starts
            ASSERT_EQ(h->cameraRigEffect.size(), 3u);
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(h->cameraRigEffect[size_t(r)]->activeSelf(), level >= 15 && r == variant) << "rig " << r;
            }
            // The getter returns the variant's rig at level 14 too, where that rig is inactive, so
            // a caller can't take a non-null result to mean that the rig is in use.
            EXPECT_EQ(h->GetCurrentLevelCameraRig(), h->cameraRigEffect[size_t(variant)].Get());
            sr::Destroy(&h->gameObject());
            s.Frame();
        }
    }
}

TEST(HudStart, TheShowFilmsTheCarLetsItRollAndCallsTheCountdown) {
    Stage s;
    s.prefs().lastLevelStartAnimation = 0;
    s.prefs().lastSelectedLevel_Mode1 = 4;
    HUDListner* hud = s.PlaceHud(false);
    StartAnimationHandler* h = MakeLevel();
    sr::GameObject* spawn = h->gameObject().FindChild("CarSpawnLevel");
    // The show runs a few frames without a car, so it has to pick the car up later instead of only
    // at its start.
    s.Frames(3);
    ASSERT_TRUE(s.game().Find("HUD/SkipStart")) << "level 5 may skip its start";

    // The car comes a moment later, at the spawn point, as the level set-up makes it.
    sr::CarController* car = s.MakeCar(0.f, 100.f, spawn->transform().position());
    car->transform().SetParent(&spawn->transform());
    s.Frames(2);
    auto* variant = h->animationsObj[0]->GetComponent<StartAnimationVariant>();
    ASSERT_NE(variant, nullptr);
    sr::Camera* lens = variant->startCamera.Get();
    ASSERT_NE(lens, nullptr);
    EXPECT_TRUE(lens->isActiveAndEnabled());
    EXPECT_EQ(GameplayLink::StartCinematicCamera(), &lens->gameObject());
    // It flies around the spawn point, aimed at the car.
    const sr::Vec3 toCar = glm::normalize(car->transform().position() + variant->data.lookOffset - lens->transform().position());
    // A dot product above 0.999 allows the lens to be about 2.5 degrees off the car, with the
    // show's own look offset added to the target.
    EXPECT_GT(glm::dot(lens->transform().forward(), toCar), 0.999f);
    const sr::Vec3 firstKey = spawn->transform().TransformPoint(variant->data.keys.front().position);
    // Only a few frames have run, so the lens is still near its first key. Keys are local to the
    // spawn point, hence the TransformPoint above.
    EXPECT_LT(glm::length(lens->transform().position() - firstKey), 0.5f);

    // The extra 0.1 s steps safely past the gas moment. The wait further down adds duration minus
    // gasAt, which brings the total to duration plus 0.1 s, just past the countdown call.
    s.Seconds(variant->data.gasAt + 0.1);
    EXPECT_FLOAT_EQ(HUDListner::gasInput, 0.4f);
    // The show's gas has to reach the input that the cars share as well as the HUD's own value.
    EXPECT_FLOAT_EQ(sr::CarController::sharedInput.gas, 0.4f);
    EXPECT_EQ(car->transform().parent(), nullptr) << "the car is let go to roll on";
    EXPECT_EQ(s.game().Find("HUD/SkipStart"), nullptr);
    EXPECT_FALSE(variant->countdownCalled());
    s.Seconds(variant->data.duration - variant->data.gasAt);
    EXPECT_TRUE(variant->countdownCalled());
    (void)hud;
}

TEST(HudStart, SkipPutsTheCarOnTheLineAndJumpsToTheCountdown) {
    Stage s;
    s.prefs().lastLevelStartAnimation = 1;
    s.prefs().lastSelectedLevel_Mode1 = 7;
    HUDListner* hud = s.PlaceHud(false);
    StartAnimationHandler* h = MakeLevel();
    // Named and placed under the level so that the skip can find it; the car starts far away, so
    // landing on the line can't be a coincidence.
    sr::GameObject* line = sr::GameObject::Create("CarSpawnPoint", &h->transform());
    line->transform().SetPosition(sr::Vec3(5.f, 3.f, 8.f));
    sr::CarController* car = s.MakeCar(20.f, 100.f, sr::Vec3(30.f, 3.f, 60.f));
    s.Seconds(1.0);
    auto* variant = h->animationsObj[1]->GetComponent<StartAnimationVariant>();
    ASSERT_FALSE(variant->countdownCalled());

    // Click calls the button's handlers without running a frame, so the checks up to the gas input
    // see what the handler did by itself. The show reacts in the two frames after that.
    ASSERT_TRUE(s.game().Click("HUD/SkipStart"));
    EXPECT_TRUE(HUDListner::skipped);
    EXPECT_EQ(car->transform().parent(), &line->transform());
    EXPECT_LT(glm::length(car->transform().position() - line->transform().position()), 1e-4f);
    EXPECT_TRUE(s.game().Find("HUD/Controls"));
    EXPECT_EQ(s.game().Find("HUD/SkipStart"), nullptr);
    EXPECT_EQ(HUDListner::gasInput, 0.f);
    s.Frames(2);
    EXPECT_TRUE(variant->countdownCalled()) << "the show ends at once";
    // The skip came before gasAt, so ending the show must not also run the roll that it jumped
    // over.
    EXPECT_FALSE(variant->letGo()) << "and never rolls the car";

    // The next level's show starts unskipped.
    sr::Destroy(&h->gameObject());
    s.Frame();
    MakeLevel();
    // Read without a frame after MakeLevel, so the flag has to be down by the time the level is
    // activated.
    EXPECT_FALSE(HUDListner::skipped);
    (void)hud;
}

TEST(HudStart, SkipSilencesTheCamerasOfALevelsOwnShow) {
    Stage s;
    s.prefs().lastLevelStartAnimation = 0;
    s.prefs().lastSelectedLevel_Mode1 = 6;
    s.PlaceHud(false);
    // A template that brings its own shows (a timeline and a camera each).
    sr::GameObject* level = sr::GameObject::Create("TestLevel");
    level->SetActive(false);
    auto* handler = level->AddComponent<StartAnimationHandler>();
    for (int i = 0; i < 3; ++i) {
        sr::GameObject* v = sr::GameObject::Create("Show_" + std::to_string(i), &level->transform());
        // Hidden as built, so a show is seen only if the handler switches it on; with the counter
        // at 0 that is the first one.
        v->SetActive(false);
        sr::GameObject::Create("Lens", &v->transform())->AddComponent<sr::Camera>()->depth = 20.f;
        // Filled before the level is activated, because the handler goes by these entries when it
        // decides whether to build its own shows.
        handler->animationsObj.emplace_back(v);
    }
    level->SetActive(true);
    ASSERT_EQ(level->FindChild("StartAnimations"), nullptr) << "no built-in shows beside the template's own";
    sr::Camera* lens = handler->animationsObj[0]->FindChild("Lens")->GetComponent<sr::Camera>();
    s.Frame();
    EXPECT_EQ(sr::Camera::main(), lens);
    ASSERT_TRUE(s.game().Click("HUD/SkipStart"));
    EXPECT_FALSE(lens->enabled()) << "the chase camera films from the skip on";
}

TEST(HudStart, LevelsZeroToTwoOfferNoSkip) {
    for (int level : {0, 1, 2, 3}) {
        // A new stage for each level, so that the HUD is placed with the level already chosen.
        // Level 3 is the first that offers the skip.
        Stage s;
        s.prefs().lastSelectedLevel_Mode1 = level;
        s.PlaceHud(false);
        s.Frame();
        EXPECT_EQ(s.game().Find("HUD/SkipStart") != nullptr, level == 3) << "level " << level;
    }
}

// The whole start with the real gameplay controller, the cameras, the HUD and
// the countdown rig, on level 6 of the first mode (a level with a skip button).
struct FullStart {
    explicit FullStart(Stage& s, int variant) : noPanel(false) {
        // Set before MakeLevel below, which picks the variant while it activates the level.
        s.prefs().lastLevelStartAnimation = variant;
        s.prefs().lastSelectedLevel_Mode1 = 5;
        s.Place("Prefabs/Gameplay/Cameras");
        gc = sr::GameObject::Create("GameplayController")->AddComponent<GameplayController>();
        hud = s.PlaceHud(false);
        s.Place("Prefabs/Gameplay/CountdownRig");
        handler = MakeLevel();
        line = sr::GameObject::Create("CarSpawnPoint", &handler->transform());
        // The line lies 16 units along z from the spawn point, so a car moved there by a skip can
        // be told from one that stayed.
        line->transform().SetPosition(sr::Vec3(40.f, 12.f, 116.f));
        sr::GameObject* spawn = handler->gameObject().FindChild("CarSpawnLevel");
        car = s.MakeCar(0.f, 100.f, spawn->transform().position());
        car->transform().SetParent(&spawn->transform());
        // The test makes the car and hands it to the controller itself, in place of a spawn by the
        // controller.
        gc->SpawnedVehicle(sr::Handle<sr::GameObject>(&car->gameObject()));
        hud->SetTime(90);
        s.Frame();
        chase = &gc->cameraController->gameObject();
        // A copy, so the show's times can still be read after its objects are gone.
        show = h()->GetComponent<StartAnimationVariant>()->data;
    }
    sr::GameObject* h() const { return handler->animationsObj[size_t(handler->index)].Get(); }

    PanelFlag noPanel;
    // Borrowed pointers: this struct destroys nothing, so use it only while its Stage lives.
    GameplayController* gc = nullptr;
    HUDListner* hud = nullptr;
    StartAnimationHandler* handler = nullptr;
    sr::GameObject* line = nullptr;
    sr::CarController* car = nullptr;
    sr::GameObject* chase = nullptr;
    StartVariantData show;
};

// The show, the countdown it calls, the hand-over to driving and the clock
// started by the tutorial.
TEST(HudStart, FromTheShowToTheDrive) {
    Stage s;
    FullStart f(s, 2);
    ASSERT_TRUE(f.gc->countdownTimer) << "the countdown rig is the controller's countdown display";
    EXPECT_FALSE(f.chase->activeSelf()) << "the chase camera waits for the countdown";

    ASSERT_NE(f.gc->StartCinematicCamera().Get(), nullptr);
    // Past the end by 0.1 s, enough for the countdown to be on screen and still far from its
    // hand-over.
    s.Seconds(f.show.duration + 0.1);
    EXPECT_TRUE(s.game().Find("CountdownRig/Countdown")) << "the show's end calls the countdown";
    // During the countdown the car is held by a handbrake of 10 and no gas; the hand-over sets the
    // handbrake back to 0.
    EXPECT_EQ(HUDListner::handbrakeInput, 10.f);
    EXPECT_EQ(HUDListner::gasInput, 0.f);
    EXPECT_EQ(f.hud->time, 90) << "no clock before the drive";

    s.Seconds(3.05);
    EXPECT_TRUE(f.chase->activeSelf());
    EXPECT_TRUE(s.game().Find("HUD/Controls"));
    EXPECT_EQ(HUDListner::handbrakeInput, 0.f);
    EXPECT_EQ(f.gc->StartCinematicCamera().Get(), nullptr) << "the start camera is gone";
    s.Frame();
    EXPECT_TRUE(f.hud->timerRunning()) << "a level without tutorial steps starts its clock at the go";
    s.Seconds(2.05);
    // Two whole seconds off 90 gives 88; the extra 0.05 s keeps the check clear of the tick
    // itself.
    EXPECT_EQ(f.hud->time, 88);
}

// A skip gives the car on the line and the controls at once, and the countdown
// the show still calls never takes them back.
TEST(HudStart, ASkipGivesTheControlsAtOnceForGood) {
    Stage s;
    FullStart f(s, 1);
    s.Seconds(1.0);
    // Tap goes through the hit test, unlike Click, so the button must also be on screen and
    // uncovered. It runs one frame before the checks.
    ASSERT_TRUE(s.game().Tap("HUD/SkipStart"));
    EXPECT_EQ(f.car->transform().parent(), &f.line->transform());
    EXPECT_LT(glm::length(f.car->transform().position() - f.line->transform().position()), 1e-4f);
    // Sixteen steps of 0.25 s cover 4 s, longer than the countdown takes to hand over, so a late
    // call that took the controls back would be caught. The first pass checks them right after the
    // tap.
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(s.game().Find("HUD/Controls"));
        EXPECT_TRUE(f.chase->activeSelf());
        EXPECT_EQ(HUDListner::handbrakeInput, 0.f);
        EXPECT_EQ(s.game().Find("CountdownRig/Countdown/3"), nullptr) << "no figure counts down";
        s.Seconds(0.25);
    }
    EXPECT_EQ(f.gc->StartCinematicCamera().Get(), nullptr) << "the start camera is gone";
    EXPECT_TRUE(f.hud->timerRunning()) << "the clock runs from the skip on";
}

} // namespace
