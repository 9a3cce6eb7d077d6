// drive_course: builds course files headless and drives each with the autopilot,
// for course designers tuning a course. It knows nothing of lives or screens:
// a fall ("LevelFail") puts the car back on the last checkpoint it passed (or
// the spawn point) and counts; the finish ("LevelComplete") ends the drive.
//
//   drive_course [--vehicle N] [--seconds S] [--quiet] Levels/Mode1/Course_00 ...
//
// One line per course: finished or not, seconds, falls, coins touched, checkpoints.
// Exit code 0 only when every course was finished.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/Modules.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Random.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/CourseBuilder.hpp"

namespace {

// Sits on the car and notes the tagged zones it drives into.
class ZoneWatcher : public sr::Component {
public:
    bool finished = false;
    int falls = 0;
    int coins = 0;
    bool fell = false;
    std::set<const sr::GameObject*> seenCoins;
    std::set<const sr::GameObject*> seenCheckpoints;
    sr::Handle<sr::GameObject> lastCheckpoint;

    void OnTriggerEnter(sr::Collider& other) override {
        const sr::GameObject& zone = other.gameObject();
        if (zone.CompareTag("LevelComplete")) finished = true;
        else if (zone.CompareTag("LevelFail")) fell = true;
        else if (zone.CompareTag("Coin") && seenCoins.insert(&zone).second) ++coins;
        else if (zone.CompareTag("Checkpoint") && seenCheckpoints.insert(&zone).second) {
            lastCheckpoint = const_cast<sr::GameObject*>(&zone);
        }
    }
};

struct Result {
    bool built = false;
    bool finished = false;
    double seconds = 0.0;
    int falls = 0;
    int coins = 0;
    int checkpoints = 0;
};

Result Drive(const std::string& course, int vehicle, double maxSeconds) {
    Result r;
    sr::Engine engine;
    sr::Random::InitState(1);
    sr::GameObject* root = sr::GameObject::Create("Course");
    auto* builder = root->AddComponent<sr::CourseBuilder>();
    builder->course = course;
    if (!builder->Build()) return r;
    r.built = true;
    sr::GameObject* spawn = root->FindChild("CarSpawnLevel");
    if (!spawn) return r;
    auto prefab = sr::Resources::Load<sr::Prefab>("Prefabs/Vehicles/Vehicle_" + std::to_string(vehicle));
    sr::GameObject* car = sr::Instantiate(prefab, spawn->transform().position(), spawn->transform().rotation());
    if (!car) return r;
    // The game's own zone handling wants the whole game around it; this tool
    // watches the zones itself.
    for (auto& c : car->components()) {
        if (c->GetClass().name == "VehicleTriggerHandler") c->SetEnabled(false);
    }
    auto* watcher = car->AddComponent<ZoneWatcher>();
    car->AddComponent<sr::Autopilot>();
    auto* body = car->GetComponent<sr::Rigidbody>();

    const float dt = 1.f / 60.f;
    while (sr::Time::timeAsDouble() < maxSeconds && !watcher->finished) {
        engine.Frame(dt);
        if (watcher->fell && body) {
            watcher->fell = false;
            ++watcher->falls;
            sr::GameObject* at = watcher->lastCheckpoint ? watcher->lastCheckpoint.Get() : spawn;
            body->SetVelocity(sr::Vec3(0.f));
            body->SetAngularVelocity(sr::Vec3(0.f));
            body->MovePosition(at->transform().position() + sr::Vec3(0.f, 0.5f, 0.f));
            body->MoveRotation(at->transform().rotation());
            if (watcher->falls > 20) break;
        }
    }
    r.finished = watcher->finished;
    r.seconds = sr::Time::timeAsDouble();
    r.falls = watcher->falls;
    r.coins = watcher->coins;
    r.checkpoints = int(watcher->seenCheckpoints.size());
    return r;
}

} // namespace

int main(int argc, char** argv) {
    int vehicle = 0;
    double seconds = 240.0;
    std::vector<std::string> courses;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--vehicle" && i + 1 < argc) vehicle = std::atoi(argv[++i]);
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--quiet") quiet = true;
        else courses.push_back(a);
    }
    if (courses.empty()) {
        std::fprintf(stderr, "usage: drive_course [--vehicle N] [--seconds S] [--quiet] Levels/Mode1/Course_00 ...\n");
        return 2;
    }
    sr::Log::SetEcho(!quiet);
    sr::Application::SetHeadless(true);
    sr::RegisterGameModules();
    bool all = true;
    std::printf("%-28s %-9s %8s %6s %6s %6s\n", "course", "result", "seconds", "falls", "coins", "checks");
    for (const std::string& c : courses) {
        const Result r = Drive(c, vehicle, seconds);
        all = all && r.finished;
        std::printf("%-28s %-9s %8.1f %6d %6d %6d\n", c.c_str(),
                    !r.built ? "no build" : r.finished ? "finished" : "FAILED", r.seconds, r.falls, r.coins,
                    r.checkpoints);
    }
    return all ? 0 : 1;
}
