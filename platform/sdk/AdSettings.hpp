// AdSettings: the ad account and the local ad network's behaviour, read from
// resources/Config/ads.json and the command line. The game's ad manager reads
// its SDK key, ad unit ids and test devices from here (they are settings,
// never literals in code, and never written to the log); LocalAdNetwork reads
// the rest. Not for: consent settings (ConsentSettings.hpp).
//
// Config/ads.json (every field optional; defaults below):
//   {
//     "sdkKey": "...",                       the account's SDK key
//     "testDevices": ["8-4-4-4-12 id", ...], advertising ids of test devices
//     "networkName": "LocalNet",             reported in AdInfo and revenue
//     "initSeconds": 0.3,                    initialisation time
//     "latency": [0.5, 2.0],                 load time range in seconds (or one number)
//     "loadFailureRate": 0.0,                chance 0-1 that a load fails on its way
//     "displayFailureRate": 0.0,             chance 0-1 that a show fails
//     "bannerRefreshSeconds": 30,            banners and medium rectangles reload this often
//     "formats": {                           "banner", "mrec", "interstitial", "rewarded", "appOpen"
//       "rewarded": {
//         "unitId": "...",                   the ad unit id of this format
//         "fill": 1.0,                       chance 0-1 that a load finds an ad
//         "duration": 15,                    full-screen: seconds the ad runs (rewarded: until it pays)
//         "closableAfter": 0,                full-screen: seconds before the player may close it
//         "revenue": [0.001, 0.02],          US dollars per impression, range
//         "reward": {"label": "coins", "amount": 1}   rewarded only
//       }, ...
//     }
//   }
// Command-line overrides (sr::LaunchOptions): "ads-fill" 0-1 (every format),
// "ads-latency" SECONDS or MIN-MAX, "ads-fail-load" 0-1, "ads-fail-show" 0-1,
// "ads-speed" (how much faster full-screen ads run; > 0), "ads-skip-rewarded"
// (headless rewarded ads close before they pay), "offline" (no network). A bad
// value is reported in one log line and the file's value kept.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/sdk/AdNetwork.hpp"

namespace sr {

struct AdFormatSettings {
    std::string unitId;
    double fill = 1.0;
    double duration = 5.0;
    double closableAfter = 0.0;
    double revenueMin = 0.0001;
    double revenueMax = 0.001;
    AdReward reward{"reward", 1};
};

struct AdSettings {
    std::string sdkKey;
    std::vector<std::string> testDevices;
    std::string networkName = "LocalNet";
    double initSeconds = 0.3;
    double latencyMin = 0.5;
    double latencyMax = 2.0;
    double loadFailureRate = 0.0;
    double displayFailureRate = 0.0;
    double bannerRefreshSeconds = 30.0;
    double speed = 1.0;
    bool skipRewarded = false;
    bool offline = false;
    std::array<AdFormatSettings, kAdFormatCount> formats{};

    AdFormatSettings& Format(AdFormat f) { return formats[size_t(f)]; }
    const AdFormatSettings& Format(AdFormat f) const { return formats[size_t(f)]; }
    const std::string& UnitId(AdFormat f) const { return Format(f).unitId; }
    // The format whose unit id this is; false when no format has it.
    bool FindUnit(const std::string& adUnitId, AdFormat& out) const;

    // Config/ads.json with the command line's overrides: what the game uses.
    static AdSettings Load();
    // The defaults with `json` (the file's text) applied; `source` names it in log lines.
    static AdSettings FromJsonText(const std::string& json, const std::string& source);
    void ApplyLaunchOptions();
};

} // namespace sr
