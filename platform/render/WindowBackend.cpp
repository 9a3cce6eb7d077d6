/*
 * Runs the game in an SDL window with an OpenGL context and feeds the player's input to the
 * engine. Init opens the window, hands a GL device to the renderer and registers hooks for links,
 * display settings and key names; Close undoes this and also cleans up after a failed start.
 * PollEvents sends each SDL event to a handler, and keyboard and pad keys meet in SetKeySource,
 * which reports a key only when its combined state changes. Present writes a requested screenshot,
 * swaps the buffers and, where vsync is refused, waits in Pace.
 */
#include "platform/render/WindowBackend.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/render/GlDevice.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture.hpp"

namespace sr {
namespace {

constexpr const char* kTitle = "Sky Ramps";
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
// Longest step reported to the game, in seconds: after a 3 second stall the next frame still
// counts as 0.25.
constexpr float kMaxFrameTime = 0.25f;
constexpr float kStickDeadZone = 0.2f;
// Triggers press their key past this much travel and let go below the second.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.3f;
// Pads are looked for from the second frame on, once the first is out (SDL
// scans the machine's devices for them); a pad plugged in already arrives as
// "added" then.
constexpr Uint32 kPadSubsystems = SDL_INIT_GAMECONTROLLER;

// Goes by the key's place on the keyboard, not the letter printed on it. Keys with no entry give
// None, which SetKeySource ignores.
KeyCode KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 falls outside this run and has its own
    // case below. Key 3 is Alpha1 + 2, which relies on KeyCode keeping its digits in the same
    // order; the letters and F keys rely on the same.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape; // a phone's back button
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
    }
}

// A pad button's keys: the action key it stands for and its own Joystick* key.
std::array<KeyCode, 2> KeysOfButton(int button) {
    // Both keys are pressed and released together by OnPadButton. A None slot is passed on too and
    // dropped in SetKeySource, so callers need no check.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return {KeyCode::W, KeyCode::JoystickA};
    case SDL_CONTROLLER_BUTTON_B: return {KeyCode::S, KeyCode::JoystickB};
    case SDL_CONTROLLER_BUTTON_X: return {KeyCode::Space, KeyCode::JoystickX};
    case SDL_CONTROLLER_BUTTON_Y: return {KeyCode::None, KeyCode::JoystickY};
    case SDL_CONTROLLER_BUTTON_START: return {KeyCode::Escape, KeyCode::JoystickStart};
    case SDL_CONTROLLER_BUTTON_BACK: return {KeyCode::None, KeyCode::JoystickBack};
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return {KeyCode::None, KeyCode::JoystickLeftShoulder};
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return {KeyCode::LeftShift, KeyCode::JoystickRightShoulder};
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return {KeyCode::UpArrow, KeyCode::None};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {KeyCode::DownArrow, KeyCode::None};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {KeyCode::LeftArrow, KeyCode::None};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {KeyCode::RightArrow, KeyCode::None};
    default: return {KeyCode::None, KeyCode::None};
    }
}

float StickValue(Sint16 raw) {
    // The clamp matters for the raw value -32768, which would otherwise come out slightly below
    // -1.
    const float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
    const float a = std::abs(v);
    if (a < kStickDeadZone) return 0.f;
    // Stretches what lies outside the dead zone back over 0 to 1, so movement starts from zero
    // instead of jumping to 0.2. Half travel gives (0.5 - 0.2) / 0.8 = 0.375, and full travel
    // still gives 1.
    return (v < 0.f ? -1.f : 1.f) * (a - kStickDeadZone) / (1.f - kStickDeadZone);
}

// Init must succeed before frames are presented. The window, context and pads belong to this
// object; the GL device belongs to the renderer, and only a plain pointer to it is kept here.
class SdlWindowBackend : public Backend {
public:
    ~SdlWindowBackend() override { Close(); }

