/*
 * Keeps the key of each driving action in one array indexed by Action, and copies every change of
 * key, display or quality into the preference store. ApplyStored fills the array from the store,
 * SetKey changes it afterwards, and Held and Pressed look keys up in it. The fixed alternates and
 * pad buttons live in switches outside the array, so rebinding leaves them alone. A new action
 * needs an entry in kActions and in kDefaultKeys, at the position it has in the enum.
 */
#include "core/DesktopSettings.hpp"

#include "platform/engine/Application.hpp"
#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"

using sr::KeyCode;
using sr::PlayerPrefs;

namespace {

// The order must match the enum: ApplyStored uses a position in the key array as an index into
// this list.
constexpr DesktopSettings::Action kActions[] = {
    DesktopSettings::Action::Gas,     DesktopSettings::Action::Brake,     DesktopSettings::Action::Left,
    DesktopSettings::Action::Right,   DesktopSettings::Action::Handbrake, DesktopSettings::Action::Nitrous,
    DesktopSettings::Action::Camera};

// Gas gives "KeyBinding_Gas".
std::string BindingKey(DesktopSettings::Action a) {
    return std::string(DesktopSettings::kKeyBindingPrefix) + DesktopSettings::ActionName(a);
}

// The last test counts JoystickA and every code above it as a pad button, so it depends on the
// numeric order of KeyCode.
bool Reserved(KeyCode k) {
    return k == KeyCode::None || k == KeyCode::Escape || k == KeyCode::F11 || k == KeyCode::F12 ||
           int(k) >= int(KeyCode::JoystickA);
}

// In the order of Action.
constexpr std::array<KeyCode, DesktopSettings::kActionCount> kDefaultKeys{
    KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D, KeyCode::Space, KeyCode::LeftShift, KeyCode::C};

// The bindings of this run: reloaded by every ApplyStored. Set up before any
// code runs, so the reads every frame make no first-use check.
constinit std::array<KeyCode, DesktopSettings::kActionCount> gKeys = kDefaultKeys;

} // namespace

std::array<KeyCode, DesktopSettings::kActionCount>& DesktopSettings::Keys() { return gKeys; }

// BindingKey builds the stored keys from these words, so changing one would leave the player's
// saved binding unread. The texts in ActionLabel are for display and can change freely.
const char* DesktopSettings::ActionName(Action a) {
    switch (a) {
    case Action::Gas: return "Gas";
    case Action::Brake: return "Brake";
    case Action::Left: return "Left";
    case Action::Right: return "Right";
    case Action::Handbrake: return "Handbrake";
    case Action::Nitrous: return "Nitrous";
    case Action::Camera: return "Camera";
    default: return "None";
    }
}

const char* DesktopSettings::ActionLabel(Action a) {
    switch (a) {
    case Action::Gas: return "ACCELERATE";
    case Action::Brake: return "BRAKE / REVERSE";
    case Action::Left: return "STEER LEFT";
    case Action::Right: return "STEER RIGHT";
    case Action::Handbrake: return "HANDBRAKE";
    case Action::Nitrous: return "NITRO";
    case Action::Camera: return "CAMERA VIEW";
    default: return "";
    }
}

// The bounds check covers Action::Count: its index 7 is not below the table's size of 7, so the
// answer is None.
KeyCode DesktopSettings::DefaultKey(Action a) {
    return size_t(a) < kDefaultKeys.size() ? kDefaultKeys[size_t(a)] : KeyCode::None;
}

// None means that the action has no second key; callers test for it before they ask for a name or
// an input state.
KeyCode DesktopSettings::Alternate(Action a) {
    switch (a) {
    case Action::Gas: return KeyCode::UpArrow;
    case Action::Brake: return KeyCode::DownArrow;
    case Action::Left: return KeyCode::LeftArrow;
    case Action::Right: return KeyCode::RightArrow;
    default: return KeyCode::None;
    }
}

// Left and Right have no button here and give None, which Held and Pressed skip.
KeyCode DesktopSettings::PadButton(Action a) {
    switch (a) {
    case Action::Gas: return KeyCode::JoystickA;
    case Action::Brake: return KeyCode::JoystickB;
    case Action::Handbrake: return KeyCode::JoystickX;
    case Action::Nitrous: return KeyCode::JoystickRightShoulder;
    case Action::Camera: return KeyCode::JoystickY;
    default: return KeyCode::None;
    }
}

