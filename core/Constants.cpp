/*
 * Reports game events to analytics and holds some of them back until the SDK is ready. The events
 * of Constants go out at once, whereas those of Constant pass through SendOrHold, which queues
 * them until OpenAnalyticsGate drains the queue. The queue, the drop counter and the
 * analyticsReady flag are process-wide and belong together, so ResetAnalyticsGate resets all
 * three.
 */
#include "core/Constants.hpp"

#include <deque>
#include <string>

#include "core/GameConfig.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdk/EngineAnalytics.hpp"
#include "platform/sdk/Sdk.hpp"

namespace Analytics {
void LogEvent(const std::string& name) {
    // With no SDK the event is lost, not held, because this path doesn't consult the gate.
    if (sr::AnalyticsSdk* sdk = sr::Sdk::Analytics()) sdk->LogEvent(name);
}
} // namespace Analytics

namespace {
void BothSinks(const std::string& sdkName, const std::string& engineName) {
    Analytics::LogEvent(sdkName);
    sr::EngineAnalytics::CustomEvent(engineName);
}
} // namespace

std::string Constants::link_StoreInitial() { return GameConfig::Get().storeLinkPrefix; }

void Constants::LogEvent(const std::string& Message) { BothSinks(Message, Message); }
void Constants::OpenShopEventLog() { BothSinks("OpenShop", "OpenShop"); }

void Constants::MissionOrLevelStartedEventLog(const std::string& GameMode, int LevelNumber) {
    const std::string n = "LevelStarted_" + GameMode + "_Level_" + std::to_string(LevelNumber);
    BothSinks(n, n);
}

void Constants::MissionOrLevelCompletedEventLog(const std::string& GameMode, int LevelNumber) {
    const std::string n = "LevelComplete_" + GameMode + "_Level_" + std::to_string(LevelNumber);
    BothSinks(n, n);
}

// The two sinks get different names: failing level 3 of mode M sends LevelFail_M_Level_3 to the
// SDK and LevelFail_M_Level_Number_3 to the engine.
void Constants::MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber) {
    BothSinks("LevelFail_" + GameMode + "_Level_" + std::to_string(LevelNumber),
              "LevelFail_" + GameMode + "_Level_Number_" + std::to_string(LevelNumber));
}

void Constants::ItemPurchaseEventLog(const std::string& ItemName, int ItemPrice) {
    const std::string n = "Item_" + ItemName + "_Price" + std::to_string(ItemPrice);
    BothSinks(n, n);
}

void Constants::DesignEvent(const std::string& str) { sr::EngineAnalytics::CustomEvent(str); }
// Writes to the log only; Constant::LogDesignEvent is the one that reaches the SDK.
void Constants::LogDesignEvent(const std::string& eventName) { sr::Log::Info("event Is:: " + eventName); }

namespace {
struct HeldEvent {
    std::string name;
    std::vector<sr::AnalyticsParam> params;
    bool design = false; // logged as a design event when it leaves
};

// Built on first use, so an event logged during static initialisation still finds a live queue.
std::deque<HeldEvent>& Held() {
    static std::deque<HeldEvent> held;
    return held;
}

size_t& DroppedHeld() {
    static size_t dropped = 0;
    return dropped;
}

void Send(const HeldEvent& e) {
    // Comes before the SDK check, so a design event shows in the log even with no SDK. A held one
    // is logged when it leaves the queue, not when it was raised.
    if (e.design) sr::Log::Info("event Is:: " + e.name);
    sr::AnalyticsSdk* sdk = sr::Sdk::Analytics();
    if (!sdk) return;
    if (e.params.empty()) sdk->LogEvent(e.name);
    else sdk->LogEvent(e.name, e.params);
}

void SendOrHold(HeldEvent e) {
    if (Constant::analyticsReady) {
        Send(e);
        return;
    }
    auto& held = Held();
    // With 1000 events held, the next one pushes out the oldest, so the size stays at 1000 and the
    // newest survive.
    if (held.size() >= Constant::kMaxHeldEvents) {
        // One line for the spell, not one per event: the log stays readable.
        if (DroppedHeld()++ == 0) {
            sr::Log::Warning("analytics not ready: " + std::to_string(Constant::kMaxHeldEvents) +
                             " events held; the oldest are dropped from now on");
        }
        held.pop_front();
    }
    held.push_back(std::move(e));
}
} // namespace

void Constant::LogDesignEvent(std::string eventName) {
    // Renamed before queueing, so a held event already has its final name: "level:1.2" becomes
    // "level_1_2".
    for (char& c : eventName) {
        if (c == ':' || c == '.') c = '_';
    }
    SendOrHold({std::move(eventName), {}, true});
}

void Constant::LogGatedEvent(const std::string& name, std::vector<sr::AnalyticsParam> params) {
    SendOrHold({name, std::move(params), false});
}

void Constant::OpenAnalyticsGate() {
    // Must be set before the drain; an event raised during it then goes straight out, ahead of
    // those still queued.
    analyticsReady = true;
    // Sending cannot add to the queue while the gate is open, so this ends.
    while (!Held().empty()) {
        HeldEvent e = std::move(Held().front());
        Held().pop_front();
        Send(e);
    }
    if (DroppedHeld() > 0) sr::Log::Warning("analytics ready: " + std::to_string(DroppedHeld()) + " held events were dropped");
    // Back to zero, so a later closed spell that overflows warns again.
    DroppedHeld() = 0;
}

void Constant::ResetAnalyticsGate() {
    analyticsReady = false;
    Held().clear();
    DroppedHeld() = 0;
}

size_t Constant::HeldEventCount() { return Held().size(); }

void Logging::Log(const std::string& message) { sr::Log::Info(message); }
