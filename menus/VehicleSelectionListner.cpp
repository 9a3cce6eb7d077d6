/*
 * Runs the garage panel around one index, curVehicleIndex_. OnEnable takes it from the prefs, the
 * browsing handlers change it through Browse, and the stage, texts and buttons are then set from
 * it and from the prefs' list of unlocked vehicles. Browsing alone saves nothing: OnPress_Play
 * stores the choice, and OnPress_UnlockVehicle writes a purchase. The trial path goes through a
 * rewarded video, whose callback may come after the panel is gone. Panel changes are left to
 * UIManager.
 */
#include "menus/VehicleSelectionListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "core/VehicleTrial.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(VehicleSelectionListner)

namespace {
// An empty handle is ignored, so the parts of the panel switched through here may be left
// unassigned.
void Show(const sr::Handle<sr::GameObject>& o, bool show) {
    if (sr::GameObject* g = o.Get()) g->SetActive(show);
}
void ShowText(const sr::Handle<sr::Text>& t, bool show) {
    // Switches the object that carries the text, not just the text component.
    if (sr::Text* x = t.Get()) x->gameObject().SetActive(show);
}
// Without a UIManager the garage counts as opened in the normal sequence.
bool DirectShop() {
    UIManager* m = UIManager::Current();
    return m && m->directShowingShop;
}
} // namespace

void VehicleSelectionListner::Describe(sr::ClassBuilder<VehicleSelectionListner>& c) {
    c.Op("OnPress_Prev", &VehicleSelectionListner::OnPress_Prev);
    c.Op("OnPress_Next", &VehicleSelectionListner::OnPress_Next);
    c.Op("onPress_Car", &VehicleSelectionListner::onPress_Car);
    c.Op("OnPress_UnlockVehicle", &VehicleSelectionListner::OnPress_UnlockVehicle);
    c.Op("OnPress_Play", &VehicleSelectionListner::OnPress_Play);
    c.Op("OnPress_Select", &VehicleSelectionListner::OnPress_Select);
    c.Op("OnPress_Back", &VehicleSelectionListner::OnPress_Back);
    c.Op("OnPress_TryCarInGarage", &VehicleSelectionListner::OnPress_TryCarInGarage);
    c.Op("OnPress_GetCoins", &VehicleSelectionListner::OnPress_GetCoins);
    c.Op("OnPress_DailyReward", &VehicleSelectionListner::OnPress_DailyReward);
    c.Op("OnPress_Quit", &VehicleSelectionListner::OnPress_Quit);
    c.Op("OnPress_Store", &VehicleSelectionListner::OnPress_Store);
    c.Op("OnPress_Settings", &VehicleSelectionListner::OnPress_Settings);
    c.Op("OnPress_RateUs", &VehicleSelectionListner::OnPress_RateUs);
    c.Op("OnPress_MoreGames", &VehicleSelectionListner::OnPress_MoreGames);
    c.Op("Reward_TryCarRecieved", &VehicleSelectionListner::Reward_TryCarRecieved);
    c.Op("Reward_Coins", &VehicleSelectionListner::Reward_Coins);
    c.Op("ShowVehicle", &VehicleSelectionListner::ShowVehicle);
    c.Op("SetButtonState", &VehicleSelectionListner::SetButtonState);
    c.Op("CheckTryCarRewardedButton", &VehicleSelectionListner::CheckTryCarRewardedButton);
    // OnPress_Play invokes NextUI by this exact string, so the two must stay the same.
    c.Op("NextUI", &VehicleSelectionListner::NextUI);
    c.Op("CarRecievedGarage_OnRewardedVideo", &VehicleSelectionListner::CarRecievedGarage_OnRewardedVideo);
    c.Op("TryCarGarageRewarded_MessageBox", &VehicleSelectionListner::TryCarGarageRewarded_MessageBox);
    c.Op("FetchVehiclesDataFromResources", &VehicleSelectionListner::FetchVehiclesDataFromResources);
}

void VehicleSelectionListner::Reflect(sr::Reflector& r) {
    MenuScreen::Reflect(r);
    r("next", next);
    r("prev", prev);
    r("unlockVehicle", unlockVehicle);
    r("play", play);
    r("select", select);
    r("statsPanel", statsPanel);
    r("lockPanel", lockPanel);
    r("getTryRewardedBtn", getTryRewardedBtn);
    r("unlockPanel", unlockPanel);
    r("adIconObj", adIconObj);
    r("vehicleName", vehicleName);
    r("vehicleCost", vehicleCost);
    r("costBG", costBG);
    r("attributeFillImg", attributeFillImg);
    r("vehicleSpawnPosition", vehicleSpawnPosition);
    r("ClassicModeOpenTimeTxt", ClassicModeOpenTimeTxt);
    r("vehiclesPrefabs", vehiclesPrefabs);
    r("vehiclesData", vehiclesData);
    r("CarGarage", CarGarage);
    r("deviceMem", deviceMem);
    r("FPS_Text", FPS_Text);
    r("FirstTimeImage", FirstTimeImage);
    r("Glow", Glow);
}

