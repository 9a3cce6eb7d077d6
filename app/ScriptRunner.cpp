/*
 * Replays a text file of timed actions against the running game. Load reads the file, Parse turns
 * each good line into an Action sorted by time, and Tick, which Game::Step calls before the
 * engine's frame, passes the due ones to Run. Parse checks verbs and arguments so that Run can
 * index a.args directly. A new verb therefore needs an entry in kVerbs, any check of its values in
 * Parse, and a branch in Run.
 */
#include "app/ScriptRunner.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PointerTarget.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"

namespace sr {
namespace {

// args is the exact count after Parse has joined a path with spaces. The 1 for "tap" covers its
// path form; the form with two numbers bypasses this count.
struct VerbRule {
    const char* verb;
    int args;
};
constexpr VerbRule kVerbs[] = {{"click", 1}, {"tap", 1},      {"press", 1},     {"release", 1},   {"key", 2},
                               {"pause", 0}, {"resume", 0},   {"focus", 1},     {"online", 1},
                               {"timescale", 1}, {"dump", 1}, {"quit", 0},
                               {"ad", 1},    {"consent", 1}};

// The whole string must be a finite number, so "1.5s" and "nan" fail. out may be overwritten even
// when the result is false.
bool IsNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Collects every component of the object that takes pointer events; no object and no such
// component both give an empty list.
std::vector<PointerTarget*> TargetsAt(const std::string& path) {
    std::vector<PointerTarget*> out;
    GameObject* o = GameObject::Find(path);
    if (!o) return out;
    for (auto& c : o->components()) {
        if (auto* t = dynamic_cast<PointerTarget*>(c.get())) out.push_back(t);
    }
    return out;
}

// Writes one line per object, parents before children, inactive ones included. At depth 1 a line
// looks like: two spaces, then Name [active] {A, B (disabled) "text"}.
void DumpInto(const GameObject& o, int depth, std::string& out) {
    out.append(size_t(depth) * 2, ' ');
    out += o.name;
    out += o.activeSelf() ? (o.activeInHierarchy() ? " [active]" : " [active, hidden by parent]") : " [inactive]";
    std::string comps;
    for (auto& c : o.components()) {
        if (!comps.empty()) comps += ", ";
        comps += c->GetClass().name;
        if (!c->enabled()) comps += " (disabled)";
        const std::string text = c->DebugText();
        if (!text.empty()) comps += " \"" + text + "\"";
    }
    if (!comps.empty()) out += " {" + comps + "}";
    out += "\n";
    for (auto& child : o.children()) DumpInto(*child, depth + 1, out);
}

} // namespace

std::vector<ScriptRunner::Action> ScriptRunner::Parse(const std::string& text, const std::string& fileName) {
    std::vector<Action> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in a warning matches the line in the
        // file.
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace means that a run of spaces inside a path comes back as a single
        // space when it is joined below.
        for (std::string s; words >> s;) w.push_back(s);
        // Only a line whose first word begins with # is a comment; a # further on belongs to the
        // action.
        if (w.empty() || w[0][0] == '#') continue;
        auto bad = [&](const std::string& why) {
            Log::Warning(fileName + ":" + std::to_string(number) + ": " + why + ", line skipped: " + line);
        };
        double at = 0.0;
        if (w.size() < 3 || w[0] != "at" || !IsNumber(w[1], at) || at < 0.0) {
            bad("expected 'at SECONDS ACTION'");
            continue;
        }
        const VerbRule* rule = nullptr;
        for (const VerbRule& r : kVerbs) {
            if (w[2] == r.verb) rule = &r;
        }
        if (!rule) {
            bad("unknown action '" + w[2] + "'");
            continue;
        }
        Action a;
        a.at = at;
        a.verb = w[2];
        a.line = number;
        a.args.assign(w.begin() + 3, w.end());
        // "tap X Y" is a screen point; any other tap argument is a path.
        double x = 0.0, y = 0.0;
        // "tap 100 200" is a point, while "tap Menu 2" is the path "Menu 2" because Menu is no
        // number.
        const bool tapPoint = a.verb == "tap" && a.args.size() == 2 && IsNumber(a.args[0], x) && IsNumber(a.args[1], y);
        if (tapPoint) {
            out.push_back(std::move(a));
            continue;
        }
        // Paths may hold spaces: the last argument takes the rest of the line.
        if (rule->args == 1 && a.args.size() > 1 && a.verb != "focus" && a.verb != "online" && a.verb != "timescale") {
            std::string joined = a.args[0];
            for (size_t i = 1; i < a.args.size(); ++i) joined += " " + a.args[i];
            a.args = {joined};
        }
        if (int(a.args.size()) != rule->args) {
            bad("'" + a.verb + "' takes " + std::to_string(rule->args) + " argument(s)");
            continue;
        }
        double num = 0.0;
        if (a.verb == "key") {
            if (KeyFromName(a.args[0]) == KeyCode::None) {
                bad("unknown key '" + a.args[0] + "'");
                continue;
            }
            if (a.args[1] != "down" && a.args[1] != "up") {
                bad("key state must be down or up");
                continue;
            }
        } else if ((a.verb == "focus" || a.verb == "online") && a.args[0] != "0" && a.args[0] != "1") {
            bad("'" + a.verb + "' takes 0 or 1");
            continue;
        } else if (a.verb == "ad" && a.args[0] != "close" && a.args[0] != "click") {
            bad("'ad' takes close or click");
            continue;
        } else if (a.verb == "consent" && a.args[0] != "yes" && a.args[0] != "no" && a.args[0] != "dismiss") {
            bad("'consent' takes yes, no or dismiss");
            continue;
        } else if (a.verb == "timescale" && (!IsNumber(a.args[0], num) || num < 0.0 || num > Time::kMaxTimeScale)) {
            bad("timescale takes a number from 0 to " + std::to_string(int(Time::kMaxTimeScale)));
            continue;
        }
        out.push_back(std::move(a));
    }
    // A stable sort keeps lines with the same time in file order, so a key's down and up at the
    // same second do not swap.
    std::stable_sort(out.begin(), out.end(), [](const Action& x, const Action& y) { return x.at < y.at; });
    return out;
}

