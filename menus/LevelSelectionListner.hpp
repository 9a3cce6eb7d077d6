// LevelSelectionListner: the level selection panel, last of the menu
// sequence: a horizontal strip of tiles (LevelButtonListner), child i of
// `content` being level i of the chosen game mode. Each tile shows the level
// number, "LOCKED" or "LEVEL", its stars (open levels only) and, on the first
// locked level only, an unlock-by-video button; the last selected level is
// framed and the strip opens scrolled to it. Pressing an open tile selects
// that level and moves on, which loads the gameplay scene.
// The strip is made to hold exactly the mode's levels, each tile a copy of
// `tilePrefab`, so it never asks the progress record for a level it lacks.
//
// LevelButtonListner: one tile.
#pragma once

#include <memory>
#include <vector>

#include "menus/MenuScreen.hpp"
#include "platform/engine/Asset.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Image.hpp"

class LevelButtonListner : public sr::Component {
    SR_CLASS(LevelButtonListner, sr::Component)
public:
    sr::Handle<sr::Text> nameTxt, nameTxtShadow, levelStatusTxt, levelStatusTxtShadow;
    sr::Handle<sr::GameObject> buttonObj, watchVideoUnlockBtn, lockObj, starsParent, Outline;
    std::vector<sr::Handle<sr::GameObject>> stars;

    void Set_LevleNameTxt(const std::string& text);
    void Set_LevleStatusTxt(const std::string& text);
    void Lock_Status(bool locked);
    void Stars_Status(bool open, int starCount);
    void WatchVideoUnlock_Status(bool show);
    void OnPress_LevelButton(sr::GameObject* _buttonTransform);
    void OnPress_LevelLockButton(sr::GameObject* _buttonTransform);
    void OnPress_WatchVideoUnlock();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LevelButtonListner>& c);
};

class LevelSelectionListner : public MenuScreen {
    SR_CLASS(LevelSelectionListner, MenuScreen)
public:
    static constexpr sr::Color kSelectedColor{1.f, 0.92f, 0.016f, 1.f};

    sr::Handle<sr::RectTransform> content;
    sr::Handle<sr::Text> mainImgText;
    sr::Handle<sr::Image> mainImg;
    std::vector<std::shared_ptr<sr::Texture>> mainImgSprites;
    int tileWidth = 353;
    int tileSpacing = 20;
    sr::Handle<sr::GameObject> FirstTimeImage, PlayBtn;
    std::shared_ptr<sr::Prefab> tilePrefab;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_LevelButton(sr::GameObject* _buttonObj);
    void OnPress_Play();
    void OnPress_Back();
    void UnlockNextLevel_WatchVideo();
    void Reward_NextLevelUnlocked();
    void OnPress_GetCoins();
    void Reward_Coins();
    void OnPress_Shop();
    void OnPress_DailyReward();
    void OnPress_Settings();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void RefreshView();
    void InitLevelButtonsState();

    // Where the strip sits for the selected level `s`: each tile step is
    // tileWidth + tileSpacing to the left.
    sr::Vec3 StripPosition(int s) const;
    // Makes the strip hold one tile per level of the chosen mode.
    void BuildTiles();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LevelSelectionListner>& c);

private:
    bool shownOnce_ = false;
};
