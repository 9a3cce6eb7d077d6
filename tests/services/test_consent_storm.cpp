// The consent form under a storm of answers: both buttons in one frame, an
// answer and a back press while the form closes, a second answer on the frame
// after, and an answer given after the game went to the background and came
// back. The first answer is the one kept; the form never comes back once
// answered, the check runs once, and the next start finds the answer.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Application.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/sdk/OverlayLayout.hpp"
#include "platform/ui/UiSystem.hpp"
#include "tests/services/ServicesTestSupport.hpp"

namespace sr::test {
namespace {

Vec2 Centre(const OverlayRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
Vec2 Button(bool consent) { return Centre(OverlayLayout::ConsentButton(consent)); }

LocalConsent& Consent() { return LocalConsent::Get(); }

// What `input` feeds lands in one frame, as fingers do.
void InOneFrame(TestGame& g, std::function<void()> input) {
    g.game().QueueAction(std::move(input));
    g.RunFrames(1);
}
void TapButton(TestGame& g, bool consent) { g.TapAt(Button(consent).x, Button(consent).y); }

class ConsentStorm : public ServicesTest {
protected:
    bool RunUntilFormShows() { return game->RunUntil([] { return Consent().IsFormShowing(); }, 3.0); }
};

struct Storm {
    const char* name;
    std::function<void(TestGame&)> answer; // with the form up
    bool kept;                             // the answer that must be stored
};

TEST_F(ConsentStorm, TheFirstAnswerIsKeptAndTheFormNeverComesBack) {
    const Storm storms[] = {
        {"both buttons in one frame, consent first",
         [](TestGame& g) {
             InOneFrame(g, [] {
                 UiSystem::Tap(Button(true), 1);
                 UiSystem::Tap(Button(false), 2);
             });
         },
         true},
        {"an answer and the back button in one frame",
         [](TestGame& g) {
             InOneFrame(g, [] {
                 UiSystem::Tap(Button(false), 1);
                 Input::SetKey(KeyCode::Escape, true);
             });
             InOneFrame(g, [] { Input::SetKey(KeyCode::Escape, false); });
         },
         false},
        {"answered, then the other answer and a dismissal while it closes",
         [](TestGame& g) {
             EXPECT_TRUE(Consent().AnswerConsent(false));
             EXPECT_FALSE(Consent().AnswerConsent(true)) << "the form is gone";
             EXPECT_FALSE(Consent().DismissConsentForm());
             TapButton(g, true); // the next frame: lands on the game below
         },
         false},
        {"answered after the game went to the background and came back",
         [](TestGame& g) {
             Application::NotifyFocus(false);
             Application::NotifyPause(true);
             g.RunFrames(3);
             Application::NotifyPause(false);
             Application::NotifyFocus(true);
             g.RunFrames(3);
             ASSERT_TRUE(Consent().IsFormShowing()) << "the form waits through the pause";
             TapButton(g, true);
             TapButton(g, false);
         },
         true},
    };
    for (const Storm& storm : storms) {
        SCOPED_TRACE(storm.name);
        game.reset();
        Boot({{"consent-geo", "eea"}});
        ASSERT_TRUE(RunUntilFormShows());
        storm.answer(*game);
        game->RunSeconds(2.0); // a fresh form loads after the dismissal, and is not shown
        EXPECT_FALSE(Consent().IsFormShowing());
        EXPECT_EQ(LocalConsent::StoredAnswer(), std::optional<bool>(storm.kept));
        EXPECT_EQ(Consent().GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(Consent().formsShown(), 1);
        EXPECT_EQ(Log("QX >> UMP:ShowCall"), 1);
        EXPECT_EQ(Log("QX >> UMP:Loaded"), 2);
        EXPECT_EQ(Log("QX >> UMP:1"), 1) << "the check runs once";
        EXPECT_FALSE(game->LogContains("InvalidOperation"));

        // The answer was saved with the form: a later start (even after a kill)
        // finds it and shows no form.
        game->Kill();
        ASSERT_TRUE(game->booted());
        EXPECT_EQ(LocalConsent::StoredAnswer(), std::optional<bool>(storm.kept));
        game->RunSeconds(2.0);
        EXPECT_TRUE(Consent().inEea()) << "the check ran";
        EXPECT_EQ(Consent().formsShown(), 0);
    }
}

} // namespace
} // namespace sr::test
