/*
 * EarlyUpdate drives everything: once the clock reaches nextAction_, Act does one random thing,
 * and Check then tests the rules on every frame, action or not. Act first undoes what the last
 * action left behind (a held key, a paused or unfocused app), then works an ad that takes all
 * input, and only otherwise rolls for something new. All choices draw from one seeded generator,
 * so adding or reordering a draw changes every later choice for the same seed. Violation keeps the
 * first broken rule, and from then on broken() stops both acting and checking.
 */
#include "app/Monkey.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/Sdk.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"
#include "results/QuitListner.hpp"
#include "services/AdsManagerWrapper.hpp"

namespace {

// The monkey's own finger (the mouse is -1, real fingers count from 0, the
// autoplay's is 80).
constexpr int kFinger = 81;
// Reachable lays out the UI and hit-tests every candidate, so the way forward is checked four
// times a second and not on each frame.
constexpr double kReachCheckSeconds = 0.25;

constexpr sr::KeyCode kKeys[] = {
    sr::KeyCode::W,         sr::KeyCode::A,         sr::KeyCode::S,          sr::KeyCode::D,
    sr::KeyCode::UpArrow,   sr::KeyCode::DownArrow, sr::KeyCode::LeftArrow,  sr::KeyCode::RightArrow,
    sr::KeyCode::Space,     sr::KeyCode::Escape,    sr::KeyCode::Return,     sr::KeyCode::LeftShift,
    sr::KeyCode::JoystickA, sr::KeyCode::JoystickB, sr::KeyCode::JoystickStart,
};

// Null when there is no ad service or it is another kind of network.
sr::LocalAdNetwork* Network() { return dynamic_cast<sr::LocalAdNetwork*>(sr::Sdk::Ads()); }

// Wraps the rewarded video's pay-out so the monkey sees every reward paid.
struct CountedReward {
    // The original pay-out, which may be empty; the count goes up either way. paid points at the
    // monkey's own counter.
    AdsManagerWrapper::RewardUserDelegate inner;
    int* paid = nullptr;
    void operator()() const {
        ++*paid;
        if (inner) inner();
    }
};

// The quit dialog's Yes ends the run: not a way forward the monkey takes.
bool EndsTheRun(sr::Selectable& s) {
    // Yes is recognised by the operation its click calls, not by the object's name, so renaming
    // that operation means changing this test. Other buttons of the dialog stay open to taps.
    if (!s.gameObject().GetComponentInParent<QuitListner>()) return false;
    auto* button = dynamic_cast<sr::Button*>(&s);
    if (!button) return false;
    return std::any_of(button->onClick.calls.begin(), button->onClick.calls.end(),
                       [](const sr::UiCall& c) { return c.op == "OnPress_Yes"; });
}

} // namespace

// The starting online state comes from the application, so in an --offline run the first switch
// goes online.
Monkey::Monkey() {
    const std::string text = sr::LaunchOptions::Get("monkey", "1");
    seed_ = std::strtoull(text.c_str(), nullptr, 10);
    rng_.seed(seed_);
    online_ = sr::Application::internetReachability() != sr::NetworkReachability::NotReachable;
    sr::Log::Info("Monkey | seed " + std::to_string(seed_));
}

// The standard fixes the generator's numbers but not how a distribution uses them, so a seed may
// play out differently with another standard library.
double Monkey::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

// Needs n of at least 1: with 0, n - 1 wraps to the largest size_t. TapButton returns on an empty
// list before it gets here.
size_t Monkey::Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

void Monkey::Violation(const std::string& what) {
    // Later violations are dropped, as they may only follow from the first; this is why LogSummary
    // can report at most one.
    if (!violation_.empty()) return;
    char at[64];
    std::snprintf(at, sizeof at, " at %.2f s: ", sr::Time::realtimeSinceStartup());
    violation_ = what;
    sr::Log::Error("Monkey | seed " + std::to_string(seed_) + at + what);
    if (sr::Engine* e = sr::Engine::Current()) e->RequestQuit();
}

void Monkey::LogSummary() const {
    char line[160];
    std::snprintf(line, sizeof line, "Monkey | seed %llu: %.0f s, %ld actions, %s", (unsigned long long)seed_,
                  sr::Time::realtimeSinceStartup(), actions_, broken() ? "1 violation" : "0 violations");
    sr::Log::Info(line);
}

