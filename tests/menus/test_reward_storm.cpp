// The store's coin video under a misbehaving ad SDK: its rewarded callbacks
// doubled, late (after the ad or the store itself is gone), missing, or a
// second tap on the button before the video is up. Whatever arrives, each show
// pays its coins at most once, the coins the store screen shows are the
// player's coins, and what the screens showed is what the next start finds in
// the progress store.
#include <string>
#include <vector>

#include "platform/sdk/SdkCallback.hpp"
#include "tests/menus/PopupsTestKit.hpp"

using popuptest::PopupTest;

namespace {

enum class Call { Reward, Hidden, CloseStore };

struct Show {
    const char* name;
    bool watched;            // the video runs to its end (else it closes early and pays nothing itself)
    int taps;                // taps on the store's watch button
    std::vector<Call> calls; // replayed by the SDK after the video has gone
    bool paid;
};

class RewardStorm : public PopupTest {
protected:
    static sr::LocalAdNetwork& Net() { return sr::LocalAdNetwork::Get(); }

    void OpenStore() {
        gm().InstantiateUI_Shop();
        game->RunFrames(2);
        ASSERT_TRUE(Shown("Store"));
    }
    int StoreBalance() const { return std::stoi(Text("Store/Panel/Coins/Amount")); }
    int PackCoins() const { return std::stoi(Text("Store/Panel/Pack1/Amount")); }

    void Replay(Call c) {
        const sr::AdCallbacks& cb = Net().callbacks(sr::AdFormat::Rewarded);
        const std::string unit = Net().settings().UnitId(sr::AdFormat::Rewarded);
        switch (c) {
        case Call::Reward: cb.onRewardReceived(unit, sr::AdReward{}, sr::AdInfo{}); break;
        case Call::Hidden: cb.onHidden(unit, sr::AdInfo{}); break;
        case Call::CloseStore:
            // The waiting dialog over the store goes by itself first.
            ASSERT_TRUE(game->RunUntil([this] { return !Shown("Waiting"); }, 5.0));
            Tap("Store/Panel/Close");
            break;
        }
        game->RunFrames(2);
    }
};

TEST_F(RewardStorm, EachShowPaysOnceAndTheStoredCoinsAreTheShownOnes) {
    Boot();
    prefs().GoldCoins(40);
    const Show shows[] = {
        {"watched to the end", true, 1, {}, true},
        {"watched, then its reward again and a second close", true, 1, {Call::Reward, Call::Hidden}, true},
        {"reward doubled", false, 1, {Call::Reward, Call::Reward, Call::Hidden}, true},
        {"reward after the ad closed", false, 1, {Call::Hidden, Call::Reward}, true},
        {"reward after the store closed", false, 1, {Call::CloseStore, Call::Reward, Call::Reward}, true},
        {"reward missing", false, 1, {Call::Hidden, Call::Hidden}, false},
        {"two taps before the video is up", true, 2, {Call::Reward}, true},
    };
    int expected = 40;
    int showsRequested = Net().showRequests(sr::AdFormat::Rewarded);
    for (const Show& show : shows) {
        SCOPED_TRACE(show.name);
        ASSERT_TRUE(game->RunUntil([] { return Ads().IsRewardedAdReady(); }, 10.0));
        sr::AdSettings s = Net().settings();
        s.skipRewarded = !show.watched;
        Net().Configure(s);
        OpenStore();
        ASSERT_EQ(StoreBalance(), expected);
        const int pack = PackCoins();
        ASSERT_GT(pack, 0);

        for (int t = 0; t < show.taps; ++t) game->Tap("Store/Panel/Pack1/Watch");
        WatchVideo();
        EXPECT_EQ(Net().showRequests(sr::AdFormat::Rewarded), ++showsRequested) << "one video per show";
        for (Call c : show.calls) Replay(c);
        ASSERT_TRUE(game->RunUntil([this] { return !Shown("Waiting"); }, 5.0));

        if (show.paid) expected += pack;
        EXPECT_EQ(prefs().GoldCoins(), expected);
        if (Shown("Store")) {
            EXPECT_EQ(StoreBalance(), expected) << "the store shows the player's coins";
            Tap("Store/Panel/Close");
        }
        ASSERT_TRUE(game->RunUntil([this] { return !Shown("Store") && !Shown("Waiting"); }, 10.0));
    }
    EXPECT_EQ(game->LogCount("QX >> Store_COINS has been rewarded"), 6);

    // The next start reads the same coins from the store, and shows them.
    Restart(popuptest::kStart);
    EXPECT_EQ(prefs().GoldCoins(), expected);
    OpenStore();
    EXPECT_EQ(StoreBalance(), expected);
}

} // namespace
