/*
 * Moves the progress record between memory and the preference store, one field at a time, under
 * fixed string keys. The constructor fills the record's arrays with start-up values, so Awake can
 * leave them alone when nothing was saved; otherwise LoadPrefs overwrites the fields and tops up
 * the arrays. SavePrefs writes the same keys back, and Update watches for a failed store save. A
 * new field needs a line in both LoadPrefs and SavePrefs, with one identical key. UserPrefs is
 * separate: it works on a single integer in the store and keeps no copy.
 */
#include "core/DB.hpp"

#include "core/GameConfig.hpp"
#include "core/VehicleTrial.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/ContinueDrive.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"

SR_DEFINE_CLASS(DB)
SR_DEFINE_CLASS(UserPrefs)

using sr::PlayerPrefs;
using sr::PlayerPrefsX;

void DB::Describe(sr::ClassBuilder<DB>& c) {
    c.Op("LoadPrefs", &DB::LoadPrefs);
    c.Op("SavePrefs", &DB::SavePrefs);
}

DB::DB() : prefs(std::make_unique<Prefs_Data>()) { FillStartRecord(*prefs); }

// Sets only the arrays whose lengths come from the configuration; the other fields of p keep their
// values. With vehicles = 5 the vehicle list becomes open, closed, closed, closed, closed.
void DB::FillStartRecord(Prefs_Data& p) {
    const GameConfig& cfg = GameConfig::Get();
    auto levels = [](int n) {
        // A negative count is turned into 0 before the cast, because -1 as size_t would ask for an
        // enormous vector.
        std::vector<bool> v(size_t(n > 0 ? n : 0), false);
        if (!v.empty()) v[0] = true;
        return v;
    };
    p.levelsUnlocked_Mode1 = levels(cfg.levelsMode1);
    p.levelsUnlocked_Mode2 = levels(cfg.levelsMode2);
    p.levelsUnlocked_Mode3 = levels(cfg.levelsMode3);
    // The star lists take their length from the unlock lists, so both have one entry per level of
    // the mode.
    p.levelsStars_Mode1.assign(p.levelsUnlocked_Mode1.size(), 0);
    p.levelsStars_Mode2.assign(p.levelsUnlocked_Mode2.size(), 0);
    p.levelsStars_Mode3.assign(p.levelsUnlocked_Mode3.size(), 0);
    p.vehiclesUnlocked = levels(cfg.vehicles);
}

namespace {

// A stored array shorter than today's count (levels or vehicles added since it
// was saved) keeps every stored entry and takes the start-up entries for the
// rest; a longer one is kept whole.
template <class T>
void ExtendFrom(std::vector<T>& loaded, const std::vector<T>& start) {
    // Starting at the stored length leaves stored entries untouched: with 3 stored and 5 in start,
    // entries 3 and 4 are appended. An empty stored array receives the whole start list, its open
    // first entry included.
    for (size_t i = loaded.size(); i < start.size(); ++i) loaded.push_back(start[i]);
}

} // namespace

