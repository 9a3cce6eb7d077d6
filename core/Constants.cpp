#include "core/Constants.hpp"

#include "core/GameConfig.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdk/EngineAnalytics.hpp"
#include "platform/sdk/Sdk.hpp"

namespace Analytics {
void LogEvent(const std::string& name) {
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

void Constants::MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber) {
    BothSinks("LevelFail_" + GameMode + "_Level_" + std::to_string(LevelNumber),
              "LevelFail_" + GameMode + "_Level_Number_" + std::to_string(LevelNumber));
}

void Constants::ItemPurchaseEventLog(const std::string& ItemName, int ItemPrice) {
    const std::string n = "Item_" + ItemName + "_Price" + std::to_string(ItemPrice);
    BothSinks(n, n);
}

void Constants::DesignEvent(const std::string& str) { sr::EngineAnalytics::CustomEvent(str); }
void Constants::LogDesignEvent(const std::string& eventName) { sr::Log::Info("event Is:: " + eventName); }

void Constant::LogDesignEvent(std::string eventName) {
    for (char& c : eventName) {
        if (c == ':' || c == '.') c = '_';
    }
    if (!analyticsReady) return;
    sr::Log::Info("event Is:: " + eventName);
    Analytics::LogEvent(eventName);
}

void Logging::Log(const std::string& message) { sr::Log::Info(message); }
