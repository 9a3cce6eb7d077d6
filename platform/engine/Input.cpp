/*
 * Collects key, pointer, text and axis events into process-wide state and answers the game's reads
 * from it. A frame starts with BeginFrame, which drops the previous frame's edges and text; the
 * setters then record new events, and the getters read the result. Keys live in flat arrays
 * indexed by KeyCode, while pointers, axis values and text sit in a State made on first use. Axis
 * names are stored separately and their ids index the axis values.
 */
#include "platform/engine/Input.hpp"

#include <cctype>

#include <algorithm>
#include <array>
#include <map>

namespace sr {
namespace {

// Indexed by KeyCode, so the order must match the enum. The assert below checks the length alone:
// two swapped names would still compile.
constexpr const char* kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9", "Space", "Return", "Escape", "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F1", "F2", "F3", "F4",
    "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "JoystickA", "JoystickB", "JoystickX", "JoystickY",
    "JoystickStart", "JoystickBack", "JoystickLeftShoulder", "JoystickRightShoulder"};
static_assert(std::size(kKeyNames) == size_t(KeyCode::Count));

// The keys, apart from the rest: plain arrays set up before any code runs, so
// the key reads game code makes many times a frame cost one load each.
struct KeyState {
    std::array<bool, size_t(KeyCode::Count)> held{};
    std::array<bool, size_t(KeyCode::Count)> down{};
    std::array<bool, size_t(KeyCode::Count)> up{};
};
constinit KeyState gKeys{};

struct State {
    std::vector<Pointer> pointers;
    // Can be shorter than the list of names, since AxisId adds a name without adding values here.
    std::vector<std::map<std::string, float, std::less<>>> axes; // by axis id: source -> value
    std::string text;
    Vec2 mouse{0.f};
};

State& St() {
    static State s;
    return s;
}

// Axis names by id, kept apart from the state so ids outlive Reset. The two
// axes the keys also move come first.
constexpr int kHorizontal = 0;
// These ids are the positions of the two names in the initial list below, so the three must change
// together.
constexpr int kVertical = 1;
std::vector<std::string>& AxisNames() {
    static std::vector<std::string> names{"Horizontal", "Vertical"};
    return names;
}
// Made before any code runs, so the first look-up in a drive allocates nothing.
[[maybe_unused]] const bool kAxisNamesMade = (AxisNames(), true);

Pointer* FindPointer(int id) {
    for (Pointer& p : St().pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

float KeyAxis(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    float v = 0.f;
    // Two keys for one side count once, and opposite sides cancel: A with LeftArrow gives -1, A
    // with D gives 0.
    if (Input::GetKey(neg1) || Input::GetKey(neg2)) v -= 1.f;
    if (Input::GetKey(pos1) || Input::GetKey(pos2)) v += 1.f;
    return v;
}

} // namespace

KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i) {
        if (name == kKeyNames[i]) return KeyCode(i);
    }
    // Short aliases are accepted on input but not given back: "Up" yields UpArrow, whose KeyName
    // is "UpArrow".
    if (name == "Up") return KeyCode::UpArrow;
    if (name == "Down") return KeyCode::DownArrow;
    if (name == "Left") return KeyCode::LeftArrow;
    if (name == "Right") return KeyCode::RightArrow;
    if (name == "Shift") return KeyCode::LeftShift;
    if (name == "Enter") return KeyCode::Return;
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    const size_t i = size_t(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

namespace {
std::function<std::string(KeyCode)>& Namer() {
    static std::function<std::string(KeyCode)> namer;
    return namer;
}
} // namespace

void SetKeyDisplayNamer(std::function<std::string(KeyCode)> namer) { Namer() = std::move(namer); }

std::string KeyDisplayName(KeyCode key) {
    if (Namer()) {
        // An empty answer falls through to the spelled-out name, as does having no namer set.
        if (std::string n = Namer()(key); !n.empty()) return n;
    }
    const std::string raw = KeyName(key);
    // Drops the five letters of the prefix, so "Alpha1" reads "1".
    if (raw.rfind("Alpha", 0) == 0) return raw.substr(5);
    if (raw.rfind("Joystick", 0) == 0) {
        std::string rest = raw.substr(8);
        std::string out = "Pad ";
        for (size_t i = 0; i < rest.size(); ++i) {
            // Splits before each capital except the first: "JoystickLeftShoulder" becomes "Pad
            // Left Shoulder" and "JoystickA" becomes "Pad A". The cast is needed because isupper
            // is undefined for negative char values.
            if (i > 0 && std::isupper(static_cast<unsigned char>(rest[i]))) out += ' ';
            out += rest[i];
        }
        return out;
    }
    if (key == KeyCode::Escape) return "Esc";
    if (key == KeyCode::Return) return "Enter";
    // "LeftShift" -> "Left Shift", "UpArrow" -> "Up Arrow"; "F11" stays.
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(raw[i])) && std::islower(static_cast<unsigned char>(raw[i - 1])))
            out += ' ';
        out += raw[i];
    }
    return out;
}

