/*
 * Runs a cycle of reward days, 0 to 7, kept in the progress record and in PlayerPrefs. Start
 * decides whether a reward is due and paints the strip; a claim or a watched video then restarts
 * the wait, pays the current day, advances the day, saves and repaints. The day must not advance
 * before it is paid. Should the popup be gone when the video pays out, CollectOnRecord does the
 * same on the record alone. A shown claim button means "due" to the other steps, and
 * hasDynamicReward, set while painting, tells PayDay a vehicle may be given.
 */
#include "menus/DailyRewardListner.hpp"

#include <string>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/DailyRewardBtnListner.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(DailyRewardListner)

namespace {

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int kLastDay = 7; // the cycle's day index runs 0..7
const sr::Color kCyan{0.f, 1.f, 1.f, 1.f};
const sr::Color kWhite{1.f, 1.f, 1.f, 1.f};

int64_t SecondsUntil(const sr::LocalDateTime& t) { return t.ToEpochSeconds() - sr::Application::Now().ToEpochSeconds(); }

void Show(sr::Handle<sr::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
bool Shown(const sr::Handle<sr::GameObject>& o) { return o && o->activeSelf(); }

// Needs the DB to exist. The video callback can run after the popup is gone, so it tests for the
// DB itself.
Prefs_Data& Record() { return Toolbox::DB()->Prefs(); }

// The record's steps of one collection, in the order the popup runs them.
void RestartWait(Prefs_Data& p) {
    // Counts from the moment of collection, not from midnight: a reward taken at 18:30 is followed
    // by the next one 24 hours later.
    p.nextDailyRewardTime = sr::LocalDateTime::FromEpochSeconds(sr::Application::Now().ToEpochSeconds() + kDay);
}

// Pays `day`: a vehicle on a vehicle day while one is left to give, else the
// day's coins (none past the table). Returns the vehicle given, or -1.
int PayDay(Prefs_Data& p, int day, const DailyRewardListner::Cycle& cycle) {
    if ((day == cycle.day1 || day == cycle.day2) && cycle.hasDynamicReward) {
        // Looked up at payment, so a vehicle bought since the tile was painted is not given a
        // second time.
        const int vehicle = p.GetLockedItemIndex(1);
        sr::Log::Info("Dynamic Day No:" + std::to_string(day));
        sr::Log::Info("Dynamic Day status:True");
        sr::Log::Info("Dynamic Day car no:" + std::to_string(vehicle));
        if (vehicle >= 0) {
            p.vehiclesUnlocked[size_t(vehicle)] = true;
            return vehicle;
        }
        // Every vehicle was bought since the popup looked: the day's coins instead,
        // and no vehicle stands on the tile any more.
        sr::Log::Info("QX >> DailyReward: no locked vehicle left, day " + std::to_string(day) + " pays coins");
        p.dynamicDailyRewardItemNumber1 = -1;
    }
    // A day outside the coin table pays nothing. The caller sees -1, the same as after coins: no
    // vehicle was given.
    if (day < 0 || day >= int(Constants::dailyReward.size())) return -1;
    p.GoldCoins(p.GoldCoins() + Constants::dailyReward[size_t(day)]);
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
    return -1;
}

// The first vehicle day of a cycle remembers the vehicle it shows (and will give).
bool ChooseVehicles(Prefs_Data& p, const DailyRewardListner::Cycle& cycle) {
    const int first = p.GetLockedItemIndex(1);
    if (first < 0 || p.AreAllCarsUnlocked()) return false;
    // Before the first vehicle day the choice follows the first locked vehicle. From that day on
    // it stays, so the tile goes on showing the vehicle that was given.
    if (p.dailyRewardDay < cycle.day1) p.dynamicDailyRewardItemNumber1 = first;
    return true;
}

void NextDay(Prefs_Data& p) {
    // 6 goes to 7 and 7 goes to 0, which makes a cycle of eight collections.
    if (p.dailyRewardDay + 1 > kLastDay) {
        p.dailyRewardDay = 0;
        p.dynamicDailyRewardItemNumber1 = -1; // a new cycle chooses its vehicle anew
    } else {
        ++p.dailyRewardDay;
    }
}

void AnnounceReward(int vehicleGiven) {
    GameManager* gm = Toolbox::GameManager();
    if (!gm) return;
    gm->Instantiate_Waiting(Constants::WaitingTxt1, Constants::WaitingHead1);
    if (vehicleGiven >= 0) gm->Instantiate_UnlockCarMsg(vehicleGiven);
}

} // namespace

void DailyRewardListner::Describe(sr::ClassBuilder<DailyRewardListner>& c) {
    c.Op("OnPress_Claim", &DailyRewardListner::OnPress_Claim);
    c.Op("OnPress_WatchVideo", &DailyRewardListner::OnPress_WatchVideo);
    c.Op("OnPress_Close", &DailyRewardListner::OnPress_Close);
    c.Op("OnPress_Shop", &DailyRewardListner::OnPress_Shop);
    c.Op("UpdateTxts", &DailyRewardListner::UpdateTxts);
    c.Op("RewardPlayerHandling", &DailyRewardListner::RewardPlayerHandling);
    c.Op("NoRewardShowHandling", &DailyRewardListner::NoRewardShowHandling);
    c.Op("HandleRewardedVideoBtn", &DailyRewardListner::HandleRewardedVideoBtn);
    c.Op("HandleDynamicRewardItems", &DailyRewardListner::HandleDynamicRewardItems);
    c.Op("UpdateButtons", &DailyRewardListner::UpdateButtons);
    c.Op("IncrementDailyRewardDay", &DailyRewardListner::IncrementDailyRewardDay);
    c.Op("UpdateNextDayRewardTime", &DailyRewardListner::UpdateNextDayRewardTime);
    c.Op("RewardPlayer", &DailyRewardListner::RewardPlayer);
}

void DailyRewardListner::Reflect(sr::Reflector& r) {
    r("coinsTxt", coinsTxt);
    r("nextDayRewardVideoBtn", nextDayRewardVideoBtn);
    r("buttonsParent", buttonsParent);
    r("dynamicRewardImg1", dynamicRewardImg1);
    r("dynamicRewardObj1", dynamicRewardObj1);
    r("inPlaceOfDynamicRewardObj1", inPlaceOfDynamicRewardObj1);
    r("dynamicRewardImg2", dynamicRewardImg2);
    r("dynamicRewardObj2", dynamicRewardObj2);
    r("inPlaceOfDynamicRewardObj2", inPlaceOfDynamicRewardObj2);
    r("claimBtn", claimBtn);
    r("closeBtn", closeBtn);
    r("dynamicRewardDay1", dynamicRewardDay1);
    r("dynamicRewardDay2", dynamicRewardDay2);
    r("dynamicRewardImages", dynamicRewardImages);
}

// ---------------------------------------------------------------- the rules

bool DailyRewardListner::IsDue(const sr::LocalDateTime& next, const sr::LocalDateTime& now) {
    const int64_t wait = next.ToEpochSeconds() - now.ToEpochSeconds();
    // In seconds until the next reward: -5 is due, 3600 and 86400 are not, 86401 is. A collection
    // sets exactly one day, so a longer wait points to a device clock that was set back; without
    // this test the player would have to sit out the difference.
    return wait <= 0 || wait > kDay;
}

// Brings the record in line with IsDue: a time more than a day ahead is replaced by the default of
// a new record and saved. A wait of exactly one day, as a collection leaves it, stays.
void DailyRewardListner::ClampNextRewardTime(Prefs_Data& p) {
    if (SecondsUntil(p.nextDailyRewardTime) > kDay) {
        sr::Log::Info("QX >> DailyReward: the next reward was set for " + p.nextDailyRewardTime.ToString() +
                      ", more than a day ahead; it is due now");
        p.nextDailyRewardTime = Prefs_Data().nextDailyRewardTime;
        SaveCycle(p);
    }
}

// Each of the three values falls back by itself, so one bad entry does not lose the others: a day
// outside 0 to 7, say 9, becomes 0, a missing vehicle becomes -1, and an unreadable time becomes
// the default.
void DailyRewardListner::LoadCycle(Prefs_Data& p) {
    const Prefs_Data fresh;
    const int day = sr::PlayerPrefs::GetInt(kKeyDailyRewardDay, 0);
    p.dailyRewardDay = (day >= 0 && day <= kLastDay) ? day : 0;
    p.dynamicDailyRewardItemNumber1 = sr::PlayerPrefs::GetInt(kKeyDailyRewardVehicle, -1);
    const std::string next = sr::PlayerPrefs::GetString(kKeyNextDailyRewardTime);
    if (next.empty() || !sr::LocalDateTime::Parse(next, p.nextDailyRewardTime)) {
        // A key that was never written is normal and stays out of the log; text that cannot be
        // parsed is reported.
        if (!next.empty()) {
            sr::Log::Info(std::string(kKeyNextDailyRewardTime) + " \"" + next + "\" cannot be read; the daily reward is due");
        }
        p.nextDailyRewardTime = fresh.nextDailyRewardTime;
    }
    ClampNextRewardTime(p);
}

// Writes the day, the remembered vehicle and the time; coins and unlocked vehicles are not saved
// here. ToString must give text that Parse in LoadCycle can read back.
void DailyRewardListner::SaveCycle(const Prefs_Data& p) {
    sr::PlayerPrefs::SetInt(kKeyDailyRewardDay, p.dailyRewardDay);
    sr::PlayerPrefs::SetInt(kKeyDailyRewardVehicle, p.dynamicDailyRewardItemNumber1);
    sr::PlayerPrefs::SetString(kKeyNextDailyRewardTime, p.nextDailyRewardTime.ToString());
}

// The collection of RewardPlayerHandling without any painting, so it needs no popup. The vehicle
// is chosen after the payment, when one just given no longer counts as locked, and before NextDay,
// whose wrap from 7 to 0 clears the choice. The caller announces the result.
int DailyRewardListner::CollectOnRecord(Prefs_Data& p, const Cycle& cycle) {
    RestartWait(p);
    const int given = PayDay(p, p.dailyRewardDay, cycle);
    ChooseVehicles(p, cycle);
    NextDay(p);
    SaveCycle(p);
    return given;
}

// A copy of the three values, so the video callback can hold them after the popup is destroyed.
DailyRewardListner::Cycle DailyRewardListner::CurrentCycle() const {
    return Cycle{dynamicRewardDay1, dynamicRewardDay2, hasDynamicReward};
}

// ---------------------------------------------------------------- lifecycle

void DailyRewardListner::OnEnable() {
    sr::Log::Info("QX >> Player_In_DailyReward.");
    ScreenBase::OnEnable();
}

void DailyRewardListner::Start() {
    VehicleThumbnails::Ensure(); // the vehicle days show the cars' pictures
    Prefs_Data& p = Record();
    rewardButtons.clear();
    ClampNextRewardTime(p);
    const int d = p.dailyRewardDay;
    if (d >= 5 && buttonsParent) {
        // Moves the strip left by d tiles and their gaps: with a width of 200 and a spacing of 20,
        // day 5 gives -1100. Days 0 to 4 keep the strip where it was.
        buttonsParent->transform().localPosition = sr::Vec3(float(-d * tileWidth - d * tileSpacing), 0.f, 0.f);
    }
    if (IsDue(p.nextDailyRewardTime, sr::Application::Now())) {
        // Set before the painting below, because UpdateButtons and HandleRewardedVideoBtn read the
        // claim button's state to learn whether a reward is due.
        Show(claimBtn, true);
        Show(closeBtn, false);
    } else {
        Show(claimBtn, false);
        Show(closeBtn, true);
        HandleRewardedVideoBtn();
    }
    NoRewardShowHandling();
}

void DailyRewardListner::OnDisable() {
    ScreenBase::OnDisable();
    // The menu screens that count down to the next reward read it again.
    GameManager* gm = Toolbox::GameManager();
    if (!gm) return;
    // A copy, because a screen that handles the message may add or remove screens while the loop
    // runs.
    const auto shown = gm->activeUiObjects;
    for (const auto& h : shown) {
        sr::GameObject* o = h.Get();
        if (o && o->activeInHierarchy() && !o->IsDestroying()) o->SendMessage("DailyRewardTxtHandling", {}, false);
    }
}

// ---------------------------------------------------------------- buttons

void DailyRewardListner::OnPress_Claim() {
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        s->PlaySound(s->dailyrewardVocalSoundEffect);
        s->PlaySound(s->CheckPoint);
    }
    // The new wait goes into the record first, since the reminder and HandleRewardedVideoBtn go by
    // it. RewardPlayerHandling sets it again a moment later.
    RestartWait(Record());
    SaveCycle(Record());
    if (GameManager* gm = Toolbox::GameManager()) gm->ScheduleDailyRewardNotification();
    // Hidden before the repaint, so that the next day's tile reads "Locked" and not "Claim".
    Show(claimBtn, false);
    Show(closeBtn, true);
    HandleRewardedVideoBtn();
    RewardPlayerHandling();
}

