/*
 * Moves from a finished level to the next by finding UI objects by path and tapping them.
 * TapOnToNextLevel is called again and again: it clears the rate dialog, notes when Next was first
 * found and taps it after a pause. A successful tap or Reset drops that time, so the next level's
 * pause starts afresh.
 */
#include "gameplay/AutoplayChain.hpp"

#include <cstdlib>

#include "platform/engine/Backend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Time.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"

namespace {

constexpr const char* kNextButton = "LevelComplete/Panel/Buttons/Next";
constexpr const char* kRateClose = "RateUs/Panel/Close";
constexpr int kAutoplayFinger = 91;
// A player looks at the stars and the coins for a moment before going on.
constexpr double kLookAtResult = 1.5;

} // namespace

int AutoplayChain::LevelsToPlay() {
    if (!sr::LaunchOptions::Has("levels")) return 1;
    const std::string text = sr::LaunchOptions::Get("levels");
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "5x" leaves `end` on the x and is
    // refused, as are "0" and "1001".
    if (text.empty() || *end != '\0' || n < 1 || n > 1000) {
        sr::Log::Warning("--levels " + text + ": wants a whole number from 1 to 1000; playing 1");
        return 1;
    }
    return int(n);
}

bool AutoplayChain::Tap(const std::string& path) {
    sr::GameObject* o = sr::GameObject::Find(path);
    return o && sr::UiSystem::Tap(*o, kAutoplayFinger);
}

void AutoplayChain::CloseRateDialog() {
    if (sr::GameObject::Find(kRateClose) && Tap(kRateClose)) sr::Log::Info("Autoplay | closed the rate dialog");
}

bool AutoplayChain::TapOnToNextLevel() {
    CloseRateDialog();
    if (!sr::GameObject::Find(kNextButton)) return false;
    const double now = sr::Time::timeAsDouble();
    if (screenSeenAt_ < 0.0) screenSeenAt_ = now;
    if (now - screenSeenAt_ < kLookAtResult) return false;
    // A failed tap keeps the first-seen time, so the next call tries again without a new pause.
    if (!Tap(kNextButton)) return false;
    screenSeenAt_ = -1.0;
    return true;
}
