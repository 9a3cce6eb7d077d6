// The consent SDK: status by geography, debug geography only on listed test
// devices, the form and its answers, the stored answer and reset.
#include <gtest/gtest.h>

#include <regex>

#include "platform/render/UiDrawList.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "tests/sdk/SdkTestSupport.hpp"

namespace sr::test {

// Runs the consent SDK inside an engine and follows an answer from the update request through the
// form to PlayerPrefs. Update, LoadForm and Show wrap the asynchronous calls in the order the SDK
// needs: loading a form before an update fails. Their callbacks write into locals or into
// dismissals, which the tests then read. The geography travels as a launch option set from geo,
// and the parameterised fixtures change geo before that option is set. Tests read the status
// through the SDK interface and reach the form and the stored answer through LocalConsent.
class ConsentTest : public SdkTest {
protected:
    void SetOptions() override { LaunchOptions::Set("consent-geo", geo); }

    // Looked up on each call, so it stays right after a test replaces the engine. It needs a
    // current engine: without one the locator returns null.
    ConsentSdk& Consent() { return *Sdk::Consent(); }

    // Updates and waits: the error, if any.
    std::optional<ConsentError> Update(const ConsentRequestParameters& params = {}) {
        bool done = false;
        std::optional<ConsentError> error;
        // The callback writes to locals by reference, so the wait below must outlast it. An empty
        // optional means success.
        Consent().RequestConsentInfoUpdate(params, [&](const std::optional<ConsentError>& e) {
            done = true;
            error = e;
        });
        EXPECT_FALSE(done); // never inside the call
        EXPECT_TRUE(RunUntil([&] { return done; }, 5.0));
        return error;
    }
    // On failure the returned form tests false. The error slot is overwritten on success too, with
    // an empty optional, so one variable can serve several calls.
    ConsentForm LoadForm(std::optional<ConsentError>* errorOut = nullptr) {
        bool done = false;
        ConsentForm form;
        Consent().LoadConsentForm([&](ConsentForm f, const std::optional<ConsentError>& e) {
            done = true;
            form = f;
            if (errorOut) *errorOut = e;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }, 5.0));
        return form;
    }
    // Shows `form`; dismissals and their errors land in `dismissals`.
    void Show(ConsentForm form) {
        // Captures this and no locals, because the form may be dismissed long after Show has
        // returned.
        Consent().ShowConsentForm(form, [this](const std::optional<ConsentError>& e) {
            dismissals.push_back(e ? e->ToString() : "ok");
        });
        Frames(1);
    }

    std::string geo = "eea";
    std::vector<std::string> dismissals;
};

struct GeoCase {
    const char* geo;
    bool answered;
    ConsentStatus status;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const GeoCase& c, std::ostream* os) { *os << c.geo << (c.answered ? " answered" : " unanswered"); }

class ConsentGeoTest : public ConsentTest, public ::testing::WithParamInterface<GeoCase> {
protected:
    void SetOptions() override {
        // Must come before the base call, which copies geo into the launch options.
        geo = GetParam().geo;
        ConsentTest::SetOptions();
    }
};

TEST_P(ConsentGeoTest, StatusFollowsGeographyAndTheStoredAnswer) {
    const GeoCase c = GetParam();
    // Written before the first status query, as if an earlier run had left the answer.
    if (c.answered) PlayerPrefs::SetInt(LocalConsent::kAnswerKey, 1);
    // Before an update the geography does not count: with "other" and a stored answer the status
    // is Obtained here and turns into NotRequired after the update.
    EXPECT_EQ(Consent().GetConsentStatus(), c.answered ? ConsentStatus::Obtained : ConsentStatus::Unknown);
    EXPECT_FALSE(Consent().IsConsentFormAvailable());
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(Consent().GetConsentStatus(), c.status);
    EXPECT_TRUE(Consent().IsConsentFormAvailable()); // in either geography
}
// The last two cases show that geography outranks the answer: outside the EEA the status is
// NotRequired whether or not one is stored.
INSTANTIATE_TEST_SUITE_P(Geo, ConsentGeoTest,
                         ::testing::Values(GeoCase{"eea", false, ConsentStatus::Required},
                                           GeoCase{"eea", true, ConsentStatus::Obtained},
                                           GeoCase{"other", false, ConsentStatus::NotRequired},
                                           GeoCase{"other", true, ConsentStatus::NotRequired}));

TEST(ConsentStatusTest, NumbersAreTheServiceOnes) {
    // Reordering the enumerators would still compile, so the casts pin each number.
    EXPECT_EQ(int(ConsentStatus::Unknown), 0);
    EXPECT_EQ(int(ConsentStatus::NotRequired), 1);
    EXPECT_EQ(int(ConsentStatus::Required), 2);
    EXPECT_EQ(int(ConsentStatus::Obtained), 3);
    EXPECT_EQ(int(DebugGeography::EEA), 1);
    EXPECT_EQ(int(DebugGeography::NotEEA), 2);
}

