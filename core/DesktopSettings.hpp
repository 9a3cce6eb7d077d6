// DesktopSettings: the settings a desktop player expects beside the sound
// switches: full screen, vsync, the graphics quality level (0-2) and the key
// of each driving action. Each is kept in the preference store under a key of
// its own (not one of the progress record's), written when it changes and
// committed with the store's next save. ApplyStored() runs once per start
// (GameManager::Start): a stored value applies, a missing or unreadable one
// keeps the default, one by one. The command line's --quality and vsync
// options win over stored values for that run.
//
// Key bindings: each action has one key the player may change and fixed
// alternates (arrows, game-controller buttons) that always work. Giving an
// action a key another action uses swaps the two, so no key ever does two
// things. KeyboardControls reads them every frame.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Input.hpp"

class DesktopSettings {
public:
    enum class Action { Gas, Brake, Left, Right, Handbrake, Nitrous, Camera, Count };
    static constexpr int kActionCount = int(Action::Count);

    static constexpr const char* kKeyFullScreen = "Settings_FullScreen";
    static constexpr const char* kKeyVSync = "Settings_VSync";
    static constexpr const char* kKeyQuality = "Settings_Quality";
    static constexpr const char* kKeyBindingPrefix = "KeyBinding_";

    static void ApplyStored();

    static void SetFullScreen(bool on);
    static void SetVSync(bool on);
    static void SetQuality(int level); // clamped to 0..2

    // The action's own name ("Gas") and what the settings screen calls it.
    static const char* ActionName(Action a);
    static const char* ActionLabel(Action a);
    static sr::KeyCode DefaultKey(Action a);
    static sr::KeyCode Key(Action a);
    // The key the player reads for the action, with its fixed alternate ("W / Up Arrow").
    static std::string KeyText(Action a);
    // Gives `a` the key; refuses keys the game keeps for itself (Escape, F11, F12)
    // and pad buttons. Returns whether it was taken.
    static bool SetKey(Action a, sr::KeyCode key);
    // Whether the action's key or one of its alternates is held now.
    static bool Held(Action a);
    static bool Pressed(Action a); // went down this frame
    static sr::KeyCode Alternate(Action a);
    static sr::KeyCode PadButton(Action a);

private:
    static std::array<sr::KeyCode, kActionCount>& Keys();
};
