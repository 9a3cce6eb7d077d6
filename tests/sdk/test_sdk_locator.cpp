// The service locator: local SDKs by default, a provided one when there is
// one, nothing without an engine.
#include <gtest/gtest.h>

#include "platform/sdk/LocalAnalytics.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "tests/sdk/SdkTestSupport.hpp"

namespace sr::test {
namespace {

// Checks which SDK objects the locator hands out: none without an engine, otherwise the local
// ones, unless another has been provided. CountingAnalytics is the provided one; it just counts
// events, which shows that a call reached it.
class CountingAnalytics : public AnalyticsSdk {
public:
    void LogEvent(const std::string&) override { ++events; }
    void LogEvent(const std::string&, const std::vector<AnalyticsParam>&) override { ++events; }
    bool IsReady() const override { return true; }
    void OnReady(std::function<void()>) override {}
    int events = 0;
};

} // namespace

TEST(SdkLocatorTest, NothingWithoutAnEngine) {
    // A precondition: an engine left over from another test would make the null checks below fail.
    ASSERT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(Sdk::Ads(), nullptr);
    EXPECT_EQ(Sdk::Analytics(), nullptr);
    EXPECT_EQ(Sdk::Consent(), nullptr);
}

TEST_F(SdkTest, TheLocalSdksUnlessAnotherIsProvided) {
    EXPECT_EQ(Sdk::Ads(), &LocalAdNetwork::Get());
    EXPECT_EQ(Sdk::Analytics(), &LocalAnalytics::Get());
    EXPECT_EQ(Sdk::Consent(), &LocalConsent::Get());

    auto provided = std::make_shared<CountingAnalytics>();
    Sdk::ProvideAnalytics(provided);
    Sdk::Analytics()->LogEvent("MM_Play");
    EXPECT_EQ(provided->events, 1);
    EXPECT_EQ(Sdk::Ads(), &LocalAdNetwork::Get()); // the others stay local

    // Providing null withdraws the replacement, and the local SDK is handed out again.
    Sdk::ProvideAnalytics(nullptr);
    EXPECT_EQ(Sdk::Analytics(), &LocalAnalytics::Get());
}

TEST_F(SdkTest, EachEngineStartsWithFreshLocalSdks) {
    InitAds();
    EXPECT_TRUE(Sdk::Ads()->IsInitialized());
    // The old engine goes first, so the two do not overlap.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(Sdk::Ads()->IsInitialized());
}

} // namespace sr::test
