/*
 * Follows the autoplay director's list of results and turns it into terminal text. Each
 * PostLateUpdate first writes the results not yet reported, then either prints the closing table
 * once and goes quiet, or redraws the live line from the progress record and the active scene.
 * Show writes the single lines, while Table prints by itself. Course names are looked up in the
 * level JSON on each request.
 */
#include "menus/DemoConsole.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/AutoplayDirector.hpp"
#include "menus/UIManager.hpp"
#include "results/LevelCompleteListner.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Time.hpp"

namespace {

constexpr int kGameplayScene = 2;
const char* kModeNames[] = {"classic", "mega ramp", "sci-fi"};

const char* ModeName(int mode) { return mode >= 0 && mode < 3 ? kModeNames[mode] : "?"; }


} // namespace

DemoConsole::DemoConsole() { tty_ = isatty(STDOUT_FILENO) == 1; }

// Course files repeat every ten levels: mode 0, level 13 gives Levels/Mode1/Course_03.json, the
// same as level 3. A missing file, or one that is not a JSON object, gives an empty name.
std::string DemoConsole::CourseName(int mode, int level) {
    char path[64];
    std::snprintf(path, sizeof path, "Levels/Mode%d/Course_%02d.json", mode + 1, level % 10);
    auto j = sr::Resources::ReadJson(path);
    if (!j || !j->is_object()) return {};
    std::string name;
    const std::string own = j->value("name", std::string());
    // rfind from position 0 matches only at the start, so a name such as Course_03 counts as no
    // name and the description is tried instead.
    if (!own.empty() && own.rfind("Course_", 0) != 0) {
        // "NeonAcademy": words from its capitals.
        for (char c : own) {
            if (std::isupper(static_cast<unsigned char>(c)) && !name.empty()) name += ' ';
            name += c;
        }
    } else if (j->contains("//") && (*j)["//"].is_string()) {
        // "Mode 2, template 0: First Drop. The tutorial ..."
        const std::string text = (*j)["//"].get<std::string>();
        const size_t colon = text.find(": ");
        if (colon == std::string::npos) return {};
        // In the example the name starts two characters after the first colon and ends before the
        // next full stop or colon, giving First Drop; without either, the rest of the text is
        // taken.
        const size_t stop = text.find_first_of(".:", colon + 2);
        name = text.substr(colon + 2, stop == std::string::npos ? std::string::npos : stop - colon - 2);
    }
    bool wordStart = true;
    for (char& c : name) {
        if (wordStart) c = char(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    constexpr size_t kWidth = 24;
    // Keeps the 24-wide column of the format strings aligned: a name of 30 characters becomes its
    // first 21 plus three dots.
    if (name.size() > kWidth) name = name.substr(0, kWidth - 3) + "...";
    return name;
}

void DemoConsole::Show(const std::string& line, bool final) {
    // The carriage return and erase code wipe the previous live line, so a shorter one leaves no
    // tail behind; the newline makes a final line stay.
    if (tty_) std::printf("\r\033[K%s%s", line.c_str(), final ? "\n" : "");
    else if (final) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void DemoConsole::PostLateUpdate() {
    auto* director = sr::Engine::Get().FindSubsystem<AutoplayDirector>();
    if (!director || tableDone_ || !Toolbox::DB()) return;
    const auto& results = director->results();
    const double now = sr::Time::realtimeSinceStartup();
    while (reported_ < results.size()) {
        const AutoplayDirector::Result& r = results[reported_++];
        char line[200];
        if (!r.built) {
            std::snprintf(line, sizeof line, "%-9s level %2d  %-24s skipped: no course", ModeName(r.mode), r.level + 1,
                          CourseName(r.mode, r.level).c_str());
        } else {
            std::snprintf(line, sizeof line, "%-9s level %2d  %-24s %s in %5.1f s", ModeName(r.mode), r.level + 1,
                          CourseName(r.mode, r.level).c_str(), r.finished ? "finished" : "failed  ", double(r.seconds));
        }
        Show(line, true);
        // Negative means no level is being timed; the next driving line starts the count anew.
        levelStart_ = -1.0;
    }
    // Checked after the loop so the last level's line comes before the table.
    if (director->done()) {
        Table();
        return;
    }
    // Real time limits redraws to about ten a second whatever the game clock does, and so limits
    // the course lookups too.
    if (!tty_ || now - lastDraw_ < 0.1) return;
    lastDraw_ = now;
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    const int mode = p.lastSelectedGameMode;
    const int level = p.Get_LastSelectedLevelOfCurrentGameMode();
    char line[200];
    if (sr::Engine::Get().ActiveScene().buildIndex == kGameplayScene) {
        if (levelStart_ < 0.0) levelStart_ = sr::Time::timeAsDouble();
        std::snprintf(line, sizeof line, "%-9s level %2d  %-24s driving %5.1f s", ModeName(mode), level + 1,
                      CourseName(mode, level).c_str(), sr::Time::timeAsDouble() - levelStart_);
    } else {
        UIManager* m = UIManager::Current();
        sr::GameObject* panel = m ? m->curUIObj.Get() : nullptr;
        std::snprintf(line, sizeof line, "%-9s level %2d  %-24s menus: %s", ModeName(mode), level + 1,
                      CourseName(mode, level).c_str(), panel ? panel->name.c_str() : "start-up");
    }
    Show(line, false);
}

void DemoConsole::Table() {
    // Set before the director is looked up, so PostLateUpdate stops for good even when this
    // returns early.
    tableDone_ = true;
    auto* director = sr::Engine::Get().FindSubsystem<AutoplayDirector>();
    if (!director) return;
    std::printf("\n%-9s %5s  %-24s %8s %5s %6s %5s\n", "mode", "level", "course", "time", "lives", "coins", "stars");
    int finished = 0;
    for (const AutoplayDirector::Result& r : director->results()) {
        finished += r.finished ? 1 : 0;
        if (!r.built) {
            std::printf("%-9s %5d  %-24s %8s %5s %6s %5s\n", ModeName(r.mode), r.level + 1, CourseName(r.mode, r.level).c_str(),
                        "-", "-", "-", "-");
            continue;
        }
        char time[16];
        std::snprintf(time, sizeof time, "%.1f s", double(r.seconds));
        // A failed level shows its time, lives and coins but 0 stars; StarsFor is asked only about
        // finished ones.
        std::printf("%-9s %5d  %-24s %8s %5d %6d %5d%s\n", ModeName(r.mode), r.level + 1, CourseName(r.mode, r.level).c_str(),
                    time, r.livesLeft, r.coins, r.finished ? LevelCompleteListner::StarsFor(r.livesLeft) : 0, r.finished ? "" : "  (failed)");
    }
    std::printf("%d of %zu levels finished. The full log is in game.log of the data folder.\n", finished,
                director->results().size());
    std::fflush(stdout);
}