    bool Init() override;
    void PollEvents() override;
    float FrameTime() override;
    void Present() override;
    bool SaveScreenshot(const std::string& file) override;
    bool headless() const override { return false; }

private:
    // One open controller and what it holds down. The held states let repeated events be dropped
    // and let OnPadRemoved release whatever was still pressed.
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        bool rightTrigger = false;
        bool leftTrigger = false;
    };

    bool OpenWindow(bool gles);
    void Close();
    void OnKey(const SDL_KeyboardEvent& e);
    void OnWindowEvent(const SDL_WindowEvent& e);
    void OnFinger(const SDL_TouchFingerEvent& e);
    void OnPadAdded(int deviceIndex);
    void OnPadRemoved(SDL_JoystickID id);
    void OnPadButton(SDL_JoystickID id, int button, bool down);
    void OnPadAxis(SDL_JoystickID id, int axis, Sint16 value);
    // Keys can be held by the keyboard and by pads at once; the game sees one key.
    void SetKeySource(KeyCode key, bool keyboard, bool down);
    void UpdateSizes();
    bool Capture(std::vector<uint8_t>& rgba, int& w, int& h);
    bool WriteScreenshot(const std::string& file);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlDevice* device_ = nullptr; // owned by the renderer
    bool sdlStarted_ = false;
    int polls_ = 0;            // event polls so far, up to 2
    bool padsStarted_ = false; // SDL's game controller subsystem is up
    // Set between a minimise and the matching restore, so a resume is reported only after a pause.
    bool minimised_ = false;
    bool fullscreen_ = false;
    // F12 sets it during polling; Present acts on it once the frame is drawn.
    bool screenshotRequested_ = false;
    // Counter value at the last FrameTime call; 0 means no frame was measured yet.
    Uint64 lastCounter_ = 0;
    void Pace();
    Uint64 pacedTicks_ = 0;  // counter ticks per frame when pacing without vsync; 0: not pacing
    Uint64 nextPresent_ = 0; // counter value the next frame may be shown at
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<SDL_FingerID, int> fingers_; // SDL's finger -> our pointer id
    // The keyboard has one flag per key, while pads have a count, because several buttons,
    // triggers or pads can hold the same key.
    std::array<bool, size_t(KeyCode::Count)> keyboardHeld_{};
    std::array<int, size_t(KeyCode::Count)> padHeld_{};
};

// Makes one attempt with the given kind of GL. On failure it removes whatever it created and
// leaves both handles null, so Init can call it again with the other kind.
bool SdlWindowBackend::OpenWindow(bool gles) {
    // Attributes outlive a failed attempt: without the reset, the forward-compatible flag set for
    // desktop GL would carry over into a GL ES try.
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    // These must be set before the window is created, since its pixel format is chosen then.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Warning(std::string("no window: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Logged as information only, because Init may still succeed with the other kind of GL.
        Log::Info(std::string(gles ? "no GL ES 3.0 context: " : "no GL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Needs the context to be current. The version is major * 10 + minor, so 3.3 reads as 33. The
    // driver may hand out something other than what was asked for, which is why the result is
    // checked again here.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        Log::Info("the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                  (desktop ? "" : " ES") + ", too old");
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::Info(std::string("window: ") + (glVersion ? glVersion : "?") + " on " + (renderer ? renderer : "?"));
    return true;
}

bool SdlWindowBackend::Init() {
    // Checked before SDL is touched, so this return leaves nothing to close.
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("the window backend needs a running engine");
        return false;
    }
    // Touches are pointers of their own; no made-up mouse events from them (or back).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a full screen window up when the player clicks into another window or onto a second
    // display.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("no window: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    // From here on Close has something to undo, and each later failure calls it before returning.
    sdlStarted_ = true;

    const char* esFirst = std::getenv("SKYRAMPS_GLES");
#if defined(__ANDROID__) || defined(SKYRAMPS_GLES)
    const bool preferEs = true;
#else
    const bool preferEs = esFirst && std::string(esFirst) == "1";
#endif
    // Ends up as the kind that really opened, which may not be the preferred one; the GL device is
    // built from it.
    bool gles = preferEs;
    if (!OpenWindow(gles)) {
        gles = !gles;
        if (!OpenWindow(gles)) {
            Close();
            return false;
        }
    }

    pacedTicks_ = 0;
    if (LaunchOptions::Get("vsync", "1") == "0") {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(1) != 0) {
        // Without vsync the loop would spin as fast as it can and burn a core:
        // pace it at the display's rate instead.
        SDL_DisplayMode mode{};
        // Falls back to 60 when the display does not tell its rate. At 60 Hz a counter of
        // 1,000,000 ticks per second gives 16,666 ticks a frame.
        const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        pacedTicks_ = SDL_GetPerformanceFrequency() / Uint64(hz);
        Log::Info(std::string("no vsync here (") + SDL_GetError() + "); frames paced at " + std::to_string(hz) + " Hz");
        SDL_GL_SetSwapInterval(0);
    }

    auto device = std::make_unique<GlDevice>(gles);
    if (!device->Init()) {
        Log::Warning("the GL renderer could not start");
        Close();
        return false;
    }
    // The plain pointer is taken before the move empties the unique_ptr. UpdateSizes comes after
    // it, because it passes the drawable size on only when the device is known.
    device_ = device.get();
    Renderer::Get()->SetDevice(std::move(device));
    UpdateSizes();
    Application::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    // The settings' full screen and vsync switches act on this window.
    Screen::SetVSync(LaunchOptions::Get("vsync", "1") != "0" && Screen::vSync());
    // The hook captures this object, so Close must unregister it before the object goes away.
    Screen::SetDisplayApplier([this](bool fullScreen, bool vSync) {
        if (!window_) return;
        // Kept in step with the settings so that the next F11 toggles from the state the window is
        // really in.
        fullscreen_ = fullScreen;
        SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (SDL_GL_SetSwapInterval(vSync ? 1 : 0) != 0) SDL_GL_SetSwapInterval(0);
        UpdateSizes();
    });
    // Key names as the player's keyboard layout prints them.
    SetKeyDisplayNamer([](KeyCode key) -> std::string {
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            // Takes the first scancode that maps to the key, so Return is named after the main key
            // and not the keypad's Enter, which has a higher number. On a French layout KeyCode::A
            // shows as Q, the letter printed in that place.
            if (KeyFromScancode(SDL_Scancode(sc)) != key) continue;
            const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(sc)));
            return name ? std::string(name) : std::string();
        }
        return {};
    });
    lastCounter_ = 0;
    return true;
}