struct DebugCase {
    const char* geo;
    DebugGeography debug;
    bool listed; // the request names this device
    ConsentStatus status;
};
void PrintTo(const DebugCase& c, std::ostream* os) {
    *os << c.geo << " debug " << int(c.debug) << (c.listed ? " listed" : " not listed");
}

class ConsentDebugTest : public ConsentTest, public ::testing::WithParamInterface<DebugCase> {
protected:
    void SetOptions() override {
        // As in ConsentGeoTest, geo has to be set before the base call reads it.
        geo = GetParam().geo;
        ConsentTest::SetOptions();
    }
};

TEST_P(ConsentDebugTest, DebugGeographyCountsOnlyForTheListedTestDevice) {
    const DebugCase c = GetParam();
    ConsentRequestParameters params;
    params.consentDebugSettings.debugGeography = c.debug;
    // A foreign id is in the list in every case, so a list that is merely non-empty must not be
    // enough; this device's own id has to be in it.
    params.consentDebugSettings.testDeviceHashedIds = {"00000000-1111-2222-3333-444444444444"};
    if (c.listed) params.consentDebugSettings.testDeviceHashedIds.push_back(LocalConsent::DeviceHashedId());
    ASSERT_FALSE(Update(params).has_value());
    EXPECT_EQ(Consent().GetConsentStatus(), c.status);
}
// The first two cases differ in the listing alone: listed, the debug EEA overrides "other" and
// gives Required; unlisted, it is ignored. The last shows that Disabled leaves the real geography
// in force even on a listed device.
INSTANTIATE_TEST_SUITE_P(
    Debug, ConsentDebugTest,
    ::testing::Values(DebugCase{"other", DebugGeography::EEA, true, ConsentStatus::Required},
                      DebugCase{"other", DebugGeography::EEA, false, ConsentStatus::NotRequired},
                      DebugCase{"eea", DebugGeography::NotEEA, true, ConsentStatus::NotRequired},
                      DebugCase{"eea", DebugGeography::NotEEA, false, ConsentStatus::Required},
                      DebugCase{"other", DebugGeography::Disabled, true, ConsentStatus::NotRequired}));

