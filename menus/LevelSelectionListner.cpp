/*
 * Rebuilds the level strip on each show: first the number of tiles is matched to the mode's level
 * count, then each tile is redrawn from the saved progress in the DB prefs. A tile stores no index
 * of its own; its presses go up to the parent screen, which finds the level by the tile's place
 * among the children. The selected level also lives in the prefs, so a change is written there
 * first and the tiles are redrawn from it afterwards.
 */
#include "menus/LevelSelectionListner.hpp"

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "menus/UIManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/ui/RectTransform.hpp"
#include "services/AdsManagerWrapper.hpp"

SR_DEFINE_CLASS(LevelButtonListner)
SR_DEFINE_CLASS(LevelSelectionListner)

namespace {
// A handle that is unset or whose object is gone is skipped, so a tile or screen may lack a part
// without a check at each call.
void Show(const sr::Handle<sr::GameObject>& o, bool show) {
    if (sr::GameObject* g = o.Get()) g->SetActive(show);
}
void SetText(const sr::Handle<sr::Text>& t, const std::string& text) {
    if (sr::Text* x = t.Get()) x->SetText(text);
}
} // namespace

// ---------------------------------------------------------------- tile

void LevelButtonListner::Describe(sr::ClassBuilder<LevelButtonListner>& c) {
    c.Op("Set_LevleNameTxt", &LevelButtonListner::Set_LevleNameTxt);
    c.Op("Set_LevleStatusTxt", &LevelButtonListner::Set_LevleStatusTxt);
    c.Op("Lock_Status", &LevelButtonListner::Lock_Status);
    c.Op("WatchVideoUnlock_Status", &LevelButtonListner::WatchVideoUnlock_Status);
    c.Op("OnPress_LevelButton", &LevelButtonListner::OnPress_LevelButton);
    c.Op("OnPress_LevelLockButton", &LevelButtonListner::OnPress_LevelLockButton);
    c.Op("OnPress_WatchVideoUnlock", &LevelButtonListner::OnPress_WatchVideoUnlock);
}

void LevelButtonListner::Reflect(sr::Reflector& r) {
    r("nameTxt", nameTxt);
    r("nameTxtShadow", nameTxtShadow);
    r("levelStatusTxt", levelStatusTxt);
    r("levelStatusTxtShadow", levelStatusTxtShadow);
    r("buttonObj", buttonObj);
    r("watchVideoUnlockBtn", watchVideoUnlockBtn);
    r("lockObj", lockObj);
    r("starsParent", starsParent);
    r("Outline", Outline);
    r("stars", stars);
}

void LevelButtonListner::Set_LevleNameTxt(const std::string& text) {
    SetText(nameTxt, text);
    SetText(nameTxtShadow, text);
}

void LevelButtonListner::Set_LevleStatusTxt(const std::string& text) {
    SetText(levelStatusTxt, text);
    SetText(levelStatusTxtShadow, text);
}

void LevelButtonListner::Lock_Status(bool locked) {
    Show(lockObj, locked);
    Set_LevleStatusTxt(locked ? "LOCKED" : "LEVEL");
}

// The count is capped by the star objects the tile has: with three objects a count of 5 turns on
// three, and a count of 0 turns on none. For a locked level the hidden parent is enough, so the
// stars are not touched.
void LevelButtonListner::Stars_Status(bool open, int starCount) {
    Show(starsParent, open);
    if (!open) return;
    for (int i = 0; i < starCount && i < int(stars.size()); ++i) Show(stars[size_t(i)], true);
}

void LevelButtonListner::WatchVideoUnlock_Status(bool show) { Show(watchVideoUnlockBtn, show); }

void LevelButtonListner::OnPress_LevelButton(sr::GameObject* _buttonTransform) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->buttonPress);
    // The tile has no link to its screen and looks it up among its parents, so it must sit under a
    // LevelSelectionListner. Without one, the press only plays the sound.
    if (auto* screen = gameObject().GetComponentInParent<LevelSelectionListner>()) screen->OnPress_LevelButton(_buttonTransform);
}

void LevelButtonListner::OnPress_LevelLockButton(sr::GameObject*) {}

void LevelButtonListner::OnPress_WatchVideoUnlock() {
    if (auto* screen = gameObject().GetComponentInParent<LevelSelectionListner>()) screen->UnlockNextLevel_WatchVideo();
}

// ---------------------------------------------------------------- screen

void LevelSelectionListner::Describe(sr::ClassBuilder<LevelSelectionListner>& c) {
    c.Op("OnPress_LevelButton", &LevelSelectionListner::OnPress_LevelButton);
    c.Op("OnPress_Play", &LevelSelectionListner::OnPress_Play);
    c.Op("OnPress_Back", &LevelSelectionListner::OnPress_Back);
    c.Op("UnlockNextLevel_WatchVideo", &LevelSelectionListner::UnlockNextLevel_WatchVideo);
    c.Op("Reward_NextLevelUnlocked", &LevelSelectionListner::Reward_NextLevelUnlocked);
    c.Op("OnPress_GetCoins", &LevelSelectionListner::OnPress_GetCoins);
    c.Op("Reward_Coins", &LevelSelectionListner::Reward_Coins);
    c.Op("OnPress_Shop", &LevelSelectionListner::OnPress_Shop);
    c.Op("OnPress_DailyReward", &LevelSelectionListner::OnPress_DailyReward);
    c.Op("OnPress_Settings", &LevelSelectionListner::OnPress_Settings);
    c.Op("OnPress_RateUs", &LevelSelectionListner::OnPress_RateUs);
    c.Op("OnPress_MoreGames", &LevelSelectionListner::OnPress_MoreGames);
    c.Op("RefreshView", &LevelSelectionListner::RefreshView);
}