bool VehicleSelectionListner::Owned(int index) const {
    DB* db = Toolbox::DB();
    if (!db || index < 0) return false;
    const auto& owned = db->Prefs().vehiclesUnlocked;
    // The unlocked list may be shorter than the garage; a vehicle past its end counts as locked.
    return size_t(index) < owned.size() && owned[size_t(index)];
}

int VehicleSelectionListner::Cost(int index) const {
    // A vehicle without a record costs 100, so missing data does not make it free.
    if (index < 0 || size_t(index) >= vehiclesData.size() || !vehiclesData[size_t(index)]) return 100;
    return vehiclesData[size_t(index)]->cost;
}

void VehicleSelectionListner::OnEnable() {
    sr::Log::Info("QX >> Player_InVehicle_Selection.");
    Show(CarGarage, true);
    Prefs_Data& p = Toolbox::DB()->Prefs();
    const int count = int(vehiclesPrefabs.size());
    // With five vehicles a stored 7 or -1 becomes 0. An empty garage also ends at 0, and
    // ShowVehicle then returns without showing anything.
    if (p.lastSelectedVehicle < 0 || p.lastSelectedVehicle >= count) {
        sr::Log::Warning("Garage: stored vehicle " + std::to_string(p.lastSelectedVehicle) +
                         " is not in the garage; showing vehicle 0");
        p.lastSelectedVehicle = 0;
    }
    Show(FirstTimeImage, false);
    curVehicleIndex_ = p.lastSelectedVehicle;
    MenuScreen::OnEnable();
    Show(adIconObj, true);
    FetchVehiclesDataFromResources();
    ShowVehicle(curVehicleIndex_);
    UpdateTxts();
    CheckTryCarRewardedButton();
    // The panel is enabled on each visit, but this event is sent just once in the component's
    // life.
    if (!shownOnce_) {
        shownOnce_ = true;
        Event("UserInVehiclesSelection");
    }
}

void VehicleSelectionListner::OnDisable() { MenuScreen::OnDisable(); }

// The shared step behind the arrows and direct picks. Callers pass an index already wrapped or
// checked. The video button needs its own call, since ShowVehicle does not set it and both price
// and ownership change with the vehicle.
void VehicleSelectionListner::Browse(int index) {
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        s->PlaySound(s->buttonPress);
        s->PlaySound(s->Scroll);
    }
    curVehicleIndex_ = index;
    ShowVehicle(curVehicleIndex_);
    CheckTryCarRewardedButton();
}

void VehicleSelectionListner::OnPress_Prev() {
    const int count = int(vehiclesPrefabs.size());
    // With no vehicles the wrap below would produce index -1.
    if (count == 0) return;
    // Wraps at the start: with five vehicles, 0 goes to 4.
    Browse(curVehicleIndex_ - 1 < 0 ? count - 1 : curVehicleIndex_ - 1);
}

void VehicleSelectionListner::OnPress_Next() {
    const int count = int(vehiclesPrefabs.size());
    if (count == 0) return;
    // Wraps at the end: with five vehicles, 4 goes to 0.
    Browse(curVehicleIndex_ + 1 >= count ? 0 : curVehicleIndex_ + 1);
}

void VehicleSelectionListner::onPress_Car(int _index) {
    if (_index < 0 || _index >= int(vehiclesPrefabs.size())) {
        sr::Log::Warning("Garage: no vehicle " + std::to_string(_index));
        return;
    }
    for (auto& g : Glow) Show(g, false);
    // Glow may have fewer entries than there are vehicles; a vehicle without one is still shown,
    // with no glow lit.
    if (size_t(_index) < Glow.size()) Show(Glow[size_t(_index)], true);
    Browse(_index);
}