TEST_F(ConsentTest, TheFormIsShownAndItsAnswerKeptByTheSdk) {
    ASSERT_FALSE(Update().has_value());
    ASSERT_EQ(Consent().GetConsentStatus(), ConsentStatus::Required);
    const ConsentForm form = LoadForm();
    ASSERT_TRUE(form);
    Show(form);
    LocalConsent& local = LocalConsent::Get();
    EXPECT_TRUE(local.IsFormShowing());
    EXPECT_FALSE(engine->GetSubsystem<UiDrawList>().commands.empty());
    EXPECT_FALSE(engine->suspended()); // the game runs on under the form

    // The player taps "Do not consent"; the tap never reaches the game.
    const OverlayRect no = OverlayLayout::ConsentButton(false);
    Input::BeginFrame();
    Input::PointerDown(0, {no.x + no.w * 0.5f, no.y + no.h * 0.5f});
    // This one frame has to take the tap, store the answer, close the form and call back.
    engine->Frame(kFrame);
    EXPECT_TRUE(Input::pointers().empty());
    EXPECT_FALSE(local.IsFormShowing());
    EXPECT_EQ(dismissals, std::vector<std::string>{"ok"});
    ASSERT_TRUE(PlayerPrefs::HasKey(LocalConsent::kAnswerKey));
    // A refusal is stored as 0, so HasKey, not the value, tells whether the player answered.
    // Obtained below likewise means that an answer exists, not that consent was given.
    EXPECT_EQ(PlayerPrefs::GetInt(LocalConsent::kAnswerKey), 0);
    EXPECT_EQ(Consent().GetConsentStatus(), ConsentStatus::Obtained);

    // A later run finds the answer: obtained before and after its update.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_EQ(Sdk::Consent()->GetConsentStatus(), ConsentStatus::Obtained);
    ASSERT_FALSE(Update().has_value());
    EXPECT_EQ(Sdk::Consent()->GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, AnswersAsFunctionsStoreOneOrZero) {
    for (bool consent : {true, false}) {
        // Wipes the first round's answer; left in place, it would make the status Obtained before
        // the second form is shown.
        PlayerPrefs::DeleteAll();
        ASSERT_FALSE(Update().has_value());
        Show(LoadForm());
        EXPECT_TRUE(LocalConsent::Get().AnswerConsent(consent));
        EXPECT_FALSE(LocalConsent::Get().AnswerConsent(consent)); // the form is gone
        EXPECT_EQ(LocalConsent::StoredAnswer(), std::optional<bool>(consent));
        // The default of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(LocalConsent::kAnswerKey, -1), consent ? 1 : 0);
    }
}

TEST_F(ConsentTest, AFormDismissedUnansweredLeavesConsentRequiredAndIsUsedUp) {
    ASSERT_FALSE(Update().has_value());
    const ConsentForm form = LoadForm();
    Show(form);
    Input::BeginFrame();
    Input::SetKey(KeyCode::Escape, true); // the back button
    engine->Frame(kFrame);
    // Released again, so that the key is not still held down when the next form is shown.
    Input::SetKey(KeyCode::Escape, false);
    // Closing the form without an answer is no error; just the missing key and the unchanged
    // status reveal it.
    EXPECT_EQ(dismissals, std::vector<std::string>{"ok"});
    EXPECT_FALSE(PlayerPrefs::HasKey(LocalConsent::kAnswerKey));
    EXPECT_EQ(Consent().GetConsentStatus(), ConsentStatus::Required);

    Show(form); // shown once already
    Frames(1);
    EXPECT_EQ(dismissals.back(), "InvalidOperation");
    EXPECT_FALSE(LocalConsent::Get().IsFormShowing());
    Show(LoadForm()); // a fresh one shows again
    EXPECT_TRUE(LocalConsent::Get().IsFormShowing());
    // Three calls but two forms: the refused one is not counted.
    EXPECT_EQ(LocalConsent::Get().formsShown(), 2);
}

TEST_F(ConsentTest, ResetForgetsTheAnswer) {
    ASSERT_FALSE(Update().has_value());
    Show(LoadForm());
    ASSERT_TRUE(LocalConsent::Get().AnswerConsent(true));
    Frames(1);
    // Reset also discards the result of the update, so status and form availability return to what
    // they were before it. The next update then yields Required, as on a first run.
    Consent().Reset();
    EXPECT_FALSE(PlayerPrefs::HasKey(LocalConsent::kAnswerKey));
    EXPECT_EQ(Consent().GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(Consent().IsConsentFormAvailable());
    ASSERT_FALSE(Update().has_value());
    EXPECT_EQ(Consent().GetConsentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentTest, FailuresComeBackAsErrors) {
    std::optional<ConsentError> error;
    EXPECT_FALSE(LoadForm(&error)); // before any update
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCode, ConsentErrorCode::InvalidOperation);

    // Works on a copy of the current settings, so that everything but the form's availability
    // stays as it was.
    ConsentSettings noForm = LocalConsent::Get().settings();
    noForm.formAvailable = false;
    LocalConsent::Get().Configure(noForm);
    // The update itself still succeeds when there is no form; the failure shows up at loading.
    ASSERT_FALSE(Update().has_value());
    EXPECT_FALSE(Consent().IsConsentFormAvailable());
    EXPECT_FALSE(LoadForm(&error));
    ASSERT_TRUE(error.has_value());

    Application::SetInternetReachable(false);
    error = Update();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCode, ConsentErrorCode::Network);
    EXPECT_EQ(error->ToString(), "Network");
    EXPECT_FALSE(error->message.empty());
}

TEST_F(ConsentTest, TheConfiguredTestDeviceIsNotThisMachine) {
    // Otherwise the game's debug geography would override --consent-geo on
    // every developer's machine.
    const ConsentSettings s = ConsentSettings::Load();
    const std::regex hashed("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    // Checking the shape first gives the inequality below its meaning: an empty or malformed id
    // would differ from the device's id as well.
    EXPECT_TRUE(std::regex_match(s.testDeviceHashedId, hashed));
    EXPECT_TRUE(std::regex_match(LocalConsent::DeviceHashedId(), hashed));
    EXPECT_NE(s.testDeviceHashedId, LocalConsent::DeviceHashedId());
    EXPECT_FALSE(Log::Contains(s.testDeviceHashedId));
}

TEST(ConsentSettingsTest, BadValuesAreReportedAndDefaultsKept) {
    // This test has no fixture, so it clears the log capture and the launch options by hand, and
    // the options again at the end.
    Log::SetEcho(false);
    Log::ClearCapture();
    LaunchOptions::Clear();
    // Each bad value is rejected by itself: "mars" leaves inEea at true and -1 leaves the latency
    // at 0.2.
    ConsentSettings s = ConsentSettings::FromJsonText(R"({"geography": "mars", "latencySeconds": -1})", "consent.json");
    EXPECT_TRUE(s.inEea);
    EXPECT_DOUBLE_EQ(s.latencySeconds, 0.2);
    EXPECT_TRUE(Log::Contains("\"geography\""));
    EXPECT_TRUE(Log::Contains("\"latencySeconds\""));
    LaunchOptions::Set("consent-geo", "other");
    s.ApplyLaunchOptions();
    EXPECT_FALSE(s.inEea);
    // An unknown value keeps the current setting, not the default: inEea stays false from "other"
    // and does not go back to true.
    LaunchOptions::Set("consent-geo", "moon");
    s.ApplyLaunchOptions();
    EXPECT_FALSE(s.inEea);
    EXPECT_TRUE(Log::Contains("--consent-geo"));
    LaunchOptions::Clear();
}

} // namespace sr::test
