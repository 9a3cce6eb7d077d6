/*
 * Runs the environment and country choice screens and puts the chosen country's flag on a mesh.
 * Each selection handler checks the index, stores it and redraws the outline frames; the
 * environment one then moves straight on to the next screen, while the country one waits for
 * OnPress_Next. The country choice is shared state: FlagChangeHandler::Start reads the static
 * count_no to pick its texture, so the choice has to be made before the flag object starts. The
 * store, settings and similar buttons log an event and hand over to inherited helpers.
 */
#include "menus/EnvironmentSelectionListner.hpp"

#include "core/Constants.hpp"
#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(EnvironmentSelectionListner)
SR_DEFINE_CLASS(CountrySelectionListner)
SR_DEFINE_CLASS(FlagChangeHandler)

namespace {
// Shows the frame at the chosen index and hides the others, so with chosen 2 of four frames only
// the third stays active. An index outside the list hides them all, and empty handles are skipped.
void Frames(std::vector<sr::Handle<sr::GameObject>>& frames, int chosen) {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (sr::GameObject* f = frames[i].Get()) f->SetActive(int(i) == chosen);
    }
}
} // namespace

// ---------------------------------------------------------------- environment

void EnvironmentSelectionListner::Describe(sr::ClassBuilder<EnvironmentSelectionListner>& c) {
    c.Op("OnPress_Select", &EnvironmentSelectionListner::OnPress_Select);
    c.Op("OnPress_PlayBtn", &EnvironmentSelectionListner::OnPress_PlayBtn);
    c.Op("OnPress_Next", &EnvironmentSelectionListner::OnPress_Next);
    c.Op("OnPress_Back", &EnvironmentSelectionListner::OnPress_Back);
    c.Op("OnPress_DailyReward", &EnvironmentSelectionListner::OnPress_DailyReward);
    c.Op("OnPress_Store", &EnvironmentSelectionListner::OnPress_Store);
    c.Op("OnPress_Settings", &EnvironmentSelectionListner::OnPress_Settings);
    c.Op("OnPress_RateUs", &EnvironmentSelectionListner::OnPress_RateUs);
    c.Op("OnPress_MoreGames", &EnvironmentSelectionListner::OnPress_MoreGames);
    c.Op("OnPress_GetCoins", &EnvironmentSelectionListner::OnPress_GetCoins);
    c.Op("Reward_Coins", &EnvironmentSelectionListner::Reward_Coins);
    c.Op("ButtonOutline", &EnvironmentSelectionListner::ButtonOutline);
    // OnPress_Next schedules this method by the same string, so the two spellings must change
    // together.
    c.Op("NextUI", &EnvironmentSelectionListner::NextUI);
}

void EnvironmentSelectionListner::Reflect(sr::Reflector& r) {
    MenuScreen::Reflect(r);
    r("Btns_Outline", Btns_Outline);
}

void EnvironmentSelectionListner::OnEnable() {
    // The frames are redrawn at each enabling so they match the current choice; the log line and
    // the texts below run only the first time.
    Frames(Btns_Outline, envir_no);
    if (shownOnce_) return;
    shownOnce_ = true;
    sr::Log::Info("QX >> Player_In_EnvSelectionListener.");
    UpdateTxts();
}

void EnvironmentSelectionListner::OnPress_Select(int env) {
    Click();
    // A bad index keeps the old choice, but the press still goes on to the next screen through
    // ButtonOutline.
    if (env >= 0 && env < kEnvironments) envir_no = env;
    else sr::Log::Warning("Environment: no environment " + std::to_string(env) + "; the choice stays " + std::to_string(envir_no));
    ButtonOutline();
}

// This also leaves the screen, because it ends in OnPress_PlayBtn; code that wants only the frames
// redrawn calls Frames directly, as OnEnable does.
void EnvironmentSelectionListner::ButtonOutline() {
    Frames(Btns_Outline, envir_no);
    OnPress_PlayBtn();
}