void LevelSelectionListner::Reflect(sr::Reflector& r) {
    MenuScreen::Reflect(r);
    r("content", content);
    r("mainImgText", mainImgText);
    r("mainImg", mainImg);
    r("mainImgSprites", mainImgSprites);
    r("tileWidth", tileWidth);
    r("tileSpacing", tileSpacing);
    r("FirstTimeImage", FirstTimeImage);
    r("PlayBtn", PlayBtn);
    r("tilePrefab", tilePrefab);
}

// With the default sizes, level 2 gives -(2 * 353) - (2 * 20) = -746. That is the negative of tile
// 2's x in BuildTiles, so the two formulas must change together or the strip opens on the wrong
// place.
sr::Vec3 LevelSelectionListner::StripPosition(int s) const {
    return sr::Vec3(-float(s * tileWidth) - float(s * tileSpacing), 0.f, 0.f);
}

// Tiles already there are kept and only the difference is made or removed: going from 10 levels to
// 15 adds five copies, and going back drops the last five. Without a strip or a prefab nothing is
// changed.
void LevelSelectionListner::BuildTiles() {
    sr::RectTransform* strip = content.Get();
    if (!strip || !tilePrefab) return;
    sr::Transform& t = strip->transform();
    const int levels = Toolbox::DB()->Prefs().Get_LengthOfLevelsOfCurrentGameMode();
    // Removed tiles go at once from the list of children (a destroy only marks).
    while (t.childCount() > levels) {
        sr::GameObject& last = t.GetChild(t.childCount() - 1)->gameObject();
        // The detach is what lowers childCount; without it the loop would keep picking the same
        // last child and never end.
        last.transform().SetParent(nullptr, false);
        sr::Destroy(&last);
    }
    for (int i = t.childCount(); i < levels; ++i) {
        sr::GameObject* tile = sr::Instantiate(tilePrefab, &t);
        if (!tile) return;
        tile->name = "Tile_" + std::to_string(i);
    }
    const float step = float(tileWidth + tileSpacing);
    // Every tile is placed again, not just the new ones, so the spacing holds whatever position a
    // copy brought from the prefab.
    for (int i = 0; i < t.childCount(); ++i) {
        if (auto* rt = t.GetChild(i)->gameObject().GetComponent<sr::RectTransform>()) {
            rt->anchoredPosition = sr::Vec2(float(i) * step, 0.f);
        }
    }
    // N tiles have only N - 1 gaps between them, so one spacing is taken off: 10 levels at the
    // default sizes give 10 * 373 - 20 = 3710.
    strip->sizeDelta.x = float(levels) * step - float(tileSpacing);
}

void LevelSelectionListner::OnEnable() {
    sr::Log::Info("QX >> Player_In_LevelSelectionListener.");
    MenuScreen::OnEnable();
    // The tiles must exist before their state is written, since InitLevelButtonsState only visits
    // the children it finds. The other way round, new tiles would keep the look of the prefab.
    BuildTiles();
    InitLevelButtonsState();
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    const int mode = p.lastSelectedGameMode;
    // A mode without a picture in the list leaves the current one in place, while the title below
    // treats every mode other than 0 and 1 as sci-fi.
    if (mainImg && mode >= 0 && mode < int(mainImgSprites.size())) mainImg->sprite = mainImgSprites[size_t(mode)];
    SetText(mainImgText, mode == 0 ? "FREE MODE" : mode == 1 ? "VUZA VARUD" : "SCIFI MODE");
    if (sr::RectTransform* strip = content.Get()) {
        // Set on each show, so any scrolling done earlier is dropped and the strip is lined up
        // with the saved level again.
        strip->transform().localPosition = StripPosition(p.Get_LastSelectedLevelOfCurrentGameMode());
    }
    if (!shownOnce_) {
        shownOnce_ = true;
        // The image is hidden only when the saved value is exactly 2. A missing key reads as 0 and
        // leaves the image as it was.
        if (sr::PlayerPrefs::GetInt("FirstTimeInGame", 0) == 2) Show(FirstTimeImage, false);
        UpdateTxts();
        Event("UserInLevelSelection");
    }
}

void LevelSelectionListner::OnDisable() { MenuScreen::OnDisable(); }

