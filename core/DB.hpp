// DB: owns the progress record and moves it to and from the preference store.
// On creation it loads the record unless this is the first run and nothing was
// saved yet; it saves the whole record when the application pauses, resumes or
// quits, and at no other time. The stored keys, their order and their encodings are the save format:
// changing them breaks every player's save.
#pragma once

#include <memory>
#include <string>

#include "core/Prefs_Data.hpp"
#include "platform/engine/Component.hpp"

class DB : public sr::Component {
    SR_CLASS(DB, sr::Component)
public:
    DB();

    Prefs_Data& Prefs() { return *prefs; }
    void Prefs(const Prefs_Data& value) { *prefs = value; }

    void LoadPrefs();
    void SavePrefs();

    void Awake() override;
    // Tells the player once when the store could not write the record (a full
    // disk); the record stays in memory and the next pause, resume or quit
    // writes it again.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The start-up record: the first level of each mode and vehicle 0 open, no
    // stars; array lengths from the game's settings.
    static void FillStartRecord(Prefs_Data& p);

    static void Describe(sr::ClassBuilder<DB>& c);

    static constexpr const char* kSaveFailedText =
        "Your progress could not be saved. Free some storage space: your coins are kept and saved as soon as "
        "there is room.";

private:
    std::unique_ptr<Prefs_Data> prefs;
    bool saveFailureShown_ = false;
};

// A small stand-alone keeper of "currentLevel".
class UserPrefs : public sr::Component {
    SR_CLASS(UserPrefs, sr::Component)
public:
    int Get_CurrentLevel();
    void Set_CurrentLevel(int val);
};
