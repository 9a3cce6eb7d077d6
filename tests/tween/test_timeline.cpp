// PlayableDirector: one timeline over several objects: animation tracks,
// activation tracks, signals; when it stops playing under each wrap mode; its
// bindings from a prefab.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "platform/tween/AnimationModule.hpp"
#include "platform/tween/PlayableDirector.hpp"

namespace sr {
namespace {

constexpr float kDt = 1.f / 60.f;

// Records the signals that reach its object, with the director's time.
class TimelineProbe : public Component {
    SR_CLASS(TimelineProbe, Component)
public:
    static void Describe(ClassBuilder<TimelineProbe>& c) {
        c.Op("Cue", &TimelineProbe::Cue);
        c.Op("StopDirector", &TimelineProbe::StopDirector);
    }
    void Cue(std::string name) { cues.push_back(name); }
    void StopDirector() {
        cues.push_back("stop");
        director->Stop();
    }
    std::vector<std::string> cues;
    PlayableDirector* director = nullptr;
};
SR_DEFINE_CLASS(TimelineProbe)

std::string MakeTempFolder() {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("skyramps-timeline-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir / "Anim");
    return dir.string();
}

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        RegisterAnimationModule();
        oldRoot_ = Resources::Root();
        root_ = MakeTempFolder();
        Resources::SetRoot(root_);
        engine_ = std::make_unique<Engine>();
        Write("Anim/Slide", R"({"type": "AnimationClip", "length": 2, "tracks": [
            {"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [20, 0, 0]}]}],
            "events": [{"time": 1, "op": "Cue", "string": "slide half"}]})");
        Write("Anim/Rise", R"({"type": "AnimationClip", "length": 1, "tracks": [
            {"path": "Body", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 5, 0]}]}]})");
        // A car slides for 2 s; from 1 s the crane's body rises for 1 s; a camera
        // shows from 0.5 s to 2.5 s; cues at 0, 1.5 and 3.
        Write("Anim/Intro", R"({"type": "TimelineAsset", "tracks": [
            {"type": "Animation", "name": "Car", "binding": "Car", "clips": [{"start": 0, "clip": "Anim/Slide"}]},
            {"type": "Animation", "name": "Crane", "binding": "Crane", "clips": [{"start": 1, "clip": "Anim/Rise"}]},
            {"type": "Activation", "name": "Cam", "binding": "Cam", "postPlayback": "Inactive",
             "clips": [{"start": 0.5, "duration": 2}]},
            {"type": "Signal", "name": "Cues", "binding": "", "signals": [
                {"time": 1.5, "op": "Cue", "string": "b"}, {"time": 0, "op": "Cue", "string": "a"},
                {"time": 3, "op": "Cue", "string": "end"}]}]})");
    }
    void TearDown() override {
        engine_.reset();
        Time::SetTimeScale(1.f);
        Resources::SetRoot(oldRoot_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& json) {
        std::ofstream(root_ + "/" + path + ".json") << json;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }
    // The scene of the intro timeline, its director not yet playing.
    PlayableDirector* MakeScene(DirectorWrapMode wrap = DirectorWrapMode::None) {
        GameObject* stage = GameObject::Create("Stage");
        car_ = GameObject::Create("Car", &stage->transform());
        GameObject* crane = GameObject::Create("Crane", &stage->transform());
        body_ = GameObject::Create("Body", &crane->transform());
        cam_ = GameObject::Create("Cam", &stage->transform());
        cam_->SetActive(false);
        probe_ = stage->AddComponent<TimelineProbe>();
        car_->AddComponent<TimelineProbe>();
        auto* d = stage->AddComponent<PlayableDirector>();
        probe_->director = d;
        d->playOnAwake = false;
        d->wrapMode = wrap;
        d->playableAsset = Resources::Load<TimelineAsset>("Anim/Intro");
        return d;
    }

    std::unique_ptr<Engine> engine_;
    std::string root_, oldRoot_;
    GameObject* car_ = nullptr;
    GameObject* body_ = nullptr;
    GameObject* cam_ = nullptr;
    TimelineProbe* probe_ = nullptr;
};