std::vector<sr::Selectable*> Monkey::Reachable() {
    std::vector<sr::Selectable*> out;
    sr::Engine* e = sr::Engine::Current();
    if (!e) return out;
    auto& ui = e->GetSubsystem<sr::UiSystem>();
    // Positions must be current before the hit tests below, or a button moved in this frame would
    // be probed at its old place.
    ui.LayoutNow();
    auto visit = [&](const sr::Scene& scene) {
        for (const auto& root : scene.roots()) {
            if (!root || !root->activeInHierarchy()) continue;
            for (sr::Selectable* s : root->GetComponentsInChildren<sr::Selectable>()) {
                if (!s->IsInteractable()) continue;
                auto* rect = s->gameObject().GetComponent<sr::RectTransform>();
                if (!rect) continue;
                const sr::Vec4 b = rect->WindowBounds();
                if (b.z <= 0.f || b.w <= 0.f) continue;
                // A button covered at its centre is left out even if its edge still shows, for
                // example one under a popup.
                if (ui.PointerTargetAt(rect->WindowCenter()) != static_cast<sr::Component*>(s)) continue;
                out.push_back(s);
            }
        }
    };
    visit(e->ActiveScene());
    // Objects kept across scene loads carry buttons too, and those count as a way forward.
    visit(e->PersistentScene());
    return out;
}

void Monkey::EarlyUpdate() {
    if (broken()) return;
    const double now = sr::Time::realtimeSinceStartup();
    if (now >= nextAction_) {
        Act();
        // The gap runs from this frame, not from the planned time, so a long frame does not cause
        // a burst of actions. nextAction_ starts at 0, so the first action comes at once.
        nextAction_ = now + Uniform(kMinGap, kMaxGap);
    }
    Check();
}

void Monkey::Act() {
    // Counts turns, including those that end up doing nothing, such as a tap with no button in
    // reach.
    ++actions_;
    // Keys are held from one action to the next.
    if (heldKey_ != sr::KeyCode::None) {
        sr::Input::SetKey(heldKey_, false);
        heldKey_ = sr::KeyCode::None;
    }
    // A phone put away comes back at the next action.
    if (paused_ || unfocused_) {
        ChangeApp();
        return;
    }
    sr::LocalAdNetwork* net = Network();
    if (net && net->TakesAllInput()) {
        WorkTheAd();
        return;
    }
    // The limits are cumulative: 65% taps, 20% keys, 8% app changes and 7% ad settings. A roll of
    // 0.70 presses a key.
    const double roll = Uniform(0.0, 1.0);
    if (roll < 0.65) TapButton();
    else if (roll < 0.85) PressKey();
    else if (roll < 0.93) ChangeApp();
    else ShakeAds();
}

void Monkey::TapButton() {
    std::vector<sr::Selectable*> buttons = Reachable();
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](sr::Selectable* s) { return EndsTheRun(*s); }),
                  buttons.end());
    if (buttons.empty()) return;
    sr::Selectable* s = buttons[Pick(buttons.size())];
    sr::Log::Info("Monkey | tap " + s->gameObject().Path());
    sr::UiSystem::Tap(s->gameObject(), kFinger);
}

void Monkey::PressKey() {
    // The quit dialog takes Return or the pad's A as Yes: while it is up the
    // monkey taps instead (never its Yes).
    for (sr::Selectable* s : Reachable()) {
        // One reachable control inside the dialog is enough to show that it is up.
        if (s->gameObject().GetComponentInParent<QuitListner>()) {
            TapButton();
            return;
        }
    }
    heldKey_ = kKeys[Pick(std::size(kKeys))];
    sr::Log::Info(std::string("Monkey | key ") + sr::KeyName(heldKey_));
    // Stays down until the next Act releases it, so a press spans the whole gap between two
    // actions.
    sr::Input::SetKey(heldKey_, true);
}

// Returning from a pause or a lost focus uses up the turn. The switch is reached only when neither
// flag is set, so the two are never set together. Going offline is not undone at the next action;
// it lasts until a later draw switches it back.
void Monkey::ChangeApp() {
    if (paused_) {
        paused_ = false;
        sr::Log::Info("Monkey | resume");
        sr::Application::NotifyPause(false);
        return;
    }
    if (unfocused_) {
        unfocused_ = false;
        sr::Log::Info("Monkey | focus");
        sr::Application::NotifyFocus(true);
        return;
    }
    switch (Pick(3)) {
    case 0:
        paused_ = true;
        sr::Log::Info("Monkey | pause");
        sr::Application::NotifyPause(true);
        break;
    case 1:
        unfocused_ = true;
        sr::Log::Info("Monkey | unfocus");
        sr::Application::NotifyFocus(false);
        break;
    default:
        online_ = !online_;
        sr::Log::Info(online_ ? "Monkey | online" : "Monkey | offline");
        sr::Application::SetInternetReachable(online_);
        break;
    }
}