// The key indexes the array directly, so it must be below Count. None reads false because SetKey
// ignores it.
bool Input::GetKey(KeyCode key) { return gKeys.held[size_t(key)]; }
bool Input::GetKeyDown(KeyCode key) { return gKeys.down[size_t(key)]; }
bool Input::GetKeyUp(KeyCode key) { return gKeys.up[size_t(key)]; }
bool Input::anyKey() {
    return std::any_of(gKeys.held.begin(), gKeys.held.end(), [](bool b) { return b; });
}

namespace {
int FindAxis(std::string_view name) {
    const std::vector<std::string>& names = AxisNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return int(i);
    }
    return -1;
}
} // namespace

int Input::AxisId(std::string_view name) {
    // An unknown name is appended, never inserted, so ids already handed out keep their meaning.
    if (const int id = FindAxis(name); id >= 0) return id;
    AxisNames().emplace_back(name);
    return int(AxisNames().size() - 1);
}

float Input::GetAxis(std::string_view name) { return GetAxis(FindAxis(name)); } // an axis never set reads 0

// Adds the keys and every source, then clamps once at the end. D held with a stick at -0.4 gives
// 0.6; D with a stick at 0.5 gives 1, not 1.5. An id of -1 matches no branch and reads 0.
float Input::GetAxis(int axisId) {
    float v = 0.f;
    if (axisId == kHorizontal) v = KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    else if (axisId == kVertical) v = KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    const auto& axes = St().axes;
    if (axisId >= 0 && size_t(axisId) < axes.size()) {
        for (auto& [source, value] : axes[size_t(axisId)]) v += value;
    }
    return std::clamp(v, -1.f, 1.f);
}

const std::vector<Pointer>& Input::pointers() { return St().pointers; }
Vec2 Input::mousePosition() { return St().mouse; }
// The button number is ignored: whichever is asked for, the answer comes from pointer -1, and is
// false when that pointer is not listed.
bool Input::GetMouseButton(int) {
    const Pointer* p = FindPointer(-1);
    return p && p->pressed;
}
bool Input::GetMouseButtonDown(int) {
    const Pointer* p = FindPointer(-1);
    return p && p->began;
}
bool Input::GetMouseButtonUp(int) {
    const Pointer* p = FindPointer(-1);
    return p && p->ended;
}
int Input::touchCount() {
    return int(std::count_if(St().pointers.begin(), St().pointers.end(), [](const Pointer& p) { return p.id >= 0; }));
}
const std::string& Input::inputString() { return St().text; }

void Input::BeginFrame() {
    State& s = St();
    gKeys.down.fill(false);
    gKeys.up.fill(false);
    s.text.clear();
    // PointerUp leaves the entry in the list so that the game can see ended for one frame; it goes
    // here, at the start of the next. The mouse entry goes too, but its last position stays in
    // State::mouse.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.ended && !p.pressed; });
    for (Pointer& p : s.pointers) p.began = false;
}

void Input::SetKey(KeyCode key, bool down) {
    const size_t i = size_t(key);
    // Drops None, values out of range and repeats of the current state, so a key that auto-repeats
    // raises down once. A press and release within one frame leaves both down and up set, with
    // held false.
    if (i == 0 || i >= gKeys.held.size() || gKeys.held[i] == down) return;
    gKeys.held[i] = down;
    (down ? gKeys.down : gKeys.up)[i] = true;
}

void Input::SetAxisValue(std::string_view source, std::string_view axis, float value) {
    auto& axes = St().axes;
    const size_t id = size_t(AxisId(axis));
    // AxisId may just have created the id, so the values grow to reach it before being indexed.
    if (id >= axes.size()) axes.resize(id + 1);
    auto& sources = axes[id];
    // A source at rest is removed, so the map holds non-zero values and GetAxis has less to add
    // up.
    if (value == 0.f) sources.erase(std::string(source));
    else sources[std::string(source)] = value;
}

void Input::PointerDown(int id, Vec2 position) {
    Pointer* p = FindPointer(id);
    if (!p) {
        St().pointers.push_back(Pointer{id, position, false, false, false});
        // Taken again from the vector, because FindPointer returned null and the entry exists only
        // since the push.
        p = &St().pointers.back();
    }
    p->position = position;
    p->pressed = true;
    p->began = true;
    p->ended = false;
    if (id < 0) St().mouse = position;
}

void Input::PointerMove(int id, Vec2 position) {
    if (id < 0) St().mouse = position;
    if (Pointer* p = FindPointer(id)) p->position = position;
    else if (id < 0) St().pointers.push_back(Pointer{id, position, false, false, false});
}

void Input::PointerUp(int id, Vec2 position) {
    Pointer* p = FindPointer(id);
    // A release without a known press changes nothing, not even the mouse position.
    if (!p) return;
    p->position = position;
    p->pressed = false;
    p->ended = true;
    if (id < 0) St().mouse = position;
}

void Input::AddText(const std::string& utf8) { St().text += utf8; }

void Input::Reset() {
    // Axis names and the key namer are kept. Held keys are cleared without raising their up flags.
    St() = State{};
    gKeys = KeyState{};
}

} // namespace sr