// The index is not checked, so a must be a real action and not Count.
KeyCode DesktopSettings::Key(Action a) { return Keys()[size_t(a)]; }

std::string DesktopSettings::KeyText(Action a) {
    std::string text = sr::KeyDisplayName(Key(a));
    if (Alternate(a) != KeyCode::None) text += " / " + sr::KeyDisplayName(Alternate(a));
    return text;
}

// With the defaults in place, giving Gas the key S hands W to Brake, and both bindings are stored.
// A reserved key is refused before anything changes.
bool DesktopSettings::SetKey(Action a, KeyCode key) {
    if (Reserved(key)) return false;
    auto& keys = Keys();
    // Read before the slot is overwritten, because it is what the other action receives in the
    // swap.
    const KeyCode old = keys[size_t(a)];
    for (Action other : kActions) {
        if (other != a && keys[size_t(other)] == key) {
            keys[size_t(other)] = old;
            PlayerPrefs::SetString(BindingKey(other), sr::KeyName(old));
        }
    }
    keys[size_t(a)] = key;
    PlayerPrefs::SetString(BindingKey(a), sr::KeyName(key));
    return true;
}

bool DesktopSettings::Held(Action a) {
    return sr::Input::GetKey(Key(a)) || (Alternate(a) != KeyCode::None && sr::Input::GetKey(Alternate(a))) ||
           (PadButton(a) != KeyCode::None && sr::Input::GetKey(PadButton(a)));
}

// Each input is tested separately, so pressing the alternate while the main key is already held
// counts as a new press.
bool DesktopSettings::Pressed(Action a) {
    return sr::Input::GetKeyDown(Key(a)) || (Alternate(a) != KeyCode::None && sr::Input::GetKeyDown(Alternate(a))) ||
           (PadButton(a) != KeyCode::None && sr::Input::GetKeyDown(PadButton(a)));
}

// Stored as 1 or 0; ApplyStored compares with 1, so any other number reads as off.
void DesktopSettings::SetFullScreen(bool on) {
    sr::Screen::SetFullScreen(on);
    PlayerPrefs::SetInt(kKeyFullScreen, on ? 1 : 0);
}

void DesktopSettings::SetVSync(bool on) {
    sr::Screen::SetVSync(on);
    PlayerPrefs::SetInt(kKeyVSync, on ? 1 : 0);
}

void DesktopSettings::SetQuality(int level) {
    sr::QualitySettings::SetQualityLevel(level);
    // The level is read back after being set, so the store gets the clamped value: a request for 5
    // is stored as 2.
    PlayerPrefs::SetInt(kKeyQuality, sr::QualitySettings::GetQualityLevel());
}

void DesktopSettings::ApplyStored() {
    auto& keys = Keys();
    for (Action a : kActions) {
        // The default goes in first, so both early exits below leave the action with a usable key.
        keys[size_t(a)] = DefaultKey(a);
        const std::string stored = PlayerPrefs::GetString(BindingKey(a));
        if (stored.empty()) continue;
        const KeyCode k = sr::KeyFromName(stored);
        if (Reserved(k)) {
            sr::Log::Info(BindingKey(a) + " \"" + stored + "\" is not a key the game can bind; " + sr::KeyName(keys[size_t(a)]) +
                          " is used");
            continue;
        }
        keys[size_t(a)] = k;
    }
    // Two actions stored on one key (a damaged store): the later one goes back to its default.
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (keys[i] == keys[j]) keys[i] = DefaultKey(kActions[i]);
        }
    }
    // Without a stored choice the display and quality stay as they are. A launch option only skips
    // the stored value; it does not erase it.
    if (PlayerPrefs::HasKey(kKeyFullScreen)) sr::Screen::SetFullScreen(PlayerPrefs::GetInt(kKeyFullScreen) == 1);
    if (PlayerPrefs::HasKey(kKeyVSync) && !sr::LaunchOptions::Has("vsync"))
        sr::Screen::SetVSync(PlayerPrefs::GetInt(kKeyVSync) == 1);
    if (PlayerPrefs::HasKey(kKeyQuality) && !sr::LaunchOptions::Has("quality"))
        sr::QualitySettings::SetQualityLevel(PlayerPrefs::GetInt(kKeyQuality));
}
