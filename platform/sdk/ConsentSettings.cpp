/*
 * Builds the settings of the local consent service from a JSON file, then lets a launch option
 * override the geography. Load starts from the defaults in the struct, replaces them with what
 * FromJsonText makes of the file, and applies the launch option last. Each field is checked by
 * itself, so a bad one costs a warning and keeps its default while the others still count.
 */
#include "platform/sdk/ConsentSettings.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {
namespace {

constexpr const char* kConfigFile = "Config/consent.json";

// Matches the whole text, case included, and writes inEea only on a match. Both callers rely on
// that: after a false return the earlier value still stands.
bool ParseGeography(const std::string& text, bool& inEea) {
    if (text == "eea") inEea = true;
    else if (text == "other") inEea = false;
    else return false;
    return true;
}

} // namespace

ConsentSettings ConsentSettings::FromJsonText(const std::string& text, const std::string& source) {
    ConsentSettings s;
    nlohmann::json root;
    try {
        // The third argument makes a syntax error throw, which the catch below turns into the
        // defaults; comments in the file are allowed.
        root = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        Log::Error(source + " is not valid JSON (" + Resources::JsonError(e) + "); consent uses its defaults");
        return s;
    }
    if (!root.is_object()) {
        Log::Error(source + " must hold a JSON object; consent uses its defaults");
        return s;
    }
    if (root.contains("geography")) {
        const auto& g = root["geography"];
        if (!g.is_string() || !ParseGeography(g.get<std::string>(), s.inEea))
            Log::Warning(source + ": \"geography\" must be \"eea\" or \"other\"; \"eea\" is used");
    }
    if (root.contains("formAvailable")) {
        if (root["formAvailable"].is_boolean()) s.formAvailable = root["formAvailable"].get<bool>();
        else Log::Warning(source + ": \"formAvailable\" must be true or false; true is used");
    }
    if (root.contains("latencySeconds")) {
        const auto& l = root["latencySeconds"];
        // The type test must come first, because get<double>() throws on a string or an object.
        // Both ends count: 0 and 60 are accepted, 60.5 is not.
        if (l.is_number() && l.get<double>() >= 0.0 && l.get<double>() <= 60.0) s.latencySeconds = l.get<double>();
        else Log::Warning(source + ": \"latencySeconds\" must be a number from 0 to 60; 0.2 is used");
    }
    if (root.contains("testDeviceHashedId")) {
        if (root["testDeviceHashedId"].is_string()) s.testDeviceHashedId = root["testDeviceHashedId"].get<std::string>();
        else Log::Warning(source + ": \"testDeviceHashedId\" must be a string; it is ignored");
    }
    return s;
}

void ConsentSettings::ApplyLaunchOptions() {
    if (!LaunchOptions::Has("consent-geo")) return;
    const std::string geo = LaunchOptions::Get("consent-geo");
    if (!ParseGeography(geo, inEea))
        Log::Warning("--consent-geo wants eea or other (\"" + geo + "\" given); the configured geography is used");
}

ConsentSettings ConsentSettings::Load() {
    ConsentSettings s;
    if (auto text = Resources::ReadFile(kConfigFile)) s = FromJsonText(*text, kConfigFile);
    else Log::Warning(std::string("missing ") + kConfigFile + "; consent uses its defaults");
    // Runs even when the file is missing, so the option also overrides the default.
    s.ApplyLaunchOptions();
    return s;
}

} // namespace sr