void DailyRewardListner::OnPress_WatchVideo() {
    PlayClick();
    Analytics::LogEvent("Daily_Reward_Video");
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    sr::Handle<DailyRewardListner> self(this);
    // Taken now, since the popup may be closed by the time the video has been watched; the handle
    // then gives null and the record alone is paid.
    const Cycle cycle = CurrentCycle();
    AdsManagerWrapper::Instance().ShowRewardedVideo([self, cycle] {
        if (DailyRewardListner* popup = self.Get()) {
            popup->RewardPlayerHandling();
        } else if (DB* db = Toolbox::DB()) {
            AnnounceReward(CollectOnRecord(db->Prefs(), cycle));
        }
        // The wait restarted: the reminder moves with it.
        if (GameManager* gm = Toolbox::GameManager()) gm->ScheduleDailyRewardNotification();
    });
}

void DailyRewardListner::OnPress_Close() { CloseScreen(); }

void DailyRewardListner::OnPress_Shop() {
    if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
    OnPress_Close();
}

// ---------------------------------------------------------------- steps

void DailyRewardListner::UpdateTxts() {
    if (coinsTxt) coinsTxt->SetText(std::to_string(Record().GoldCoins()));
}

void DailyRewardListner::RewardPlayerHandling() {
    Prefs_Data& p = Record();
    HandleRewardedVideoBtn();
    UpdateNextDayRewardTime();
    // Pays the day that is still current. hasDynamicReward is as the last painting left it, which
    // is why Start paints before any payment.
    const int given = PayDay(p, p.dailyRewardDay, CurrentCycle());
    HandleDynamicRewardItems();
    IncrementDailyRewardDay();
    SaveCycle(p);
    // Runs after the day has moved: when day 2 was paid and the claim button is hidden, tile 2
    // reads "Claimed" and tile 3 "Locked". After day 7 the index is 0 and no tile has a tick.
    UpdateButtons();
    UpdateTxts();
    AnnounceReward(given);
}

