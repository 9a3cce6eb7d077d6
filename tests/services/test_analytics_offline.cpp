// Analytics while the phone is off line, through the real game: what the game
// logs before and after the analytics SDK is ready waits for the network, and
// once it is back every event arrives once, in the order the game logged it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/sdk/LocalAnalytics.hpp"
#include "tests/services/ServicesTestSupport.hpp"

namespace sr::test {
namespace {

class AnalyticsOffline : public ServicesTest {};

// The names the game sent through its analytics gate, in order ("event Is:: NAME").
std::vector<std::string> GateLines() {
    const std::string prefix = "event Is:: ";
    std::vector<std::string> names;
    for (const auto& line : Log::Captured()) {
        if (line.rfind(prefix, 0) == 0) names.emplace_back(line.substr(prefix.size()));
    }
    return names;
}

TEST_F(AnalyticsOffline, EventsLoggedOffLineArriveOnceInOrderWhenTheNetworkIsBack) {
    Boot({{"ads-fill", "1"}}, 4096, /*offline=*/true);
    WaitForAnalytics();
    Ads().Initialize(); // fails for want of a network, and says so
    game->RunSeconds(3.0);
    Application::NotifyPause(true); // a trip to the background, off line
    Application::NotifyPause(false);
    game->RunSeconds(1.0);
    const std::vector<std::string> gated = GateLines();
    ASSERT_FALSE(gated.empty());
    EXPECT_EQ(gated.front(), "User_Without_Internet");
    EXPECT_TRUE(AnalyticsFile::Captured().empty()) << "nothing leaves without a network";
    const size_t waiting = LocalAnalytics::Get().waitingCount();
    EXPECT_GE(waiting, gated.size());

    Application::SetInternetReachable(true);
    game->RunFrames(1);
    EXPECT_EQ(LocalAnalytics::Get().waitingCount(), 0u);
    std::vector<std::string> sent, sentGated;
    for (const auto& r : AnalyticsFile::Captured()) {
        if (r.sink != "sdk") continue;
        sent.emplace_back(r.name);
        if (std::find(gated.begin(), gated.end(), r.name) != gated.end()) sentGated.emplace_back(r.name);
    }
    EXPECT_GE(sent.size(), waiting);
    EXPECT_EQ(sentGated, gated) << "every gated event once, in the game's order";
    EXPECT_EQ(Log("waiting events sent"), 1);
    EXPECT_EQ(Log("dropped"), 0);

    // Off line again for a moment: only the new events wait, and nothing twice.
    Application::SetInternetReachable(false);
    Constant::LogDesignEvent("Storm_Probe");
    game->RunFrames(5);
    EXPECT_EQ(AnalyticsFile::Count("Storm_Probe"), 0);
    Application::SetInternetReachable(true);
    game->RunFrames(1);
    EXPECT_EQ(AnalyticsFile::Count("Storm_Probe", "sdk"), 1);
    EXPECT_EQ(AnalyticsFile::Count("User_Without_Internet", "sdk"), 1);
}

} // namespace
} // namespace sr::test