// Fails only when the file cannot be opened. Bad lines are skipped with a warning, so a file full
// of them still loads, as an empty script.
bool ScriptRunner::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Log::Warning("script " + file + " cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    SetActions(Parse(ss.str(), file));
    return true;
}

// Expects the actions in time order, as Parse returns them: Tick stops at the first one not yet
// due, and an earlier one behind it would wait.
void ScriptRunner::SetActions(std::vector<Action> actions) {
    actions_ = std::move(actions);
    next_ = 0;
}

void ScriptRunner::Tick(double now) {
    while (next_ < actions_.size() && actions_[next_].at <= now + 1e-9) Run(actions_[next_++]);
}

bool ScriptRunner::TapPoint(const std::string& path, Vec2& point) {
    GameObject* o = GameObject::Find(path);
    return o && UiSystem::TapPoint(*o, point);
}

void ScriptRunner::TapAt(Vec2 point) { UiSystem::Tap(point, kTapFinger); }

// False means that the action found nothing to act on; Tick goes on regardless.
bool ScriptRunner::Run(const Action& a) {
    const std::string& v = a.verb;
    if (v == "tap") {
        Vec2 point{0.f};
        // Two arguments can only be the point form, since Parse has joined a path into one.
        if (a.args.size() == 2) {
            point = Vec2(std::strtof(a.args[0].c_str(), nullptr), std::strtof(a.args[1].c_str(), nullptr));
        } else if (!TapPoint(a.args[0], point)) {
            Log::Warning("script line " + std::to_string(a.line) + ": nothing on screen to tap at " + a.args[0]);
            return false;
        }
        TapAt(point);
        return true;
    }
    if (v == "click" || v == "press" || v == "release") {
        auto targets = TargetsAt(a.args[0]);
        if (targets.empty()) {
            Log::Warning("script line " + std::to_string(a.line) + ": nothing to " + v + " at " + a.args[0]);
            return false;
        }
        for (PointerTarget* t : targets) {
            // Calls the object's targets directly, without a hit test, so unlike "tap" it also
            // works on a button that something else covers.
            if (v == "click") {
                t->OnPointerDown();
                t->OnPointerUp();
                t->OnPointerClick();
            } else if (v == "press") {
                // The target stays pressed until a "release" line, which sends both the up and the
                // click.
                t->OnPointerDown();
            } else {
                t->OnPointerUp();
                t->OnPointerClick();
            }
        }
        return true;
    }
    if (v == "key") {
        // The key stays down over later frames until a line with "up".
        Input::SetKey(KeyFromName(a.args[0]), a.args[1] == "down");
        return true;
    }
    if (v == "pause" || v == "resume") {
        Application::NotifyPause(v == "pause");
        return true;
    }
    if (v == "focus") {
        Application::NotifyFocus(a.args[0] == "1");
        return true;
    }
    if (v == "online") {
        Application::SetInternetReachable(a.args[0] == "1");
        return true;
    }
    if (v == "timescale") {
        double scale = 0.0;
        if (!IsNumber(a.args[0], scale)) return false;
        Time::SetTimeScale(float(scale));
        return true;
    }
    if (v == "dump") {
        GameObject* o = GameObject::Find(a.args[0]);
        if (!o) {
            // Hidden objects are worth a dump too: look from the roots by path.
            const std::string& p = a.args[0];
            const size_t slash = p.find('/');
            const std::string root = p.substr(0, slash);
            Engine& e = Engine::Get();
            GameObject* r = e.ActiveScene().FindRoot(root);
            if (!r) r = e.PersistentScene().FindRoot(root);
            // For "Canvas/Menu/Play" the root is Canvas and FindChild gets "Menu/Play". Without a
            // slash the root itself is the answer, and a missing root leaves o null.
            o = r && slash != std::string::npos ? r->FindChild(p.substr(slash + 1)) : r;
        }
        if (!o) {
            Log::Warning("script line " + std::to_string(a.line) + ": nothing to dump at " + a.args[0]);
            return false;
        }
        std::string text = "dump " + a.args[0] + ":\n" + Dump(*o);
        // Each dumped object ends in a newline; the last one is dropped so that the log entry does
        // not end in a blank line.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        Log::Info(text);
        return true;
    }
    if (v == "ad") {
        if (a.args[0] == "close") LocalAdNetwork::Get().CloseAd();
        else LocalAdNetwork::Get().ClickAd();
        return true;
    }
    if (v == "consent") {
        if (a.args[0] == "dismiss") LocalConsent::Get().DismissConsentForm();
        else LocalConsent::Get().AnswerConsent(a.args[0] == "yes");
        return true;
    }
    if (v == "quit") {
        Application::Quit();
        return true;
    }
    // Reached only by a verb that has no branch above, such as one added to kVerbs alone.
    return false;
}

std::string ScriptRunner::Dump(const GameObject& root) {
    std::string out;
    DumpInto(root, 0, out);
    return out;
}

} // namespace sr
