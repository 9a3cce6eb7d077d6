// SdkRuntime: where the local SDKs live and run, one per Engine (a Subsystem,
// so every test's engine starts with fresh SDK state). It owns the local ad
// network, analytics and consent services, and the one main-thread queue every
// SDK callback goes through: Post() schedules a call on the loop's unscaled
// clock (Time::realtimeSinceStartup), and EarlyUpdate runs what is due. That
// queue is the only way an SDK result reaches game code, which is what makes
// "never inside the call that asked, always on the main thread" hold.
//
// Each EarlyUpdate, first thing in the frame (and while the game is suspended
// under a full-screen ad):
//   1. the overlays read this frame's pointers and keys (close button, consent
//      answers, banner clicks); input they take is swallowed (Input::Reset) so
//      the game's UI below never sees it;
//   2. a showing full-screen ad advances on the unscaled clock;
//   3. queued calls that are due run, in due-time then posting order. Calls
//      posted while the queue runs wait for the next frame.
// Reached through Sdk (Sdk.hpp) and the Local* classes' Get(); created on first
// use, or by RegisterSdkModule when an engine already exists. Not for game
// code directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.hpp"

namespace sr {

class LocalAdNetwork;
class LocalAnalytics;
class LocalConsent;

class SdkRuntime : public Subsystem {
public:
    // First in the frame, before the UI's hit tests.
    static constexpr int kOrder = -100000;

    SdkRuntime();
    ~SdkRuntime() override;

    // The current engine's runtime (created on first use). Needs a live Engine.
    static SdkRuntime& Get();

    int Order() const override { return kOrder; }
    bool RunsWhileSuspended() const override { return true; }
    void EarlyUpdate() override;

    // Runs `call` on the loop once `delaySeconds` of the unscaled clock have
    // passed: at the earliest in the next EarlyUpdate, never inside Post.
    void Post(double delaySeconds, std::function<void()> call);
    size_t pendingCount() const { return queue_.size(); }

    LocalAdNetwork& ads() { return *ads_; }
    LocalAnalytics& analytics() { return *analytics_; }
    LocalConsent& consent() { return *consent_; }

private:
    struct Item {
        double due = 0.0;
        uint64_t seq = 0;
        std::function<void()> call;
    };
    void RunDue();

    std::vector<Item> queue_;
    uint64_t seq_ = 0;
    std::unique_ptr<LocalAdNetwork> ads_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<LocalConsent> consent_;
};

} // namespace sr