// Can be called at any stage and more than once: each handle is tested and then cleared, so a
// half-finished Init and the destructor share this path. The order matters, as the device needs
// the context, the context needs the window, and all of them need SDL.
void SdlWindowBackend::Close() {
    // The renderer's GL names go while their context is still here.
    if (device_) {
        // The renderer may be gone already, or may hold another device by now; only our own is
        // taken from it.
        if (Renderer* r = Renderer::Find(); r && r->device() == device_) r->SetDevice(nullptr);
        device_ = nullptr;
    }
    // Controllers are closed while their SDL subsystem is still running; it is shut down further
    // below.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        Application::SetUrlOpener(nullptr);
        Screen::SetDisplayApplier(nullptr);
        SetKeyDisplayNamer(nullptr);
        // SDL counts the starts of a subsystem, so it is quit only if our own start succeeded.
        if (padsStarted_) SDL_QuitSubSystem(kPadSubsystems);
        padsStarted_ = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted_ = false;
    }
}

// Keeps two sizes apart: Screen gets window units, in which mouse positions arrive, and the device
// gets real pixels. A 1280x720 window on a display scaled by two draws at 2560x1440.
void SdlWindowBackend::UpdateSizes() {
    int w = kDefaultWidth, h = kDefaultHeight;
    SDL_GetWindowSize(window_, &w, &h);
    // At least 1 each way, so code dividing by the screen size does not meet a zero.
    Screen::SetSize(std::max(w, 1), std::max(h, 1));
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (device_) device_->SetDrawableSize(dw, dh);
}

// Merges the sources of a key and tells Input only when the merged state flips. With W held on the
// keyboard and by a pad's A button, letting go of one changes nothing; the second release sends
// the key up.
void SdlWindowBackend::SetKeySource(KeyCode key, bool keyboard, bool down) {
    if (key == KeyCode::None) return;
    const size_t k = size_t(key);
    const bool before = keyboardHeld_[k] || padHeld_[k] > 0;
    if (keyboard) keyboardHeld_[k] = down;
    else padHeld_[k] = std::max(0, padHeld_[k] + (down ? 1 : -1));
    const bool after = keyboardHeld_[k] || padHeld_[k] > 0;
    if (before != after) Input::SetKey(key, after);
}

void SdlWindowBackend::OnKey(const SDL_KeyboardEvent& e) {
    const bool down = e.type == SDL_KEYDOWN;
    // The system's auto-repeat is not a new press; without this check, holding F11 would flip full
    // screen over and over.
    if (down && e.repeat) return;
    const KeyCode key = KeyFromScancode(e.keysym.scancode);
    if (down && key == KeyCode::F11) {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Reports the new state to Screen, since this change did not come through its settings.
        Screen::SetFullScreenState(fullscreen_);
    }
    if (down && key == KeyCode::F12) screenshotRequested_ = true;
    // F11 and F12 go on to the game as well, like other keys.
    SetKeySource(key, true, down);
}

