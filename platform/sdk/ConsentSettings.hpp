// ConsentSettings: resources/Config/consent.json and the command line's
// "consent-geo" option. The game's consent component reads the test device it
// names in its consent request from here (a setting, never a literal in code,
// never written to the log); LocalConsent reads the rest. Not for: ads.
//
// Config/consent.json (every field optional):
//   {
//     "geography": "eea",              where the local service places this device: "eea" or "other"
//     "formAvailable": true,           whether the service has a consent form for the game
//     "latencySeconds": 0.2,           how long an update or a form load takes
//     "testDeviceHashedId": "..."      36 characters, 8-4-4-4-12 hex: the test device of the game's request
//   }
// "--consent-geo eea|other" overrides "geography"; a bad value is reported in
// one log line and the file's value kept.
#pragma once

#include <string>

namespace sr {

struct ConsentSettings {
    bool inEea = true;
    bool formAvailable = true;
    double latencySeconds = 0.2;
    std::string testDeviceHashedId;

    // Config/consent.json with the command line's override.
    static ConsentSettings Load();
    static ConsentSettings FromJsonText(const std::string& json, const std::string& source);
    void ApplyLaunchOptions();
};

} // namespace sr