// Redraws the tiles from the prefs and may be called at any time. Lock, video button, text colour
// and frame are written for both the on and the off case, so nothing of these stays behind from an
// earlier selection or unlock.
void LevelSelectionListner::InitLevelButtonsState() {
    sr::RectTransform* strip = content.Get();
    if (!strip) return;
    const Prefs_Data& p = Toolbox::DB()->Prefs();
    const int selected = p.Get_LastSelectedLevelOfCurrentGameMode();
    bool lockedSeen = false;
    sr::Transform& t = strip->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        auto* tile = t.GetChild(i)->gameObject().GetComponent<LevelButtonListner>();
        // A child without the tile component is passed over but still counted in i, so the tiles
        // after it keep matching their levels.
        if (!tile) continue;
        const bool open = p.Get_LevelUnlockStatusOfCurrentGameMode(i);
        // Levels count from 0 in the prefs and from 1 on screen: child 0 reads "1".
        tile->Set_LevleNameTxt(std::to_string(i + 1));
        tile->Lock_Status(!open);
        tile->Stars_Status(open, p.Get_LevelStarsOfCurrentGameMode(i));
        // With levels 0 to 2 open, i = 3 gets the video button and sets lockedSeen, so later
        // locked tiles get none. Once level 3 is opened, the next pass takes the else branch for
        // it, which hides its button, and the button moves to the next locked tile.
        if (!open && !lockedSeen) {
            tile->WatchVideoUnlock_Status(true);
            lockedSeen = true;
        } else {
            tile->WatchVideoUnlock_Status(false);
        }
        const bool chosen = i == selected;
        if (sr::Text* status = tile->levelStatusTxt.Get()) status->color = chosen ? kSelectedColor : sr::Color(1.f);
        Show(tile->Outline, chosen);
    }
}

// Finds the level by comparing object addresses, so the caller must pass the tile itself, a direct
// child of the strip. A button nested inside the tile would match no child and the press would do
// nothing.
void LevelSelectionListner::OnPress_LevelButton(sr::GameObject* _buttonObj) {
    sr::RectTransform* strip = content.Get();
    if (!strip || !_buttonObj) return;
    sr::Transform& t = strip->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        if (&t.GetChild(i)->gameObject() != _buttonObj) continue;
        // Saved before OnPress_Play, which takes the level from the prefs and not from an
        // argument.
        Toolbox::DB()->Prefs().Set_LastSelectedLevelOfCurrentGameMode(i);
        InitLevelButtonsState();
        OnPress_Play();
        return;
    }
}

void LevelSelectionListner::OnPress_Play() {
    const int level = Toolbox::DB()->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
    if (UIManager* m = Manager()) m->ShowNextUI();
    // The event carries the index from 0, so pressing the tile marked "3" logs
    // UserPressedLevelNo_2.
    Event("UserPressedLevelNo_" + std::to_string(level));
}

void LevelSelectionListner::OnPress_Back() {
    Click();
    Event("LS_Back");
    if (UIManager* m = Manager()) m->ShowPrevUI();
}

void LevelSelectionListner::UnlockNextLevel_WatchVideo() {
    Event("LS_WatchVideoUNL");
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    // The reward arrives through a callback, when this screen may already be destroyed. The handle
    // then gives null, where a captured `this` would be left dangling.
    sr::Handle<LevelSelectionListner> self(this);
    AdsManagerWrapper::Instance().ShowRewardedVideo([self] {
        if (LevelSelectionListner* s = self.Get()) {
            s->Reward_NextLevelUnlocked();
            return;
        }
        // The screen is gone: the level still opens.
        sr::Log::Info("QX >> UNLOCK_NEXT_LEVEL has been rewarded");
        // There are no tiles to redraw here; a screen made later reads the new level from the
        // prefs in its OnEnable.
        if (DB* db = Toolbox::DB()) db->Prefs().Unlock_NextLevelOfCurrentGameMode();
    });
}

void LevelSelectionListner::Reward_NextLevelUnlocked() {
    sr::Log::Info("QX >> UNLOCK_NEXT_LEVEL has been rewarded");
    // The unlock comes before the redraw, otherwise the tile would still show as locked and keep
    // its video button.
    Toolbox::DB()->Prefs().Unlock_NextLevelOfCurrentGameMode();
    InitLevelButtonsState();
}

// Redraws the existing tiles only. After a change of game mode their number may be wrong, and
// BuildTiles, called from OnEnable, is what corrects that.
void LevelSelectionListner::RefreshView() { InitLevelButtonsState(); }

void LevelSelectionListner::OnPress_GetCoins() { FreeCoinsVideo("LS_GetCoins", "QX >> LS_COINS has been rewarded"); }
void LevelSelectionListner::Reward_Coins() { PayRewardCoins("QX >> LS_COINS has been rewarded"); }

void LevelSelectionListner::OnPress_Shop() {
    OpenStore();
    Event("LS_Shop");
}

void LevelSelectionListner::OnPress_DailyReward() {
    Click();
    Event("LS_DailyRewards");
    OpenDailyReward();
}

void LevelSelectionListner::OnPress_Settings() {
    Click();
    Event("LS_Settings");
    OpenSettings();
}

void LevelSelectionListner::OnPress_RateUs() {
    Click();
    Event("LS_RateUs");
    OpenRateUs();
}

void LevelSelectionListner::OnPress_MoreGames() {
    Click();
    Event("LS_MoreGames");
    OpenMoreGames();
}