void SdlWindowBackend::OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: UpdateSizes(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        Application::NotifyPause(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        // A window is also shown at startup or maximised without having been minimised; those
        // events must not report a resume that had no pause.
        if (minimised_) {
            minimised_ = false;
            Application::NotifyPause(false);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Application::NotifyFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Application::NotifyFocus(false); break;
    case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
    default: break;
    }
}

void SdlWindowBackend::OnFinger(const SDL_TouchFingerEvent& e) {
    // SDL gives finger positions as fractions of the window: x 0.5 in a width of 1280 becomes 640,
    // the same units as the mouse.
    const Vec2 pos{e.x * float(Screen::width()), e.y * float(Screen::height())};
    auto it = fingers_.find(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        // A second press of a finger already down is ignored, so it keeps its pointer number.
        if (it != fingers_.end()) return;
        // The lowest free pointer number, so ids stay small and are reused.
        int id = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
        fingers_[e.fingerId] = id;
        Input::PointerDown(id, pos);
    } else if (it != fingers_.end()) {
        if (e.type == SDL_FINGERMOTION) {
            Input::PointerMove(it->second, pos);
        } else {
            // The pointer goes up first, because erasing the entry invalidates the iterator that
            // holds its number.
            Input::PointerUp(it->second, pos);
            fingers_.erase(it);
        }
    }
}

void SdlWindowBackend::OnPadAdded(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // Events other than "added" name a pad by this instance id, while "added" gives a device
    // index, so pads are stored under the id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads_.count(id)) {
        SDL_GameControllerClose(c); // already open: SDL counts the opens
        return;
    }
    pads_[id].controller = c;
    const char* name = SDL_GameControllerName(c);
    Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void SdlWindowBackend::OnPadRemoved(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // Let go of everything it held, or a key would stay pressed for good.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (it->second.buttons[size_t(b)]) OnPadButton(id, b, false);
    }
    // A value of 0 lies below the release threshold, so a trigger still pressed lets go of its
    // key, and one at rest changes nothing.
    OnPadAxis(id, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    OnPadAxis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Input::SetAxisValue("pad", "Horizontal", 0.f);
    Input::SetAxisValue("pad", "Vertical", 0.f);
    SDL_GameControllerClose(it->second.controller);
    // Erased last: the releases above look the pad up by its id and would do nothing once it was
    // gone.
    pads_.erase(it);
    Log::Info("game controller disconnected");
}

void SdlWindowBackend::OnPadButton(SDL_JoystickID id, int button, bool down) {
    auto it = pads_.find(id);
    // The range check guards the index into the held states, as the number comes straight from the
    // event.
    if (it == pads_.end() || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    bool& held = it->second.buttons[size_t(button)];
    // A repeated press must not reach SetKeySource: the count would go to 2 and a single release
    // would leave the key down.
    if (held == down) return;
    held = down;
    for (KeyCode k : KeysOfButton(button)) SetKeySource(k, false, down);
}

void SdlWindowBackend::OnPadAxis(SDL_JoystickID id, int axis, Sint16 value) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    Pad& pad = it->second;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: Input::SetAxisValue("pad", "Horizontal", StickValue(value)); break;
    // SDL counts downwards as positive, so the sign is flipped to make pushing the stick up
    // positive.
    case SDL_CONTROLLER_AXIS_LEFTY: Input::SetAxisValue("pad", "Vertical", -StickValue(value)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: {
        const bool right = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        bool& held = right ? pad.rightTrigger : pad.leftTrigger;
        const float v = float(value) / 32767.f;
        // Two thresholds keep a trigger resting near one value from flickering. It presses above
        // half travel, stays pressed at 0.4 on the way back, and lets go at 0.3 or less.
        const bool now = held ? v > kTriggerRelease : v > kTriggerPress;
        if (now != held) {
            held = now;
            // Triggers share W and S with the A and B buttons, so holding both and letting one go
            // keeps the key down.
            SetKeySource(right ? KeyCode::W : KeyCode::S, false, now);
        }
        break;
    }
    default: break;
    }
}

void SdlWindowBackend::PollEvents() {
    // The counter stops at 2, so this start is tried exactly once, on the second poll.
    if (polls_ < 2 && ++polls_ == 2) {
        // Tried once: without them the game plays on the keys and the screen.
        padsStarted_ = SDL_InitSubSystem(kPadSubsystems) == 0;
        if (!padsStarted_) Log::Warning(std::string("no game controllers: ") + SDL_GetError());
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: Application::NotifyPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Application::NotifyPause(false); break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(e.key); break;
        case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
        case SDL_MOUSEMOTION:
            // Motion that SDL made up from touches is skipped, since OnFinger already reports it
            // as a pointer of its own.
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PointerMove(-1, Vec2{float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as a pointer; the others are ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) Input::PointerDown(-1, Vec2{float(e.button.x), float(e.button.y)});
            else Input::PointerUp(-1, Vec2{float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: OnFinger(e.tfinger); break;
        case SDL_CONTROLLERDEVICEADDED: OnPadAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: OnPadRemoved(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            OnPadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: OnPadAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;
        default: break;
        }
    }
}

float SdlWindowBackend::FrameTime() {
    const Uint64 now = SDL_GetPerformanceCounter();
    // The first call has nothing to measure against, so it reports a usual frame of a sixtieth of
    // a second.
    if (lastCounter_ == 0) {
        lastCounter_ = now;
        return 1.f / 60.f;
    }
    const double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return std::clamp(float(dt), 0.f, kMaxFrameTime);
}

bool SdlWindowBackend::Capture(std::vector<uint8_t>& rgba, int& w, int& h) {
    return device_ && device_->ReadPixels(w, h, rgba);
}

bool SdlWindowBackend::WriteScreenshot(const std::string& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!Capture(rgba, w, h)) {
        Log::Warning("no screenshot: the frame could not be read back");
        return false;
    }
    // A temporary picture used only for its PNG writer; the size must match the pixels moved into
    // it.
    Texture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba = std::move(rgba);
    if (!picture.SavePng(file)) return false;
    Log::Info("screenshot " + file);
    return true;
}

void SdlWindowBackend::Present() {
    // Done before the swap, while the back buffer still holds the frame just drawn.
    if (screenshotRequested_) {
        // Cleared before the attempt, so a failed save is not tried again every frame.
        screenshotRequested_ = false;
        std::string stamp = Application::Now().ToString(); // "YYYY-MM-DD HH:MM:SS"
        std::replace(stamp.begin(), stamp.end(), ' ', '_');
        // Colons are not allowed in Windows file names.
        std::replace(stamp.begin(), stamp.end(), ':', '-');
        const std::string base = Application::persistentDataPath() + "/screenshot-" + stamp;
        std::string file = base + ".png";
        std::error_code ec;
        // A second shot within the same second gets "-2" before the extension, then "-3", so
        // nothing is overwritten. If the check itself fails, exists returns false and the loop
        // ends with the current name.
        for (int n = 2; std::filesystem::exists(file, ec); ++n) file = base + "-" + std::to_string(n) + ".png";
        WriteScreenshot(file);
    }
    SDL_GL_SwapWindow(window_);
    if (pacedTicks_ > 0) Pace();
}

void SdlWindowBackend::Pace() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    // A frame that ran long starts the beat again rather than racing to catch up.
    if (nextPresent_ == 0 || now > nextPresent_ + pacedTicks_) {
        nextPresent_ = now + pacedTicks_;
        return;
    }
    // Sleep most of the wait; spin only the last millisecond (sleeps overshoot).
    while (now + freq / 1000 < nextPresent_) {
        // Rounds down and takes one millisecond off: with 10 ms left it sleeps 9 and spins the
        // rest. The loop condition leaves more than a millisecond here, so the unsigned
        // subtraction cannot wrap.
        SDL_Delay(Uint32(std::max<Uint64>(1, (nextPresent_ - now) * 1000 / freq - 1)));
        now = SDL_GetPerformanceCounter();
    }
    while (now < nextPresent_) now = SDL_GetPerformanceCounter();
    // Counts on from the planned time, not from now, so small overshoots do not add up.
    nextPresent_ += pacedTicks_;
}

bool SdlWindowBackend::SaveScreenshot(const std::string& file) {
    // The back buffer is undefined after the swap: draw the last frame again.
    Renderer* r = Renderer::Find();
    if (!r || !device_) return false;
    // The redraw must come directly before the read, with no swap in between.
    r->Redraw();
    return WriteScreenshot(file);
}

} // namespace

// Only builds the object; no window exists until Init is called on it.
std::unique_ptr<Backend> CreateWindowBackend() { return std::make_unique<SdlWindowBackend>(); }

} // namespace sr