// Paints without paying. It can still write the record, since HandleDynamicRewardItems stores the
// vehicle it shows.
void DailyRewardListner::NoRewardShowHandling() {
    HandleRewardedVideoBtn();
    HandleDynamicRewardItems();
    UpdateButtons();
    UpdateTxts();
}

// The early video is offered on days 0 to 5 and hidden on days 6 and 7. On the earlier days a
// shown claim button leaves the video button as it is.
void DailyRewardListner::HandleRewardedVideoBtn() {
    const Prefs_Data& p = Record();
    // Right after a claim the wait is exactly one day: that still counts as
    // "less than a day to go", so the early video is offered.
    if (SecondsUntil(p.nextDailyRewardTime) > kDay || p.dailyRewardDay > 5) {
        Show(nextDayRewardVideoBtn, false);
    } else if (!Shown(claimBtn)) {
        Show(nextDayRewardVideoBtn, true);
    }
}

// Null for -1 and for a vehicle past the picture table, which makes setPicture report failure.
std::shared_ptr<sr::Texture> DailyRewardListner::Picture(int vehicle) const {
    if (vehicle < 0 || size_t(vehicle) >= dynamicRewardImages.size()) return nullptr;
    return dynamicRewardImages[size_t(vehicle)];
}

// Paints the two vehicle tiles. Say the vehicle days are 2 and 6 and vehicles 3 and 5 are locked:
// on day 0 vehicle 3 is remembered and the tiles show 3 and 5. On day 3, with 3 given, the first
// tile still shows the remembered 3, and the second shows 5, now the first locked one.
void DailyRewardListner::HandleDynamicRewardItems() {
    Prefs_Data& p = Record();
    const int first = p.GetLockedItemIndex(1);
    const int second = p.GetLockedItemIndex(2);
    const int d = p.dailyRewardDay;
    auto setPicture = [this](sr::Handle<sr::Image>& img, int vehicle) {
        std::shared_ptr<sr::Texture> pic = Picture(vehicle);
        if (!pic) return false; // the steps after a missing picture are left out
        if (img) {
            img->sprite = pic;
            if (sr::Transform* tile = img->transform().parent()) {
                VehicleThumbnails::ShowName(tile->gameObject().FindChild("Name"), vehicle);
            }
        }
        return true;
    };

    if (first < 0 || p.AreAllCarsUnlocked()) {
        const int stored = p.dynamicDailyRewardItemNumber1;
        if (d < dynamicRewardDay1 || stored < 0) {
            // Nothing was given this cycle: the first vehicle day pays coins.
            Show(dynamicRewardObj1, false);
            Show(inPlaceOfDynamicRewardObj1, true);
        } else if (!setPicture(dynamicRewardImg1, stored)) {
            return;
        }
        Show(dynamicRewardObj2, false);
        Show(inPlaceOfDynamicRewardObj2, true);
        // PayDay then pays coins on the vehicle days.
        hasDynamicReward = false;
    } else {
        hasDynamicReward = true;
        int candidate = -1;
        if (d < dynamicRewardDay1) {
            // Chosen again at each repaint until the first vehicle day, because buying the vehicle
            // shown moves the first locked one on.
            p.dynamicDailyRewardItemNumber1 = first;
            SaveCycle(p);
            if (!setPicture(dynamicRewardImg1, first)) return;
            candidate = second;
        } else {
            if (!setPicture(dynamicRewardImg1, p.dynamicDailyRewardItemNumber1)) return;
            // On the first vehicle day itself its vehicle is still locked: the
            // second day will give the one after it.
            candidate = d == dynamicRewardDay1 ? second : first;
        }
        Show(dynamicRewardObj1, true);
        Show(inPlaceOfDynamicRewardObj1, false);
        // No further vehicle is left for the second day, so its coin tile is shown.
        if (candidate == -1) {
            Show(dynamicRewardObj2, false);
            Show(inPlaceOfDynamicRewardObj2, true);
        } else if (d < dynamicRewardDay2) {
            // From the second vehicle day on this step is passed over and the second tile stays as
            // it is.
            if (!setPicture(dynamicRewardImg2, candidate)) return;
            Show(dynamicRewardObj2, true);
            Show(inPlaceOfDynamicRewardObj2, false);
        }
    }
    const int stored = p.dynamicDailyRewardItemNumber1;
    if (stored >= 0) {
        if (!setPicture(dynamicRewardImg1, stored)) return;
        Show(dynamicRewardObj1, true);
        Show(inPlaceOfDynamicRewardObj1, false);
    }
}