void Monkey::ShakeAds() {
    sr::LocalAdNetwork* net = Network();
    if (!net) return;
    // Works on a copy of the current settings, so those not touched here keep their values.
    sr::AdSettings s = net->settings();
    constexpr double kFills[] = {0.0, 0.5, 1.0};
    for (int f = 0; f < sr::kAdFormatCount; ++f) s.Format(sr::AdFormat(f)).fill = kFills[Pick(std::size(kFills))];
    s.loadFailureRate = Uniform(0.0, 0.4);
    s.displayFailureRate = Uniform(0.0, 0.4);
    sr::Log::Info("Monkey | ads shaken");
    net->Configure(s);
}

// Act calls this only after finding a network, hence no null test. 4% of turns try to close the
// ad, 2% tap it and 94% leave it alone.
void Monkey::WorkTheAd() {
    sr::LocalAdNetwork* net = Network();
    // Mostly the ad is left to run (a rewarded video pays only at its end);
    // now and then it is closed early or tapped.
    const double roll = Uniform(0.0, 1.0);
    if (roll < 0.04) {
        if (net->CloseAd()) sr::Log::Info("Monkey | ad closed");
    } else if (roll < 0.06) {
        if (net->ClickAd()) sr::Log::Info("Monkey | ad tapped");
    }
}

void Monkey::Check() {
    const double now = sr::Time::realtimeSinceStartup();
    // Either manager may be missing, and its rule is then skipped.
    if (DB* db = Toolbox::DB()) {
        const int32_t coins = db->Prefs().goldCoins;
        if (coins < 0) Violation("coins are negative: " + std::to_string(coins));
    }
    if (GameManager* gm = Toolbox::GameManager()) {
        std::vector<const sr::GameObject*> seen;
        for (const auto& h : gm->activeUiObjects) {
            const sr::GameObject* o = h.Get();
            // A handle whose object is gone is no duplicate of anything.
            if (!o) continue;
            if (std::find(seen.begin(), seen.end(), o) != seen.end()) {
                Violation("the screen " + o->Path() + " is registered twice");
                break;
            }
            seen.push_back(o);
        }
    }
    CheckRewards(now);
    CheckWayForward(now);
}

void Monkey::CheckRewards(double now) {
    auto& pay = AdsManagerWrapper::NotifyReward;
    // Tested on every frame because the game may assign a fresh delegate, which would drop the
    // wrapper. The target test keeps an existing wrapper from being wrapped again, which would
    // count each reward twice.
    if (pay && !pay.target<CountedReward>()) pay = CountedReward{std::move(pay), &rewardsPaid_};
    sr::LocalAdNetwork* net = Network();
    const int completed = net ? net->rewardsSent() : 0;
    // A reward too many is broken at once, while one too few gets time to arrive. If the counts
    // first differ at 10.0 s, the rule breaks at the first check later than 12.0 s unless they
    // meet before; meeting sets the timer back to -1.
    if (rewardsPaid_ > completed) {
        Violation(std::to_string(rewardsPaid_) + " rewards paid for " + std::to_string(completed) +
                  " completed rewarded videos");
    } else if (rewardsPaid_ < completed) {
        if (unpaidSince_ < 0.0) unpaidSince_ = now;
        else if (now - unpaidSince_ > kRewardGrace) Violation("a completed rewarded video paid no reward");
    } else {
        unpaidSince_ = -1.0;
    }
}

void Monkey::CheckWayForward(double now) {
    if (now < nextReachCheck_) return;
    nextReachCheck_ = now + kReachCheckSeconds;
    sr::LocalAdNetwork* net = Network();
    // A paused or unfocused app is no way forward: it comes back at the next
    // action, and then it must have one.
    if ((net && net->IsShowingFullscreenAd()) || !Reachable().empty()) {
        lastWayForward_ = now;
        return;
    }
    // With the last way forward seen at 40.0 s, this fires at the first check after 70.0 s.
    // lastWayForward_ starts at 0, so a start-up that shows no button is held to the same limit.
    if (now - lastWayForward_ > kNoWayForwardSeconds) {
        char what[96];
        std::snprintf(what, sizeof what, "no way forward for %.0f s (no button a finger can press)",
                      now - lastWayForward_);
        Violation(what);
    }
}
