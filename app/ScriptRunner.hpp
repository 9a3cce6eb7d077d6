// ScriptRunner: timed actions for black-box runs (--script FILE). One action a
// line, "at SECONDS ACTION", SECONDS on the loop's unscaled clock:
//   click PATH | press PATH | release PATH   a UI object by hierarchy path
//   key NAME down|up                          KeyCode names: W, Space, LeftShift ...
//   pause | resume | focus 0|1 | online 0|1   application events, network
//   timescale X | dump PATH | quit
//   ad close|click | consent yes|no|dismiss   the local ad and consent overlays
// Blank lines and lines starting with # are skipped; a bad line is reported
// with its number and skipped.
#pragma once

#include <string>
#include <vector>

namespace sr {

class GameObject;

class ScriptRunner {
public:
    struct Action {
        double at = 0.0;
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };

    // Parses a whole script text; bad lines are logged and left out.
    static std::vector<Action> Parse(const std::string& text, const std::string& fileName);
    bool Load(const std::string& file);
    void SetActions(std::vector<Action> actions);

    // Runs every action that is due at loop time `now`.
    void Tick(double now);
    bool Finished() const { return next_ >= actions_.size(); }

    // Also used by the harness: the action by itself, now. False when it failed.
    static bool Run(const Action& action);
    // One line per object of the subtree: path, active flags, components, texts.
    static std::string Dump(const GameObject& root);

private:
    std::vector<Action> actions_;
    size_t next_ = 0;
};

} // namespace sr
