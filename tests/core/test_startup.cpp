// Start-up through the real start-up scene: the first run and later runs, the
// coin refresh, the screens, and the sound manager's volume rules.
#include <gtest/gtest.h>

#include "core/Constants.hpp"
#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Time.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "platform/engine/Application.hpp"
#include "tests/harness/TestGame.hpp"

using sr::test::TestGame;

namespace {

// The tests below use build index 0 for the start-up scene, 1 for the menu and 2 for the game
// scene.
int SceneIndex() { return sr::SceneManager::GetActiveScene().buildIndex; }

// Full-screen ads suspend the game while they show; these runs keep them short.
sr::test::TestGameOptions ShortAds() {
    sr::test::TestGameOptions o;
    o.launch = {{"ads-speed", "1000"}};
    return o;
}

TEST(Startup, FirstRunShowsConsentAfterATenthAndStartsNothingElse) {
    TestGame g(ShortAds());
    ASSERT_TRUE(g.booted());
    EXPECT_TRUE(Toolbox::DB()->Prefs().firstRun);
    EXPECT_NE(Toolbox::GameManager(), nullptr);
    EXPECT_NE(Toolbox::Soundmanager(), nullptr);
    g.RunFrames(1); // the start steps
    // The two timers tell the paths apart: a first run has "delay" pending and not "delay2".
    EXPECT_TRUE(Toolbox::GameManager()->IsInvoking("delay"));
    EXPECT_FALSE(Toolbox::GameManager()->IsInvoking("delay2"));
    // The consent screen is due at 0.1 s. The checks at about 0.05 s and 0.15 s sit on either side
    // of it.
    g.RunSeconds(0.05);
    EXPECT_EQ(g.Find("PrivacyPolicy"), nullptr);
    g.RunSeconds(0.1);
    ASSERT_NE(g.Find("PrivacyPolicy"), nullptr);
    EXPECT_TRUE(g.LogContains("QX >> Player_In_PrivacyPolicy"));
    EXPECT_FALSE(g.LogContains("QX >> AppLovin:AttemptingInit"));
    // Longer than the 15 s after which an answered run moves on, so a menu timer started too early
    // would show.
    g.RunSeconds(20);
    EXPECT_EQ(SceneIndex(), 0) << "nothing moves on until the player answers";

    // The answer starts the ads, and the menu follows 15 s later.
    ASSERT_TRUE(g.Click("PrivacyPolicy/Panel/Yes"));
    EXPECT_TRUE(Toolbox::DB()->Prefs().userConsent);
    EXPECT_FALSE(Toolbox::DB()->Prefs().firstRun);
    EXPECT_TRUE(g.LogContains("QX >> AppLovin:AttemptingInit"));
    EXPECT_NE(g.Find("PrivacyPolicy/LoadingImage"), nullptr);
    // 14.9 s and then 0.2 s more bracket the 15 s mark: still the start-up scene before it, the
    // menu after it.
    g.RunSeconds(14.9);
    EXPECT_EQ(SceneIndex(), 0);
    g.RunSeconds(0.2);
    EXPECT_EQ(SceneIndex(), 1);
    EXPECT_NE(g.Find("GameServices"), nullptr) << "the services live on";
}

TEST(Startup, AFirstRunKilledBeforeAnySaveStartsAsAFirstRunAgain) {
    TestGame g;
    g.RunSeconds(0.2);
    // "No" ends the first run just as "Yes" does, but for now only in memory.
    ASSERT_TRUE(g.Click("PrivacyPolicy/Panel/No"));
    EXPECT_FALSE(Toolbox::DB()->Prefs().firstRun) << "the answer was taken, but not yet saved";
    // Kill drops what was not saved and starts again, unlike Restart, which quits properly and
    // saves on the way. Pointers from before either call must be fetched again through Toolbox.
    g.Kill();
    EXPECT_TRUE(Toolbox::DB()->Prefs().firstRun);
    g.RunFrames(1);
    EXPECT_TRUE(Toolbox::GameManager()->IsInvoking("delay"));
}

TEST(Startup, ProgressSavedBeforeTheFirstAnswerIsKeptAndTheFirstRunGoesOn) {
    TestGame g;
    g.RunSeconds(0.05); // before the consent screen
    Toolbox::DB()->Prefs().GoldCoins(170);
    // The pause notice makes the DB save, here with firstRun still true.
    sr::Application::NotifyPause(true); // saved, first run and all
    g.Kill();
    // The coins come back although the stored flag still says first run, so that flag alone must
    // not discard a saved record.
    EXPECT_EQ(Toolbox::DB()->Prefs().goldCoins, 170);
    EXPECT_TRUE(Toolbox::DB()->Prefs().firstRun);
    g.RunFrames(1);
    EXPECT_TRUE(Toolbox::GameManager()->IsInvoking("delay")) << "the consent screen still comes";
}

TEST(Startup, LaterRunsLoadTheRecordAndReachTheMenuAt15Seconds) {
    TestGame g(ShortAds());
    g.RunSeconds(0.2);
    ASSERT_TRUE(g.Click("PrivacyPolicy/Panel/Yes"));
    Toolbox::DB()->Prefs().GoldCoins(250);
    g.Restart(); // quits: the record is saved
    EXPECT_FALSE(Toolbox::DB()->Prefs().firstRun);
    EXPECT_EQ(Toolbox::DB()->Prefs().goldCoins, 250);
    g.RunSeconds(1);
    EXPECT_TRUE(AdsManagerWrapper::Instance().isAppLovinInitiallized) << "later runs start the ads at once";
    EXPECT_EQ(g.Find("PrivacyPolicy"), nullptr);
    // Together with the second above this makes 14.9 s since the restart, and the next step passes
    // 15 s.
    g.RunSeconds(13.9);
    EXPECT_EQ(SceneIndex(), 0);
    EXPECT_FALSE(g.LogContains("UserInSplashScene"));
    g.RunSeconds(0.2);
    EXPECT_EQ(SceneIndex(), 1);
    EXPECT_EQ(g.Text("MenuCanvas/MainMenu/Coins/Amount"), "250");
    Toolbox::DB()->Prefs().GoldCoins(300);
    // GoldCoins sets the total and does not add to it: 250 becomes 300. The text is read with no
    // frame run in between, so the redraw happens within the call.
    EXPECT_EQ(g.Text("MenuCanvas/MainMenu/Coins/Amount"), "300") << "a coin change redraws the shown coin text";
}

// Counts "UpdateTxts"; closes its own screen during the refresh when told to.
class RefreshProbe : public sr::Component {
    SR_CLASS(RefreshProbe, sr::Component)
public:
    int refreshes = 0;
    bool closeOnRefresh = false;
    void UpdateTxts() {
        ++refreshes;
        // Takes the screen off the list while the coin refresh is still walking through it, which
        // is the case the refresh has to survive.
        if (closeOnRefresh) Toolbox::GameManager()->Remove_ActiveUI(&gameObject());
    }
    // Registers the method under its name, which is how the refresh can reach a component whose
    // type it doesn't know.
    static void Describe(sr::ClassBuilder<RefreshProbe>& c) { c.Op("UpdateTxts", &RefreshProbe::UpdateTxts); }
};
SR_DEFINE_CLASS(RefreshProbe)

TEST(Startup, CoinRefreshVisitsShownScreensInOrderAndStopsWhenTheListChanges) {
    TestGame g;
    g.RunFrames(1);
    GameManager* gm = Toolbox::GameManager();
    Prefs_Data& p = Toolbox::DB()->Prefs();
    p.GoldCoins(5); // no screen: nothing to do
    auto* a = sr::GameObject::Create("A")->AddComponent<RefreshProbe>();
    auto* b = sr::GameObject::Create("B")->AddComponent<RefreshProbe>();
    auto* silent = sr::GameObject::Create("Silent");
    gm->Add_ActiveUI(&a->gameObject());
    gm->Add_ActiveUI(silent); // no handler: skipped without a word
    // Listed twice on purpose. The list is now A, Silent, A, B, so one refresh calls A twice and B
    // once.
    gm->Add_ActiveUI(&a->gameObject());
    gm->Add_ActiveUI(&b->gameObject());
    sr::Log::ClearCapture();
    p.GoldCoins(10);
    EXPECT_EQ(a->refreshes, 2);
    EXPECT_EQ(b->refreshes, 1);
    EXPECT_EQ(sr::Log::Captured().size(), 0u);
    // Removes one of the two entries for A, not both: the next refresh still reaches A once,
    // taking its count from 2 to 3.
    gm->Remove_ActiveUI(&a->gameObject());
    p.GoldCoins(11);
    EXPECT_EQ(a->refreshes, 3);
    // A screen that leaves the list during the refresh ends it there.
    a->closeOnRefresh = true;
    p.GoldCoins(12);
    EXPECT_EQ(a->refreshes, 4);
    // B was at 2 after the previous refresh and stays there, because A left the list before B's
    // turn.
    EXPECT_EQ(b->refreshes, 2);
    // A destroyed screen ends it too, without a crash.
    sr::Destroy(silent);
    // Destruction takes effect with the frame, so the list now holds an entry whose object is
    // gone.
    g.RunFrames(1);
    gm->Add_ActiveUI(&b->gameObject());
    p.GoldCoins(13);
    EXPECT_EQ(gm->Get_CurGameModeName(), "ZA_VEVIZE_21");
    p.lastSelectedGameMode = 7;
    // A mode number outside the known ones gets this name as its fallback.
    EXPECT_EQ(gm->Get_CurGameModeName(), "SCIFI_MODE_21");
}

TEST(Startup, ScreensLoadingAndDelayedAds) {
    TestGame g;
    g.RunFrames(1);
    // The ads run, without an app-open ad covering the screens below.
    sr::AdSettings noAppOpen = sr::LocalAdNetwork::Get().settings();
    noAppOpen.Format(sr::AdFormat::AppOpen).fill = 0.0;
    sr::LocalAdNetwork::Get().Configure(noAppOpen);
    AdsManagerWrapper::Instance().Initialize();
    GameManager* gm = Toolbox::GameManager();
    gm->Instantiate_Waiting(Constants::WaitingTxt, Constants::WaitingHead);
    EXPECT_EQ(g.Text("Waiting/Panel/Body"), "Waiting For AD to Load");
    EXPECT_EQ(g.Text("Waiting/Panel/Heading"), "Loading");
    g.RunSeconds(1.0);
    // Opened 1 s after the first, so at 2.05 s the first is gone and this one still stands. It
    // closes by itself at 3 s, which the check at 3.05 s confirms.
    gm->Instantiate_Waiting("second", "Loading");
    g.RunSeconds(1.05);
    EXPECT_EQ(g.Text("Waiting/Panel/Body"), "second") << "the first one closed 2 s after its start";
    g.RunSeconds(1.0);
    EXPECT_EQ(g.Find("Waiting"), nullptr);

    gm->Instantiate_Message("Internet Connection Error! Try to reconnect.", "Message");
    EXPECT_EQ(g.Text("Message/Panel/Body"), "Internet Connection Error! Try to reconnect.");
    g.Click("Message/Panel/Okay");
    // The closed screen is removed with the next frame, so Find would be too early before it.
    g.RunFrames(1);
    EXPECT_EQ(g.Find("Message"), nullptr);

    sr::Log::ClearCapture();
    gm->InstantiateUI_RampMissionLevelSelection(); // a screen this build has no layout for
    EXPECT_EQ(sr::Log::Count("missing resource \"UI/RampMissionLevelSelection\""), 1);

    gm->InstantiateUI_YouFail();
    // The ad is due 3 s after the fail screen opens: none at 2.9 s, one at 3.1 s.
    g.RunSeconds(2.9);
    EXPECT_EQ(g.LogCount("QX >> AppLovin:iad:Showcall"), 0);
    g.RunSeconds(0.2);
    EXPECT_EQ(g.LogCount("QX >> AppLovin:iad:Showcall"), 1);

    gm->Load_GameScene(true, 2, 5.f);
    // The loading screen is there at once, while the scene itself changes with the next frame.
    EXPECT_NE(g.Find("Loading"), nullptr);
    g.RunFrames(1);
    EXPECT_EQ(SceneIndex(), 2) << "no five-second wait";
}

TEST(Startup, SoundVolumesFollowTheRecordAndTheSwitches) {
    TestGame g;
    g.RunFrames(1);
    SoundsManager* s = Toolbox::Soundmanager();
    ASSERT_TRUE(s->musicSource && s->soundSource);
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.4f);
    EXPECT_FLOAT_EQ(s->soundSource->volume(), 1.f);
    // While this is on, the music drops by 0.7 and stops at silence: 0.4 ends at 0, and 1.0
    // further down ends at 0.3.
    s->HudAccelHandingStatus(true);
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.f);
    s->HudAccelHandingStatus(false);
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.4f);
    s->Set_MusicVolume(1.f);
    s->HudAccelHandingStatus(true);
    // Compared with a tolerance because 0.3 comes from float arithmetic and need not match
    // exactly.
    EXPECT_NEAR(s->musicSource->volume(), 0.3f, 1e-6);
    s->Set_MusicStatus(false);
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.f);
    EXPECT_FALSE(Toolbox::DB()->Prefs().gameAudio);
    s->Set_MusicStatus(true);
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 1.f) << "switching on restores the default, not the stored volume";

    // Music off and stored, then a restart: the stored volume wins after start.
    s->Set_MusicStatus(false);
    // Set by hand, as nobody answered the consent screen, so that the restart counts as a later
    // run.
    Toolbox::DB()->Prefs().firstRun = false;
    g.Restart();
    g.RunFrames(1);
    // The restart rebuilt the services, so the old pointer must not be used any more.
    s = Toolbox::Soundmanager();
    EXPECT_FALSE(Toolbox::DB()->Prefs().gameAudio);
    // Still 0.4: the volume of 1 set on the source earlier never reached the stored record.
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.4f);
}

} // namespace

// Registered before the first test boots.
static const bool kProbeRegistered = [] {
    // Runs while the program's static objects are set up, before main. The bool exists just to
    // give the lambda a place to run.
    sr::RegisterClass<RefreshProbe>();
    return true;
}();
