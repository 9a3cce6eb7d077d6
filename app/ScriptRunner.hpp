// ScriptRunner: timed actions for black-box runs (--script FILE). One action a
// line, "at SECONDS ACTION", SECONDS on the loop's unscaled clock:
//   tap PATH | tap X Y                        a finger's press and release at the
//                                             centre of a UI object's screen rect, or
//                                             at a window point, through the hit test
//                                             (a dialog's shade over a button takes it)
//   click PATH | press PATH | release PATH   a UI object's button by hierarchy path,
//                                             called directly whatever covers it
//   key NAME down|up                          KeyCode names: W, Space, LeftShift ...
//   pause | resume | focus 0|1 | online 0|1   application events, network
//   timescale X | dump PATH | quit
//   ad close|click | consent yes|no|dismiss   the local ad and consent overlays
// Blank lines and lines starting with # are skipped; a bad line is reported
// with its number and skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.hpp"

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
    // The window point (origin top left) a tap on the UI object at `path`
    // lands on: the centre of its rect. False when it is not shown.
    static bool TapPoint(const std::string& path, Vec2& point);
    // Queues a finger's press and release at a window point for this frame.
    static void TapAt(Vec2 point);
    static constexpr int kTapFinger = 90;

    // One line per object of the subtree: path, active flags, components, texts.
    static std::string Dump(const GameObject& root);

private:
    std::vector<Action> actions_;
    size_t next_ = 0;
};

} // namespace sr