TEST_F(TimelineTest, PlaysOneSequenceOverSeveralObjects) {
    PlayableDirector* d = MakeScene();
    ASSERT_TRUE(d->playableAsset);
    EXPECT_DOUBLE_EQ(d->duration(), 3.0);
    d->Play();
    EXPECT_TRUE(d->isPlaying());
    struct Check {
        int frame; // at 60 a second
        float carX, bodyY;
        bool camShown;
    };
    const Check checks[] = {
        {15, 2.5f, 0.f, false}, {30, 5.f, 0.f, true},   {60, 10.f, 0.f, true}, {90, 15.f, 2.5f, true},
        {120, 20.f, 5.f, true}, {150, 20.f, 5.f, false}, {170, 20.f, 5.f, false},
    };
    int frame = 0;
    for (const Check& c : checks) {
        Frames(c.frame - frame);
        frame = c.frame;
        EXPECT_NEAR(car_->transform().localPosition.x, c.carX, 1e-3f) << "frame " << c.frame;
        EXPECT_NEAR(body_->transform().localPosition.y, c.bodyY, 1e-3f) << "frame " << c.frame;
        EXPECT_EQ(cam_->activeSelf(), c.camShown) << "frame " << c.frame;
        EXPECT_TRUE(d->isPlaying()) << "frame " << c.frame;
    }
    EXPECT_EQ(car_->GetComponent<TimelineProbe>()->cues, std::vector<std::string>{"slide half"})
        << "a clip's own events reach the object it animates";
    EXPECT_EQ(probe_->cues, (std::vector<std::string>{"a", "b"}));

    Frames(10);
    EXPECT_FALSE(d->isPlaying()) << "past its end the timeline has stopped";
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(d->time(), 0.0);
    EXPECT_EQ(probe_->cues, (std::vector<std::string>{"a", "b", "end"}));
    EXPECT_FALSE(cam_->activeSelf());
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(TimelineTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        DirectorWrapMode wrap;
        float seconds;
        bool playing;
        std::vector<std::string> cues;
    };
    const Case cases[] = {
        {DirectorWrapMode::None, 5.f, false, {"a", "b", "end"}},
        {DirectorWrapMode::Hold, 5.f, true, {"a", "b", "end"}},
        {DirectorWrapMode::Loop, 7.f, true, {"a", "b", "end", "a", "b", "end", "a"}}, // 2 passes and 1 s
    };
    for (const Case& c : cases) {
        PlayableDirector* d = MakeScene(c.wrap);
        d->Play();
        Frames(int(c.seconds * 60.f));
        EXPECT_EQ(d->isPlaying(), c.playing) << int(c.wrap);
        EXPECT_EQ(probe_->cues, c.cues) << int(c.wrap);
        Destroy(&d->gameObject());
        Frames(1);
    }
}

TEST_F(TimelineTest, SignalsFireOnceAlsoWhenAFrameJumpsPastThem) {
    PlayableDirector* d = MakeScene();
    d->Play();
    d->Step(1.6f);
    EXPECT_EQ(probe_->cues, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(car_->transform().localPosition.x, 16.f, 1e-3f);
    d->Step(10.f);
    EXPECT_EQ(probe_->cues, (std::vector<std::string>{"a", "b", "end"}));
    EXPECT_FALSE(d->isPlaying());
}

TEST_F(TimelineTest, PauseHoldsTimeAndStopEndsThePlay) {
    PlayableDirector* d = MakeScene();
    d->Play();
    Frames(60);
    d->Pause();
    EXPECT_FALSE(d->isPlaying());
    Frames(60);
    EXPECT_NEAR(d->time(), 1.0, 1e-3);
    d->Play(); // goes on
    Frames(30);
    EXPECT_NEAR(d->time(), 1.5, 1e-3);
    EXPECT_TRUE(cam_->activeSelf());
    d->Stop();
    EXPECT_FALSE(d->isPlaying());
    EXPECT_FALSE(cam_->activeSelf()) << "post-playback Inactive";
    d->Play(); // from the start again
    Frames(1);
    EXPECT_EQ(probe_->cues, (std::vector<std::string>{"a", "b", "a"}));

    // A signal that stops the director: nothing after it fires, and it stays stopped.
    Write("Anim/Halt", R"({"type": "TimelineAsset", "tracks": [{"type": "Signal", "signals": [
        {"time": 1, "op": "StopDirector"}, {"time": 1, "op": "Cue", "string": "late"}]}]})");
    d->Stop();
    probe_->cues.clear();
    d->playableAsset = Resources::Load<TimelineAsset>("Anim/Halt");
    d->Play();
    d->Step(2.f);
    EXPECT_EQ(probe_->cues, std::vector<std::string>{"stop"});
    EXPECT_FALSE(d->isPlaying());
}