void VehicleSelectionListner::ShowVehicle(int _index) {
    if (_index < 0 || _index >= int(vehiclesPrefabs.size())) return;
    // One pass shows the chosen vehicle and hides the others, so it does not matter which one was
    // visible before.
    for (size_t i = 0; i < vehiclesPrefabs.size(); ++i) Show(vehiclesPrefabs[i], int(i) == _index);
    // The record is optional: without it the texts and bars are left alone, while the model and
    // buttons still follow the index.
    const VehicleSelection_Vehicle* data =
        size_t(_index) < vehiclesData.size() ? vehiclesData[size_t(_index)].get() : nullptr;
    if (data) {
        if (vehicleName) vehicleName->SetText(data->name);
        if (vehicleCost) vehicleCost->SetText(std::to_string(data->cost));
        // This order fixes the meaning of attributeFillImg: entry 0 is speed, 1 acceleration, 2
        // braking. Fewer than three images simply end the loop early.
        const float fills[3] = {data->speed, data->accel, data->brake};
        for (size_t i = 0; i < 3 && i < attributeFillImg.size(); ++i) {
            if (sr::Image* img = attributeFillImg[i].Get()) img->SetFillAmount(fills[i]);
        }
    }
    SetButtonState(Owned(_index));
    Show(costBG, !Owned(_index));
}

// Takes the lock state from the caller and does not look it up. An owned vehicle in the direct
// shop shows neither play nor unlock, just the unlock panel. costBG is not handled here, so
// callers set it themselves.
void VehicleSelectionListner::SetButtonState(bool _vehicleUnlocked) {
    Show(play, _vehicleUnlocked && !DirectShop());
    Show(unlockVehicle, !_vehicleUnlocked);
    Show(lockPanel, !_vehicleUnlocked);
    ShowText(vehicleCost, !_vehicleUnlocked);
    Show(unlockPanel, _vehicleUnlocked);
}

void VehicleSelectionListner::CheckTryCarRewardedButton() {
    if (Owned(curVehicleIndex_)) {
        Show(getTryRewardedBtn, false);
        return;
    }
    // The video is offered for a locked vehicle the player cannot afford: at a cost of 5000, 4999
    // coins show the button and 5000 hide it.
    Show(getTryRewardedBtn, Toolbox::DB()->Prefs().goldCoins < Cost(curVehicleIndex_));
}

void VehicleSelectionListner::OnPress_UnlockVehicle() {
    Click();
    Prefs_Data& p = Toolbox::DB()->Prefs();
    const int cost = Cost(curVehicleIndex_);
    // The ownership test keeps a repeated press from charging twice. Having exactly the price is
    // enough.
    if (p.goldCoins >= cost && !Owned(curVehicleIndex_)) {
        // The list grows just far enough: with 3 entries and index 5 it becomes 6 long, and the
        // added entries start locked.
        if (p.vehiclesUnlocked.size() <= size_t(curVehicleIndex_)) p.vehiclesUnlocked.resize(size_t(curVehicleIndex_) + 1, false);
        p.vehiclesUnlocked[size_t(curVehicleIndex_)] = true;
        p.GoldCoins(p.goldCoins - cost);
        // The buttons were set while the vehicle was locked, so they, the price background and the
        // video button are brought up to date without a full ShowVehicle.
        SetButtonState(true);
        Show(costBG, false);
        CheckTryCarRewardedButton();
    }
    // Sent for each press, including one that buys nothing.
    Event("VS_UnlockVehicle");
}

void VehicleSelectionListner::OnPress_Play() {
    Click();
    Event("VS_Play");
    // Saved before the delayed step, so the following panels and the game scene find the new
    // choice.
    Toolbox::DB()->Prefs().lastSelectedVehicle = curVehicleIndex_;
    Invoke("NextUI", 0.1f);
}

void VehicleSelectionListner::NextUI() {
    if (UIManager* m = Manager()) {
        // Done before ShowNextUI, which destroys the manager's object when this was the last
        // panel.
        m->fakeloadingOff();
        m->ShowNextUI();
    }
}

void VehicleSelectionListner::OnPress_Select() {
    Click();
    Toolbox::DB()->Prefs().lastSelectedGameMode = 1;
    if (UIManager* m = Manager()) {
        // Ends the shop visit before stepping back, so the garage has its play button when the
        // player returns through the sequence.
        m->directShowingShop = false;
        m->ShowPrevUI();
    }
}

// The flag decides the destination: with the garage at panel 2, the normal way leads to panel 1
// and the direct shop returns to panel 0.
void VehicleSelectionListner::OnPress_Back() {
    if (UIManager* m = Manager()) {
        // Opened from the main menu, the garage goes straight back there.
        if (m->directShowingShop) m->DirectShowMain();
        else m->ShowPrevUI();
    }
    Click();
    Event("VS_Back");
}