void EnvironmentSelectionListner::OnPress_PlayBtn() {
    Click();
    if (UIManager* m = Manager()) {
        m->directShowingShop = false;
        m->ShowNextUI();
    }
}

void EnvironmentSelectionListner::OnPress_Next() {
    Click();
    // The screen changes two seconds after the press, through NextUI, unlike OnPress_PlayBtn,
    // which asks for the change at once.
    Invoke("NextUI", 2.f);
}

void EnvironmentSelectionListner::NextUI() {
    if (GameManager* gm = Toolbox::GameManager()) {
        // The overlay is given up as soon as it is made, before the screen changes; a null result
        // is simply skipped.
        if (sr::GameObject* overlay = gm->InstantiateUI_FakeLoading()) sr::Destroy(overlay);
    }
    if (UIManager* m = Manager()) m->ShowNextUI();
}

void EnvironmentSelectionListner::OnPress_Back() {
    Click();
    Event("Env_Back");
    if (UIManager* m = Manager()) m->ShowPrevUI();
}

void EnvironmentSelectionListner::OnPress_DailyReward() {
    Click();
    Event("ESDailyReward");
    OpenDailyReward();
}

void EnvironmentSelectionListner::OnPress_Store() {
    OpenStore();
    Event("ESDailyReward"); // the store button logs the daily reward's name
}

void EnvironmentSelectionListner::OnPress_Settings() {
    Click();
    Event("ESSettings");
    OpenSettings();
}

void EnvironmentSelectionListner::OnPress_RateUs() {
    Click();
    Event("ESRateUs");
    OpenRateUs();
}

void EnvironmentSelectionListner::OnPress_MoreGames() {
    Click();
    Event("ESMoreGames");
    OpenMoreGames();
}

void EnvironmentSelectionListner::OnPress_GetCoins() { FreeCoinsVideo("ESGetCoins", "QX >> ES_COINS has been rewarded"); }
void EnvironmentSelectionListner::Reward_Coins() { PayRewardCoins("QX >> ES_COINS has been rewarded"); }

// ---------------------------------------------------------------- country

void CountrySelectionListner::Describe(sr::ClassBuilder<CountrySelectionListner>& c) {
    c.Op("OnPress_Select", &CountrySelectionListner::OnPress_Select);
    c.Op("OnPress_Next", &CountrySelectionListner::OnPress_Next);
    c.Op("OnPress_Back", &CountrySelectionListner::OnPress_Back);
    c.Op("OnPress_DailyReward", &CountrySelectionListner::OnPress_DailyReward);
    c.Op("OnPress_Store", &CountrySelectionListner::OnPress_Store);
    c.Op("OnPress_Settings", &CountrySelectionListner::OnPress_Settings);
    c.Op("OnPress_RateUs", &CountrySelectionListner::OnPress_RateUs);
    c.Op("OnPress_MoreGames", &CountrySelectionListner::OnPress_MoreGames);
    c.Op("OnPress_GetCoins", &CountrySelectionListner::OnPress_GetCoins);
    c.Op("Reward_Coins", &CountrySelectionListner::Reward_Coins);
    c.Op("ButtonOutline", &CountrySelectionListner::ButtonOutline);
}

void CountrySelectionListner::Reflect(sr::Reflector& r) {
    MenuScreen::Reflect(r);
    r("Btns_Outline", Btns_Outline);
}

void CountrySelectionListner::OnEnable() {
    Frames(Btns_Outline, count_no);
    if (shownOnce_) return;
    shownOnce_ = true;
    sr::Log::Info("QX >> Player_In_CountrySelectionListener.");
    UpdateTxts();
}

void CountrySelectionListner::OnPress_Select(int count) {
    Click();
    // Stores only 0..kCountries-1, the range FlagChangeHandler::Start accepts; a rejected press
    // leaves the old frame lit, and no screen change follows.
    if (count >= 0 && count < kCountries) count_no = count;
    else sr::Log::Warning("Country: no country " + std::to_string(count) + "; the choice stays " + std::to_string(count_no));
    ButtonOutline();
}

