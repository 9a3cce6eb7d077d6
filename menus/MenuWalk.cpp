/*
 * Plays a finger on the front end, a small step at a time, until the gameplay scene is active.
 * Begin resets the walk's state and sets Step::Startup; EarlyUpdate then serves the SDK's own
 * screens first and hands the rest to StepStartup or StepMenu, which choose from what is showing
 * now and not from a fixed script. A tap that had no effect is therefore simply tried again.
 * clock_ and nextTap_ pace the taps, and taken_ gathers the names for the closing log line.
 */
#include "menus/MenuWalk.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/DemoConsole.hpp"
#include "menus/LevelSelectionListner.hpp"
#include "menus/UIManager.hpp"
#include "menus/VehicleSelectionListner.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"

namespace {

constexpr int kWalkFinger = 41; // a finger of its own, apart from scripts' and tests'
constexpr int kStartupScene = 0, kMenuScene = 1, kGameplayScene = 2;
constexpr const char* kMenu = "MenuCanvas/";

int Scene() { return sr::Engine::Get().ActiveScene().buildIndex; }

sr::Vec2 Centre(const sr::OverlayRect& r) { return sr::Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f); }

bool Showing(const std::string& path) {
    sr::GameObject* o = sr::GameObject::Find(path);
    return o && o->activeInHierarchy();
}

// The whole text must be a number: "12" gives 12, while "12x" leaves end at the 'x' and, like an
// empty text, gives the fallback.
int IntOption(const char* name, int fallback) {
    if (!sr::LaunchOptions::Has(name)) return fallback;
    const std::string text = sr::LaunchOptions::Get(name);
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end ? fallback : int(v);
}

} // namespace

bool MenuWalk::Begin(int mode, int level, int vehicle) {
    if (sr::LaunchOptions::Has("demo")) sr::Engine::Get().GetSubsystem<DemoConsole>();
    // Mode 3 from the start-up scene is accepted and sets direct_; the same mode from the menu
    // scene is refused before any walk state changes.
    const bool reachable = mode == 1 || mode == 2;
    // A mode the menus have no button for still comes through the start-up
    // scene's dialogs, then opens from the main menu.
    if (!reachable && Scene() != kStartupScene) return false;
    MenuWalk& w = sr::Engine::Get().GetSubsystem<MenuWalk>();
    w.direct_ = !reachable;
    w.videoTries_ = 0;
    w.mode_ = mode;
    w.level_ = level;
    w.vehicle_ = vehicle >= 0 ? vehicle : IntOption("vehicle", -1);
    w.environment_ = 0;
    w.taken_.clear();
    w.pathText_.clear();
    w.nextTap_ = w.clock_ + kTapPause;
    w.leftDrive_ = false;
    w.step_ = Step::Startup;
    return true;
}

bool MenuWalk::Walking() {
    sr::Engine* e = sr::Engine::Current();
    MenuWalk* w = e ? e->FindSubsystem<MenuWalk>() : nullptr;
    return w && (w->step_ == Step::Startup || w->step_ == Step::Menu);
}

void MenuWalk::Note(const std::string& what) {
    // Steps repeat until the screen changes, so a name is kept only the first time and the path
    // shows each stop once.
    if (std::find(taken_.begin(), taken_.end(), what) == taken_.end()) taken_.push_back(what);
}

void MenuWalk::TapPoint(sr::Vec2 point) {
    sr::Input::PointerDown(kWalkFinger, point);
    sr::Input::PointerUp(kWalkFinger, point);
    nextTap_ = clock_ + kTapPause;
}

bool MenuWalk::Tap(const std::string& path) {
    sr::GameObject* o = sr::GameObject::Find(path);
    auto* rect = o ? o->GetComponent<sr::RectTransform>() : nullptr;
    if (!rect || !o->activeInHierarchy()) return false;
    // The tap goes to the centre of the laid-out rectangle, so the layout must be current first; a
    // panel opened just now could otherwise be hit in the wrong place.
    sr::Engine::Get().GetSubsystem<sr::UiSystem>().LayoutNow();
    TapPoint(rect->WindowCenter());
    return true;
}

void MenuWalk::EarlyUpdate() {
    // Until the DB exists the clock stands still too; StepLevels relies on this check when it uses
    // the DB without one.
    if (step_ == Step::Idle || step_ == Step::Done || !Toolbox::DB()) return;
    clock_ += double(sr::Time::unscaledDeltaTime());
    // Tested ahead of the tap pause, so arrival ends the walk at once. Step::Menu is required
    // because a walk begun from a drive is in this scene while still in Step::Startup.
    if (Scene() == kGameplayScene && step_ == Step::Menu) {
        step_ = Step::Done;
        std::string line;
        for (const std::string& s : taken_) line += (line.empty() ? "" : ", ") + s;
        pathText_ = line;
        sr::Log::Info("Autoplay | front door: " + line);
        return;
    }
    if (clock_ < nextTap_) return;
    // The SDK's own screens come first wherever they show.
    if (sr::LocalConsent::Get().IsFormShowing()) {
        Note("consent");
        TapPoint(Centre(sr::OverlayLayout::ConsentButton(true)));
        return;
    }
    if (sr::LocalAdNetwork::Get().IsShowingFullscreenAd()) {
        if (step_ == Step::Startup) {
            Note("app-open ad");
            TapPoint(Centre(sr::OverlayLayout::FullscreenClose()));
        }
        return; // a video the walk asked for plays to its end
    }
    // The walk also runs while suspended, but only the SDK screens above are tapped then; the menu
    // waits for the game to resume.
    if (sr::Engine::Get().suspended()) return;
    if (step_ == Step::Startup) StepStartup();
    else StepMenu();
}

