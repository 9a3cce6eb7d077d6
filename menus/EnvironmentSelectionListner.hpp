// EnvironmentSelectionListner: the environment panel (panel 3, skipped in the
// sci-fi mode). A tap on one of the five environments frames it, stores it in
// `envir_no` and moves on; the gameplay scene takes it as the level's sky
// (0 to 3; 4 keeps the level's own sky).
//
// CountrySelectionListner: the country panel: a tap on one of twenty flags
// frames it and stores it in `count_no`; Next moves on.
//
// FlagChangeHandler: a flag object that shows the chosen country's flag as
// its texture, read once when it starts.
//
// Neither panel registers with the flow manager: their coin texts are written
// once, when they first show. An out-of-range choice is ignored.
#pragma once

#include <memory>
#include <vector>

#include "menus/MenuScreen.hpp"
#include "platform/render/Texture.hpp"

class EnvironmentSelectionListner : public MenuScreen {
    SR_CLASS(EnvironmentSelectionListner, MenuScreen)
public:
    static constexpr int kEnvironments = 5;
    static inline int envir_no = 0;

    std::vector<sr::Handle<sr::GameObject>> Btns_Outline;

    EnvironmentSelectionListner() { registers = false; }
    void OnEnable() override;

    void OnPress_Select(int env);
    void OnPress_PlayBtn();
    void OnPress_Next();
    void OnPress_Back();
    void OnPress_DailyReward();
    void OnPress_Store();
    void OnPress_Settings();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void OnPress_GetCoins();
    void Reward_Coins();
    void ButtonOutline();
    void NextUI();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<EnvironmentSelectionListner>& c);

private:
    bool shownOnce_ = false;
};

class CountrySelectionListner : public MenuScreen {
    SR_CLASS(CountrySelectionListner, MenuScreen)
public:
    static constexpr int kCountries = 20;
    static inline int count_no = 0;

    std::vector<sr::Handle<sr::GameObject>> Btns_Outline;

    CountrySelectionListner() { registers = false; }
    void OnEnable() override;

    void OnPress_Select(int count);
    void OnPress_Next();
    void OnPress_Back();
    void OnPress_DailyReward();
    void OnPress_Store();
    void OnPress_Settings();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void OnPress_GetCoins();
    void Reward_Coins();
    void ButtonOutline();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<CountrySelectionListner>& c);

private:
    bool shownOnce_ = false;
};

class FlagChangeHandler : public sr::Component {
    SR_CLASS(FlagChangeHandler, sr::Component)
public:
    std::shared_ptr<sr::Texture> USFlag, indFlag, chinaFlag, pakFlag, irag, KSA, aus, berma, palistin, dummark;
    std::shared_ptr<sr::Texture> f10, f11, f12, f13, f14, f15, f16, f17, f18, f19;

    void Start() override;
    // The texture of country `index`, or null.
    std::shared_ptr<sr::Texture> Flag(int index) const;

    void Reflect(sr::Reflector& r) override;
};