// Overwrites the live record in place, so references handed out by Prefs() stay valid. The
// assignments are unconditional: a single value with no stored key takes what the store returns
// for it, not what the record held before.
void DB::LoadPrefs() {
    Prefs_Data& p = *prefs;
    // A second record holds the start-up arrays, since the reads below replace those in the live
    // one.
    Prefs_Data start;
    FillStartRecord(start);
    p.gameAudio = PlayerPrefsX::GetBool("gameAudio");
    p.gameSound = PlayerPrefsX::GetBool("gameSound");
    p.soundVolume = PlayerPrefs::GetFloat("soundVolume");
    p.musicVolume = PlayerPrefs::GetFloat("musicVolume");
    p.GoldCoins(PlayerPrefs::GetInt("goldCoins"));
    p.highScore = PlayerPrefs::GetInt("highScore");
    p.playerName = PlayerPrefs::GetString("playerName");
    p.fbLoggedIn = PlayerPrefsX::GetBool("fbLoggedIn");
    p.soundMute = PlayerPrefsX::GetBool("soundMute");
    p.firstRun = PlayerPrefsX::GetBool("firstRun");
    p.tutorialShowed = PlayerPrefsX::GetBool("tutorialShowed");
    p.appRated = PlayerPrefsX::GetBool("appRated");
    p.userConsent = PlayerPrefsX::GetBool("userConsent");
    p.lastLevelStartAnimation = PlayerPrefs::GetInt("lastLevelStartAnimation");
    p.lastSelectedGameMode = PlayerPrefs::GetInt("lastSelectedGameMode");
    p.lastSelectedLevel_Mode1 = PlayerPrefs::GetInt("lastSelectedLevel_Mode1");
    p.lastSelectedLevel_Mode2 = PlayerPrefs::GetInt("lastSelectedLevel_Mode2");
    p.lastSelectedLevel_Mode3 = PlayerPrefs::GetInt("lastSelectedLevel_Mode3");
    // The three unlock keys begin with a capital L, unlike the star and vehicle keys; the spelling
    // must stay the same as in SavePrefs.
    p.levelsUnlocked_Mode1 = PlayerPrefsX::GetBoolArray("LevelsUnlocked_Mode1");
    p.levelsUnlocked_Mode2 = PlayerPrefsX::GetBoolArray("LevelsUnlocked_Mode2");
    p.levelsUnlocked_Mode3 = PlayerPrefsX::GetBoolArray("LevelsUnlocked_Mode3");
    p.levelsStars_Mode1 = PlayerPrefsX::GetIntArray("levelsStars_Mode1");
    p.levelsStars_Mode2 = PlayerPrefsX::GetIntArray("levelsStars_Mode2");
    p.levelsStars_Mode3 = PlayerPrefsX::GetIntArray("levelsStars_Mode3");
    p.mode2Unlocked = PlayerPrefsX::GetBool("mode2Unlocked");
    p.mode3Unlocked = PlayerPrefsX::GetBool("mode3Unlocked");
    p.lastSelectedVehicle = PlayerPrefs::GetInt("lastSelectedVehicle");
    p.vehiclesUnlocked = PlayerPrefsX::GetBoolArray("vehiclesUnlocked");

    // Has to follow the reads above, which replace whole vectors. If 8 levels were stored for a
    // mode that now has 11, entries 8 to 10 are added as closed, with 0 stars.
    ExtendFrom(p.levelsUnlocked_Mode1, start.levelsUnlocked_Mode1);
    ExtendFrom(p.levelsUnlocked_Mode2, start.levelsUnlocked_Mode2);
    ExtendFrom(p.levelsUnlocked_Mode3, start.levelsUnlocked_Mode3);
    ExtendFrom(p.levelsStars_Mode1, start.levelsStars_Mode1);
    ExtendFrom(p.levelsStars_Mode2, start.levelsStars_Mode2);
    ExtendFrom(p.levelsStars_Mode3, start.levelsStars_Mode3);
    ExtendFrom(p.vehiclesUnlocked, start.vehiclesUnlocked);
}

