/*
 * Prepares a gameplay scene that was opened directly. Awake creates the services if there is no
 * GameManager, then writes the command line's mode, level and vehicle into the stored preferences,
 * and asks for the AutoplayDirector when "autoplay" or "demo" is given. The first Update then
 * cancels the start-up flow's delayed calls, once. Both the choice and the cancelling hang on
 * madeServices_, so with services already running only the autoplay request has an effect.
 */
#include "gameplay/AutoplayLaunch.hpp"

#include <cstdlib>
#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Resources.hpp"

SR_DEFINE_CLASS(AutoplayLaunch)

namespace {

constexpr const char* kStartupScene = "Scenes/Startup.json";
constexpr const char* kServicesObject = "GameServices";
constexpr int kVehicleCount = 5;
constexpr int kModeCount = 3;

// A whole number option in [0, limit), or -1 (one log line when it is not).
int ChoiceOption(const char* name, int limit) {
    if (!sr::LaunchOptions::Has(name)) return -1;
    const std::string text = sr::LaunchOptions::Get(name);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing characters are refused, so "2x" stops at the x and fails. Empty text needs its own
    // test, because there the end pointer rests on the terminator just as it does after a good
    // number.
    if (text.empty() || *end != '\0' || value < 0 || value >= limit) {
        sr::Log::Warning("--" + std::string(name) + " " + text + ": wants a whole number from 0 to " +
                         std::to_string(limit - 1) + "; the stored choice is kept");
        return -1;
    }
    return int(value);
}

} // namespace

bool AutoplayLaunch::EnsureServices() {
    if (Toolbox::GameManager()) return false;
    auto scene = sr::Resources::ReadJson(kStartupScene);
    if (!scene || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
        sr::Log::Error(std::string("the gameplay scene opened without services, and ") + kStartupScene +
                       " has none to start");
        return false;
    }
    for (const auto& node : (*scene)["objects"]) {
        // Only the node with this name is wrapped as a prefab and instantiated, so nothing else
        // from the start-up scene comes along.
        if (!node.is_object() || sr::Resources::StringAt(node, "name", "") != kServicesObject) continue;
        auto prefab = std::make_shared<sr::Prefab>();
        prefab->root = node;
        prefab->path = "Scenes/Startup";
        return sr::Instantiate(prefab) != nullptr;
    }
    sr::Log::Error(std::string("no ") + kServicesObject + " object in " + kStartupScene);
    return false;
}

void AutoplayLaunch::StopStartupFlow() {
    if (GameManager* gm = Toolbox::GameManager()) {
        gm->CancelInvoke("delay");
        gm->CancelInvoke("delay2");
    }
}

void AutoplayLaunch::ApplyLaunchChoice() {
    DB* db = Toolbox::DB();
    if (!db) return;
    Prefs_Data& p = db->Prefs();
    const int mode = ChoiceOption("mode", kModeCount);
    if (mode >= 0) {
        p.lastSelectedGameMode = mode;
        // The mode buttons of the menus set their own mode number alike.
        if (mode == 1 || mode == 2) Constantss::ModeNo = mode;
    }
    // A level past the mode's records is reported when the scene sets it up.
    const int level = ChoiceOption("level", 1000);
    if (level >= 0) {
        // The level goes to the record of the mode now stored, so the mode has to be applied
        // first: `--mode 1 --level 4` sets lastSelectedLevel_Mode2 to 4. Without a mode option the
        // level goes to the mode selected before.
        switch (p.lastSelectedGameMode) {
        case 0: p.lastSelectedLevel_Mode1 = level; break;
        case 1: p.lastSelectedLevel_Mode2 = level; break;
        default: p.lastSelectedLevel_Mode3 = level; break;
        }
    }
    const int vehicle = ChoiceOption("vehicle", kVehicleCount);
    if (vehicle >= 0) p.lastSelectedVehicle = vehicle;
}

void AutoplayLaunch::Awake() {
    madeServices_ = EnsureServices();
    if (madeServices_) ApplyLaunchChoice();
    if (sr::LaunchOptions::Has("autoplay") || sr::LaunchOptions::Has("demo")) {
        sr::Engine::Get().GetSubsystem<AutoplayDirector>();
    }
}

void AutoplayLaunch::Update() {
    // The services' start steps have run by the first update of the scene.
    if (madeServices_ && !stoppedStartup_) {
        // Done here and not in Awake, because the delayed calls can be cancelled only after the
        // services have scheduled them.
        StopStartupFlow();
        stoppedStartup_ = true;
    }
}