void VehicleSelectionListner::OnPress_TryCarInGarage() {
    Click();
    Event("VS_TryCarReward");
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    // The callback keeps a handle instead of `this`, because the panel can be destroyed while the
    // video plays; Get then gives null.
    sr::Handle<VehicleSelectionListner> self(this);
    // Remembers the vehicle at the time of the press, whatever is selected when the reward
    // arrives.
    const int vehicle = curVehicleIndex_;
    AdsManagerWrapper::Instance().ShowRewardedVideo([self, vehicle] {
        if (VehicleSelectionListner* s = self.Get()) {
            // Reward_TryCarRecieved lends curVehicleIndex_, so the remembered vehicle has to be
            // put back first.
            s->curVehicleIndex_ = vehicle;
            s->Reward_TryCarRecieved();
            return;
        }
        // The garage is gone: the trial still starts, as the player earned it.
        sr::Log::Info("QX >> TRY CAR GARAGE HAVE BEEN REWARDED.");
        // With no panel left to refresh, just the trial and its two mirrors are set; if Start
        // refuses, the mirrors keep their old values.
        if (DB* db = Toolbox::DB(); db && VehicleTrial::Start(db->Prefs(), VehicleTrial::Source::Garage, vehicle)) {
            GaragePrevious_curVehicleIndex = VehicleTrial::PreviousVehicle(VehicleTrial::Source::Garage);
            GarageUnlocked_curVehicleIndex = vehicle;
        }
    });
}

void VehicleSelectionListner::Reward_TryCarRecieved() {
    sr::Log::Info("QX >> TRY CAR GARAGE HAVE BEEN REWARDED.");
    CarRecievedGarage_OnRewardedVideo();
    TryCarGarageRewarded_MessageBox();
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(Constants::WaitingTxt1, Constants::WaitingHead1);
}

void VehicleSelectionListner::CarRecievedGarage_OnRewardedVideo() {
    Prefs_Data& p = Toolbox::DB()->Prefs();
    // A refused trial returns before the mirrors and buttons change, so the panel goes on showing
    // the vehicle as it was.
    if (!VehicleTrial::Start(p, VehicleTrial::Source::Garage, curVehicleIndex_)) {
        sr::Log::Warning("Garage: vehicle " + std::to_string(curVehicleIndex_) + " cannot be lent");
        return;
    }
    // Read after Start has succeeded, so that the mirrors describe the trial now running.
    GaragePrevious_curVehicleIndex = VehicleTrial::PreviousVehicle(VehicleTrial::Source::Garage);
    GarageUnlocked_curVehicleIndex = curVehicleIndex_;
    CheckTryCarRewardedButton();
    SetButtonState(Owned(curVehicleIndex_));
    Show(costBG, false);
    // Must follow CheckTryCarRewardedButton, which can show the button again if Owned still says
    // no and coins are short.
    Show(getTryRewardedBtn, false);
}

void VehicleSelectionListner::TryCarGarageRewarded_MessageBox() {
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_MessageTryCar("THIS CAR IS UNLOCKED.", "CONGRATULATIONS");
}

// Loads nothing, despite its name: it compares the two list sizes and reports a mismatch. The
// garage carries on, as ShowVehicle and Cost check the record index themselves.
void VehicleSelectionListner::FetchVehiclesDataFromResources() {
    if (vehiclesData.size() != vehiclesPrefabs.size()) {
        if (GameManager* gm = Toolbox::GameManager()) gm->Log_ImplementationError("Data issue. Scriptables are not equal to Vehicle Prefabs");
        sr::Log::Warning("Data issue. Scriptables are not equal to Vehicle Prefabs");
    }
}

// Reward_Coins uses the same log text as this press, so keep the two strings alike.
void VehicleSelectionListner::OnPress_GetCoins() { FreeCoinsVideo("VS_GetCoins", "QX >> VS_COINS has been rewarded"); }
void VehicleSelectionListner::Reward_Coins() { PayRewardCoins("QX >> VS_COINS has been rewarded"); }

// This and the handlers below open other screens and leave the selected vehicle and its buttons
// alone.
void VehicleSelectionListner::OnPress_DailyReward() {
    Click();
    Event("VS_DailyRewards");
    OpenDailyReward();
}

void VehicleSelectionListner::OnPress_Quit() {
    Click();
    Event("VS_Quit");
    OpenQuit();
}

void VehicleSelectionListner::OnPress_Store() {
    // Unlike its neighbours, this handler opens the screen before logging and makes no Click call
    // of its own.
    OpenStore();
    Event("VS_Store");
}

void VehicleSelectionListner::OnPress_Settings() {
    Click();
    Event("VS_Settings");
    OpenSettings();
}

void VehicleSelectionListner::OnPress_RateUs() {
    Click();
    Event("VS_RateUs");
    OpenRateUs();
}

void VehicleSelectionListner::OnPress_MoreGames() {
    Click();
    Event("VS_MoreGames");
    OpenMoreGames();
}
