// DemoConsole: how the headless demo looks in a terminal. While a level plays
// one line shows it and updates in place (mode, level, course name, game
// seconds, or where in the menus the walk is); when the level ends the line
// stays with its result and the next level gets a new one. At the end a table
// sums the levels up: time, lives left, coins and stars. Written to stdout;
// everything else goes to the log file (and, with --verbose, to the terminal).
// Without a terminal on stdout only the finished lines and the table are
// written.
// An engine subsystem made by the demo's first walk; reads the AutoplayDirector.
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/Engine.hpp"

class DemoConsole : public sr::Subsystem {
public:
    DemoConsole();
    int Order() const override { return 1000; }
    bool RunsWhileSuspended() const override { return true; }
    void PostLateUpdate() override;

    // "First Drop": the course of `level` of `mode`, from its template's
    // description ("" when none).
    static std::string CourseName(int mode, int level);

private:
    void Show(const std::string& line, bool final);
    void Table();
    bool tty_ = false;
    size_t reported_ = 0;   // results already written
    double levelStart_ = -1.0;
    double lastDraw_ = -1.0;
    bool tableDone_ = false;
};
