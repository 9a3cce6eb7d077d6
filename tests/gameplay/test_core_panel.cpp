// The vehicle panel when the video does not pay: no fill, no network, or the
// video closed early. The panel runs with time stopped; whatever the ad does,
// the waiting notice goes and NO THANKS, tapped as a finger would, starts the
// level.
#include <gtest/gtest.h>

#include "platform/sdk/LocalAdNetwork.hpp"
#include "results/WaitingListener.hpp"
#include "services/AdsManagerWrapper.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;

namespace {

enum class AdTrouble { NoFill, Offline, ClosedEarly };

TEST(CorePanel, ThePanelStaysUsableWhateverTheVideoDoes) {
    for (AdTrouble trouble : {AdTrouble::NoFill, AdTrouble::Offline, AdTrouble::ClosedEarly}) {
        SCOPED_TRACE(int(trouble));
        DriveOptions o{.panel = true};
        if (trouble == AdTrouble::NoFill) o.launch = {{"ads-fill", "0"}};
        if (trouble == AdTrouble::Offline) o.offline = true;
        if (trouble == AdTrouble::ClosedEarly) o.launch = {{"ads-fill", "1"}, {"ads-latency", "0"}, {"ads-speed", "1"}};
        Drive d(o);
        // No app-open ad over the panel: the video is the one in question.
        sr::AdSettings ads = sr::LocalAdNetwork::Get().settings();
        ads.Format(sr::AdFormat::AppOpen).fill = 0.0;
        sr::LocalAdNetwork::Get().Configure(ads);
        AdsManagerWrapper::Instance().Initialize();
        d.game().RunSeconds(0.5);
        ASSERT_EQ(sr::Time::timeScale(), 0.f);
        const int loads = d.game().engine().loadedSceneCount();

        ASSERT_TRUE(d.game().Tap("CarsPanel/Panel/Car_3"));
        EXPECT_EQ(d.game().Text("Waiting/Panel/Body"), Constants::WaitingTxt) << "nothing is given before a video";
        EXPECT_EQ(d.game().Text("Waiting/Panel/Heading"), Constants::WaitingHead);
        if (trouble == AdTrouble::ClosedEarly) {
            ASSERT_TRUE(d.game().RunUntil([] {
                const auto view = sr::LocalAdNetwork::Get().fullscreen();
                return view && view->open;
            }, 1.0));
            d.game().RunSeconds(0.5);
            ASSERT_TRUE(sr::LocalAdNetwork::Get().CloseAd());
            d.game().RunFrames(2);
        }
        // The notice's shade takes a tap meant for the button under it.
        ASSERT_TRUE(d.game().Tap("CarsPanel/Panel/NoThanks"));
        EXPECT_TRUE(Constants::isCarPanelActive);

        d.game().RunSeconds(WaitingListener::kShowSeconds);
        EXPECT_EQ(d.game().Find("Waiting"), nullptr) << "the notice closes on the real clock at time scale 0";
        EXPECT_TRUE(Constants::isCarPanelActive) << "no reward was given";
        EXPECT_EQ(d.prefs().lastSelectedVehicle, 0);

        ASSERT_TRUE(d.game().Tap("CarsPanel/Panel/NoThanks"));
        EXPECT_FALSE(Constants::isCarPanelActive);
        d.game().RunFrames(3);
        EXPECT_EQ(d.game().engine().loadedSceneCount(), loads + 1);
        EXPECT_EQ(sr::Time::timeScale(), 1.f);
        EXPECT_NE(d.car(), nullptr) << "the level itself is here";
    }
}

} // namespace
