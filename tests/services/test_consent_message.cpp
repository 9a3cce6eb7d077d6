// The consent check against the local consent service: the form comes back
// after every dismissal while consent is required, never when it is not, and
// errors end the check with a log line.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "services/GDPRConsentMessage.hpp"
#include "tests/services/ServicesTestSupport.hpp"

namespace sr::test {
namespace {

class ConsentMessage : public ServicesTest {
protected:
    // The start-up scene carries the check; it starts with the scene.
    GameObject* StartCheck() {
        GameObject* o = game->FindAny("GDPRConsent");
        EXPECT_TRUE(o && o->GetComponent<GDPRConsentMessage>());
        return o;
    }
    static LocalConsent& Consent() { return LocalConsent::Get(); }
    bool RunUntilFormShows() { return game->RunUntil([] { return Consent().IsFormShowing(); }, 3.0); }
};

TEST_F(ConsentMessage, WhileConsentIsRequiredTheFormComesBackAfterEveryDismissal) {
    Boot({{"consent-geo", "eea"}});
    StartCheck();
    ASSERT_TRUE(RunUntilFormShows());
    EXPECT_EQ(Log("QX >> UMP:1"), 1);
    EXPECT_EQ(Log("QX >> UMP:LoadRequest"), 1);
    EXPECT_EQ(Log("QX >> UMP:Loaded"), 1);
    EXPECT_EQ(Log("QX >> UMP:ShowCall"), 1);

    // Closed without an answer: loaded and shown again, twice over.
    for (int shown = 2; shown <= 3; ++shown) {
        ASSERT_TRUE(Consent().DismissConsentForm());
        ASSERT_TRUE(RunUntilFormShows());
        EXPECT_EQ(Consent().formsShown(), shown);
        EXPECT_EQ(Log("QX >> UMP:ShowCall"), shown);
    }

    // Answered: one more load, and no more form.
    ASSERT_TRUE(Consent().AnswerConsent(true));
    ASSERT_TRUE(RunUntilLog("QX >> UMP:Loaded", 4, 3.0));
    game->RunSeconds(2.0);
    EXPECT_FALSE(Consent().IsFormShowing());
    EXPECT_EQ(Consent().formsShown(), 3);
    EXPECT_EQ(Log("QX >> UMP:ShowCall"), 3);
    EXPECT_EQ(LocalConsent::StoredAnswer(), std::optional<bool>(true)) << "the service keeps the answer";
    EXPECT_EQ(Log("QX >> UMP:1"), 1) << "the update runs once per start";
}

TEST_F(ConsentMessage, OutsideTheRegionTheFormLoadsButNeverShows) {
    // The request's debug geography (inside the region) applies only on the
    // test device it names, and this machine is not that device.
    Boot({{"consent-geo", "other"}});
    StartCheck();
    ASSERT_TRUE(RunUntilLog("QX >> UMP:Loaded", 1, 3.0));
    game->RunSeconds(2.0);
    EXPECT_EQ(Log("QX >> UMP:ShowCall"), 0);
    EXPECT_EQ(Consent().formsShown(), 0);
    EXPECT_EQ(Consent().GetConsentStatus(), ConsentStatus::NotRequired);
}

TEST_F(ConsentMessage, AnUpdateErrorIsLoggedAndEndsTheCheck) {
    Boot({{"consent-geo", "eea"}}, 4096, /*offline=*/true);
    StartCheck();
    ASSERT_TRUE(RunUntilLog("QX >> UMP:1", 1, 3.0));
    EXPECT_EQ(Log("Network no internet connection 2"), 1);
    game->RunSeconds(2.0);
    EXPECT_EQ(Log("QX >> UMP:LoadRequest"), 0);
    EXPECT_EQ(Consent().formsShown(), 0);
}

TEST_F(ConsentMessage, AnAnswerArrivingAfterTheObjectIsGoneIsDropped) {
    Boot({{"consent-geo", "eea"}});
    GameObject* o = StartCheck();
    game->RunFrames(1); // the request is out
    Destroy(o);
    game->RunSeconds(2.0);
    EXPECT_EQ(Log("QX >> UMP:1"), 0);
    EXPECT_EQ(Consent().formsShown(), 0);
}

} // namespace
} // namespace sr::test