TEST_F(TimelineTest, HidingTheDirectorEndsItsPlayAndPlayOnAwakeStartsItWhenShown) {
    PlayableDirector* d = MakeScene();
    d->playOnAwake = true;
    d->gameObject().SetActive(false);
    d->gameObject().SetActive(true);
    EXPECT_TRUE(d->isPlaying());
    Frames(30);
    d->gameObject().SetActive(false);
    EXPECT_FALSE(d->isPlaying());
    EXPECT_DOUBLE_EQ(d->time(), 0.0);
}

TEST_F(TimelineTest, BindingsFromAPrefabAndAMissingBindingLogsOnce) {
    Write("Anim/Show", R"({"type": "TimelineAsset", "tracks": [
        {"type": "Animation", "name": "Mover", "binding": "NotThere", "clips": [{"start": 0, "clip": "Anim/Slide"}]},
        {"type": "Activation", "name": "Flash", "binding": "Lost", "clips": [{"start": 0, "duration": 1}]},
        {"type": "Activation", "name": "Shot", "binding": "Stage/Shot", "postPlayback": "Revert",
         "clips": [{"start": 0.5, "duration": 0.5}]}]})");
    Write("Cutscene", R"({"name": "Cutscene", "children": [
        {"name": "Director", "components": [
            {"type": "PlayableDirector", "playableAsset": "Anim/Show", "wrapMode": "None", "root": "Set",
             "bindings": [{"track": "Mover", "object": "Set/Truck"}]}]},
        {"name": "Set", "children": [{"name": "Truck"}, {"name": "Stage", "children": [{"name": "Shot"}]}]}]})");
    GameObject* cut = Instantiate("Cutscene");
    ASSERT_TRUE(cut);
    auto* d = cut->FindChild("Director")->GetComponent<PlayableDirector>();
    ASSERT_TRUE(d);
    GameObject* truck = cut->FindChild("Set/Truck");
    GameObject* shot = cut->FindChild("Set/Stage/Shot");
    auto* truckProbe = truck->AddComponent<TimelineProbe>();
    EXPECT_TRUE(d->isPlaying()) << "playOnAwake";
    EXPECT_EQ(Log::Count("track 'Flash'"), 1);
    EXPECT_EQ(Log::Captured().size(), 1u);

    Frames(45);
    EXPECT_NEAR(truck->transform().localPosition.x, 7.5f, 1e-3f) << "bound by the director's bindings";
    EXPECT_TRUE(shot->activeSelf());
    Frames(30);
    EXPECT_FALSE(shot->activeSelf());
    Frames(60);
    EXPECT_FALSE(d->isPlaying());
    EXPECT_TRUE(shot->activeSelf()) << "Revert: shown again, as before the play";
    EXPECT_EQ(truckProbe->cues, std::vector<std::string>{"slide half"});
    EXPECT_EQ(Log::Captured().size(), 1u);
}

TEST_F(TimelineTest, BadTrackDataIsLoggedAndTheRestLoads) {
    Write("Anim/Bad", R"({"type": "TimelineAsset", "tracks": [
        {"type": "Wobble", "name": "W"},
        {"type": "Activation", "name": "A", "clips": [{"start": 1}], "postPlayback": "Sometimes"},
        {"type": "Signal", "name": "S", "signals": [{"time": 1, "op": "Cue", "string": "x", "int": 2}], "colour": 1}]})");
    auto t = Resources::Load<TimelineAsset>("Anim/Bad");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tracks.size(), 3u);
    EXPECT_TRUE(Log::Contains("unknown type 'Wobble'"));
    EXPECT_TRUE(Log::Contains("needs a \"duration\""));
    EXPECT_TRUE(Log::Contains("unknown postPlayback 'Sometimes'"));
    EXPECT_TRUE(Log::Contains("more than one argument"));
    EXPECT_TRUE(Log::Contains("colour"));
}

} // namespace
} // namespace sr
