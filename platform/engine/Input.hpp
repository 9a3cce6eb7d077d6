// Input state for one frame: keys, mouse, touch fingers and named axes. The
// window backend and test scripts fill it before the frame; game code reads it.
// "Down" and "Up" are true only in the frame the change happened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.hpp"

namespace sr {

enum class KeyCode {
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // Game controller buttons, mapped onto the same actions as keys.
    JoystickA, JoystickB, JoystickX, JoystickY, JoystickStart, JoystickBack,
    JoystickLeftShoulder, JoystickRightShoulder,
    Count
};

// "W", "Space", "LeftShift", "UpArrow", "F3" ...; KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);
// What the player reads for a key: the name on the player's keyboard layout
// when the window backend knows it ("Z" for the W position on AZERTY), else
// a spelled-out name ("Up Arrow", "Left Shift", "1", "Pad A").
std::string KeyDisplayName(KeyCode key);
// The backend's layout-aware namer; an empty answer falls back to the spelled-out name.
void SetKeyDisplayNamer(std::function<std::string(KeyCode)> namer);

struct Pointer {
    int id = 0;           // -1 the mouse, >= 0 a touch finger
    Vec2 position{0.f};   // window pixels, origin top left
    bool pressed = false; // held now
    bool began = false;   // went down this frame
    bool ended = false;   // went up this frame
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // -1..1. "Horizontal" and "Vertical" combine the arrows/WASD, a game
    // controller's left stick and any on-screen joystick.
    static float GetAxis(std::string_view name);
    // The same through an id looked up once (ids last for the process), for a
    // reader that asks every frame.
    static int AxisId(std::string_view name);
    static float GetAxis(int axisId);

    // Pointers: the mouse and every finger touching the screen this frame.
    static const std::vector<Pointer>& pointers();
    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    // Text typed this frame (UTF-8), for input fields.
    static const std::string& inputString();

    // --- For backends and test scripts ---
    static void BeginFrame(); // clears this-frame flags; call before adding events
    static void SetKey(KeyCode key, bool down);
    static void SetAxisValue(std::string_view source, std::string_view axis, float value); // a stick or joystick
    static void PointerDown(int id, Vec2 position);
    static void PointerMove(int id, Vec2 position);
    static void PointerUp(int id, Vec2 position);
    static void AddText(const std::string& utf8);
    static void Reset();
};

} // namespace sr