void MenuWalk::StepStartup() {
    const int scene = Scene();
    if (scene == kMenuScene) {
        step_ = Step::Menu;
        return;
    }
    if (scene == kGameplayScene && !leftDrive_) {
        // Back from a drive, as the result screen's home button goes.
        leftDrive_ = true;
        // The gameplay scene can stay active while the menu loads, so leftDrive_ keeps the load
        // from being asked for again.
        Note("home");
        if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(true);
        return;
    }
    if (scene == kStartupScene && Showing("PrivacyPolicy/Panel/Yes")) {
        Note("privacy");
        Tap("PrivacyPolicy/Panel/Yes");
    }
}

void MenuWalk::StepMenu() {
    if (Scene() != kMenuScene) return;
    // Dialogs over the panels: a try-car message is answered, a waiting one waited out.
    if (Showing("MessageTryCar/Panel/Okay")) {
        Tap("MessageTryCar/Panel/Okay");
        return;
    }
    if (Showing("Waiting") || Showing("CoinsEffect")) return;
    UIManager* m = UIManager::Current();
    sr::GameObject* panel = m ? m->curUIObj.Get() : nullptr;
    if (!panel) return;
    const std::string name = panel->name;
        const std::string at = kMenu + name + "/";
    if (name == "MainMenu" && direct_) {
        Note("main menu (no button for mode " + std::to_string(mode_) + ": the level opens directly)");
        if (GameManager* gm = Toolbox::GameManager()) gm->CR_LoadScene1(kGameplayScene, true, 0.f);
        // The load gets ten seconds to take over; without this pause a main menu still showing
        // would ask for it again on the next frame.
        nextTap_ = clock_ + 10.0;
    } else if (name == "MainMenu") {
        Note("main menu");
        Tap(at + "Start");
    } else if (name == "ModeSelection") {
        Note(mode_ == 2 ? "mode selection (SCI-FI)" : "mode selection (MEGA RAMP)");
        Tap(at + (mode_ == 2 ? "SciFi" : "MegaRamp"));
    } else if (name == "Garage") {
        StepGarage();
    } else if (name == "Environment") {
        Note("environment " + std::to_string(environment_));
        Tap(at + "Env" + std::to_string(environment_));
    } else if (name == "Country") {
        Note("country");
        Tap(at + "NextBtn");
    } else if (name == "LevelSelection") {
        StepLevels();
    }
}

void MenuWalk::StepGarage() {
    const std::string at = std::string(kMenu) + "Garage/";
    sr::GameObject* panel = sr::GameObject::Find(std::string(kMenu) + "Garage");
    auto* garage = panel ? panel->GetComponent<VehicleSelectionListner>() : nullptr;
    if (!garage) return;
    // -1, or an index outside the list, settles on the vehicle standing there now, so the taps on
    // Next below have a target they can meet.
    if (vehicle_ < 0 || vehicle_ >= int(garage->vehiclesPrefabs.size())) vehicle_ = garage->curVehicleIndex();
    if (garage->curVehicleIndex() != vehicle_) {
        Tap(at + "Next");
        return;
    }
    Note("garage (vehicle " + std::to_string(vehicle_) + ")");
    // The order is the preference: Play first, then the video, and Buy only when neither of the
    // others is showing.
    if (Showing(at + "Play")) Tap(at + "Play");
    else if (Showing(at + "TryCar")) {
        Note("try by video");
        Tap(at + "TryCar");
    } else if (Showing(at + "Buy")) {
        Note("bought");
        Tap(at + "Buy");
    }
}

void MenuWalk::StepLevels() {
    const std::string strip = std::string(kMenu) + "LevelSelection/Strip/Content/Tile_";
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    if (level_ >= p.Get_LengthOfLevelsOfCurrentGameMode() || level_ < 0) {
        sr::Log::Warning("Autoplay | mode " + std::to_string(mode_) + " has no level " + std::to_string(level_) +
                         "; the walk plays level 0");
        level_ = 0;
    }
    if (p.Get_LevelUnlockStatusOfCurrentGameMode(level_)) {
        Note("level selection (level " + std::to_string(level_ + 1) + ")");
        Tap(strip + std::to_string(level_));
        return;
    }
    // Locked: the first locked tile offers a video that opens it, then the
    // next. Without videos (offline, no fill) the walk settles for the last
    // open level.
    const int open = p.Get_LastUnlockedLevelofCurrentGameMode();
    if (open != lastOpen_) {
        lastOpen_ = open; // a video paid: the count starts again for the next one
        videoTries_ = 0;
    }
    // Each visit to a locked level counts as a try. While the last open level stays the same, 30
    // visits look for a video and the 31st gives up; level_ then names the last open level, which
    // the next step taps.
    if (++videoTries_ > kVideoTries) {
        sr::Log::Warning("Autoplay | level " + std::to_string(level_ + 1) + " stays locked without a video; playing level " +
                         std::to_string(open + 1));
        level_ = open;
        return;
    }
    for (int i = 0; i < p.Get_LengthOfLevelsOfCurrentGameMode(); ++i) {
        if (p.Get_LevelUnlockStatusOfCurrentGameMode(i)) continue;
        Note("unlock by video");
        // A failed tap sets no pause of its own; without this one the 30 tries would be gone in 30
        // frames instead of about 12 seconds.
        if (!Tap(strip + std::to_string(i) + "/WatchVideo")) nextTap_ = clock_ + kTapPause;
        return;
    }
}