void DailyRewardListner::UpdateButtons() {
    if (!buttonsParent) return;
    const int d = Record().dailyRewardDay;
    const bool due = Shown(claimBtn);
    rewardButtons.clear();
    sr::Transform& strip = buttonsParent->transform();
    for (int i = 0; i < strip.childCount(); ++i) {
        // i counts all children of the strip, so a child without the tile component still takes up
        // a day.
        auto* tile = strip.GetChild(i)->gameObject().GetComponent<DailyRewardBtnListner>();
        if (!tile) continue;
        // A tile that is not (or no longer, after the cycle starts again) claimed
        // shows no tick.
        if (i < d) {
            if (tile->statusTxt) tile->statusTxt->SetText("Claimed");
            Show(tile->claimNowObj, false);
            Show(tile->claimedImg, true);
        } else if (i == d && due) {
            if (tile->statusTxt) {
                tile->statusTxt->SetText("Claim");
                tile->statusTxt->color = kCyan;
            }
            Show(tile->claimNowObj, true);
            Show(tile->claimedImg, false);
        } else {
            if (tile->statusTxt) {
                tile->statusTxt->SetText("Locked");
                tile->statusTxt->color = kWhite;
            }
            Show(tile->claimNowObj, false);
            Show(tile->claimedImg, false);
        }
        // Listed before the table test, so a tile just past the coin table is in rewardButtons
        // too.
        rewardButtons.push_back(tile);
        if (i >= int(Constants::dailyReward.size())) break; // past the table: the tile keeps its own text
        if (tile->coinsTxt) tile->coinsTxt->SetText(std::to_string(Constants::dailyReward[size_t(i)]) + "Coins");
    }
}

void DailyRewardListner::IncrementDailyRewardDay() {
    NextDay(Record());
    SaveCycle(Record());
}

void DailyRewardListner::UpdateNextDayRewardTime() {
    RestartWait(Record());
    SaveCycle(Record());
}

// Pays the given day without moving the cycle's day or wait, and repaints nothing. The save
// matters when PayDay finds no vehicle left and clears the remembered one.
void DailyRewardListner::RewardPlayer(int _day) {
    PayDay(Record(), _day, CurrentCycle());
    SaveCycle(Record());
}