// Writes the fields that LoadPrefs reads, changed or not, and reports nothing itself; Update
// learns of a failure through LastSaveFailed.
void DB::SavePrefs() {
    const Prefs_Data& p = *prefs;
    PlayerPrefsX::SetBool("gameAudio", p.gameAudio);
    PlayerPrefsX::SetBool("gameSound", p.gameSound);
    PlayerPrefs::SetFloat("soundVolume", p.soundVolume);
    PlayerPrefs::SetFloat("musicVolume", p.musicVolume);
    // Awake takes the presence of this key, even with a balance of 0, as the sign that a record
    // was saved.
    PlayerPrefs::SetInt("goldCoins", p.goldCoins);
    PlayerPrefs::SetInt("highScore", p.highScore);
    PlayerPrefs::SetString("playerName", p.playerName);
    PlayerPrefsX::SetBool("fbLoggedIn", p.fbLoggedIn);
    PlayerPrefsX::SetBool("soundMute", p.soundMute);
    PlayerPrefsX::SetBool("firstRun", p.firstRun);
    PlayerPrefsX::SetBool("tutorialShowed", p.tutorialShowed);
    PlayerPrefsX::SetBool("appRated", p.appRated);
    PlayerPrefsX::SetBool("userConsent", p.userConsent);
    PlayerPrefs::SetInt("lastLevelStartAnimation", p.lastLevelStartAnimation);
    PlayerPrefs::SetInt("lastSelectedGameMode", p.lastSelectedGameMode);
    PlayerPrefs::SetInt("lastSelectedLevel_Mode1", p.lastSelectedLevel_Mode1);
    PlayerPrefs::SetInt("lastSelectedLevel_Mode2", p.lastSelectedLevel_Mode2);
    PlayerPrefs::SetInt("lastSelectedLevel_Mode3", p.lastSelectedLevel_Mode3);
    PlayerPrefsX::SetBoolArray("LevelsUnlocked_Mode1", p.levelsUnlocked_Mode1);
    PlayerPrefsX::SetBoolArray("LevelsUnlocked_Mode2", p.levelsUnlocked_Mode2);
    PlayerPrefsX::SetBoolArray("LevelsUnlocked_Mode3", p.levelsUnlocked_Mode3);
    PlayerPrefsX::SetIntArray("levelsStars_Mode1", p.levelsStars_Mode1);
    PlayerPrefsX::SetIntArray("levelsStars_Mode2", p.levelsStars_Mode2);
    PlayerPrefsX::SetIntArray("levelsStars_Mode3", p.levelsStars_Mode3);
    PlayerPrefsX::SetBool("mode2Unlocked", p.mode2Unlocked);
    PlayerPrefsX::SetBool("mode3Unlocked", p.mode3Unlocked);
    PlayerPrefs::SetInt("lastSelectedVehicle", p.lastSelectedVehicle);
    PlayerPrefsX::SetBoolArray("vehiclesUnlocked", p.vehiclesUnlocked);
}

// Loading comes before EndAll, because LoadPrefs would overwrite what EndAll changes in the
// record. A missing firstRun key counts as true, so with no goldCoins key either, the
// constructor's record stays in use.
void DB::Awake() {
    // A record saved while the first run was still on (a run that went straight
    // to a drive, killed before the consent answer was saved) holds progress
    // too: it is loaded, and its firstRun flag keeps the first-run flow.
    if (!PlayerPrefsX::GetBool("firstRun", true) || PlayerPrefs::HasKey("goldCoins")) LoadPrefs();
    // A run that ended while a vehicle was lent gives it back now, as the next
    // result screen would have.
    if (VehicleTrial::EndAll(*prefs) > 0) sr::Log::Info("a vehicle trial left from the last run has ended");
    // The offer of a drive lost in the background, and the recorder of each drive.
    if (sr::Engine* engine = sr::Engine::Current()) engine->GetSubsystem<ContinueDriveOffer>();
}

// The flag limits a lasting failure to one message. It clears as soon as the store no longer
// reports a failure, so a later one is announced again.
void DB::Update() {
    if (!PlayerPrefs::LastSaveFailed()) {
        saveFailureShown_ = false;
        return;
    }
    if (saveFailureShown_) return;
    // Set before the GameManager is looked up, so the warning is logged once even when there is
    // nobody to show the message.
    saveFailureShown_ = true;
    sr::Log::Warning("DB: the progress record could not be saved; the player is told");
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Message(kSaveFailedText, "Message");
}

void DB::OnApplicationPause(bool paused) {
    sr::Log::Info(std::string("Application pause status: ") + (paused ? "True" : "False"));
    SavePrefs();
}

void DB::OnApplicationQuit() { SavePrefs(); }

// Reading has a side effect: a missing key is stored as 0, so the next call finds it and logs
// nothing.
int UserPrefs::Get_CurrentLevel() {
    if (PlayerPrefs::HasKey("currentLevel")) return PlayerPrefs::GetInt("currentLevel");
    sr::Log::Info("There is no currentLevel in Prefs. Initializing one.");
    PlayerPrefs::SetInt("currentLevel", 0);
    return 0;
}

// The value is stored as given, with no range check.
void UserPrefs::Set_CurrentLevel(int val) { PlayerPrefs::SetInt("currentLevel", val); }