void CountrySelectionListner::ButtonOutline() { Frames(Btns_Outline, count_no); }

void CountrySelectionListner::OnPress_Next() {
    Click();
    if (UIManager* m = Manager()) m->ShowNextUI();
}

void CountrySelectionListner::OnPress_Back() {
    Click();
    Event("ES_Back");
    if (UIManager* m = Manager()) m->ShowPrevUI();
    AdsManagerWrapper::Instance().LoadInterstitial();
}

void CountrySelectionListner::OnPress_DailyReward() {
    Click();
    Event("ES_DailyRewatds");
    OpenDailyReward();
}

void CountrySelectionListner::OnPress_Store() {
    OpenStore();
    Event("ES_Store");
}

void CountrySelectionListner::OnPress_Settings() {
    Click();
    Event("ES_Settings");
    OpenSettings();
}

void CountrySelectionListner::OnPress_RateUs() {
    Click();
    Event("ES_RateUs");
    OpenRateUs();
}

void CountrySelectionListner::OnPress_MoreGames() {
    Click();
    Event("ES_MoreGames");
    OpenMoreGames();
}

void CountrySelectionListner::OnPress_GetCoins() {
    FreeCoinsVideo("ES_GetCoins", "QX >> CS_COINS has been rewarded");
}

void CountrySelectionListner::Reward_Coins() {
    PayRewardCoins("QX >> CS_COINS has been rewarded");
    // The coins are paid before the popup is tried, so a missing GameManager costs the player only
    // the message.
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(Constants::WaitingTxt1, Constants::WaitingHead1);
}

// ---------------------------------------------------------------- flag

void FlagChangeHandler::Reflect(sr::Reflector& r) {
    // The strings are the keys of the fields, odd spellings included, so data stored under them is
    // found only while they stay the same.
    r("USFlag", USFlag);
    r("indFlag", indFlag);
    r("chinaFlag", chinaFlag);
    r("pakFlag", pakFlag);
    r("irag", irag);
    r("KSA", KSA);
    r("aus", aus);
    r("berma", berma);
    r("palistin", palistin);
    r("dummark", dummark);
    r("f10", f10);
    r("f11", f11);
    r("f12", f12);
    r("f13", f13);
    r("f14", f14);
    r("f15", f15);
    r("f16", f16);
    r("f17", f17);
    r("f18", f18);
    r("f19", f19);
}

std::shared_ptr<sr::Texture> FlagChangeHandler::Flag(int index) const {
    // The order here is the country numbering: 0 is USFlag, 4 is irag, 19 is f19. Moving an entry
    // changes which flag a choice shows. Holding pointers avoids copying twenty shared pointers on
    // each call.
    const std::shared_ptr<sr::Texture>* flags[] = {&USFlag, &indFlag, &chinaFlag, &pakFlag, &irag, &KSA, &aus,
                                                   &berma,  &palistin, &dummark, &f10, &f11, &f12, &f13,
                                                   &f14,    &f15,      &f16,     &f17, &f18, &f19};
    if (index < 0 || index >= int(std::size(flags))) return nullptr;
    return *flags[index];
}

// The choice is read once, so a flag object already started keeps its texture when count_no
// changes later.
void FlagChangeHandler::Start() {
    auto* mr = gameObject().GetComponent<sr::MeshRenderer>();
    const int country = CountrySelectionListner::count_no;
    if (!mr || country < 0 || country >= CountrySelectionListner::kCountries) return;
    // A country without a texture leaves the mesh with the material it had.
    if (auto flag = Flag(country)) {
        // A material of its own, so one flag's texture is not every flag's.
        auto own = mr->material ? std::make_shared<sr::Material>(*mr->material) : std::make_shared<sr::Material>();
        // The copy keeps the other settings of the old material and changes only the texture; a
        // mesh without one starts from a default material.
        own->texture = flag;
        mr->material = own;
    }
}
