/*
 * Builds the ad settings in layers, each replacing only what it can validate: member initialisers,
 * then per-format defaults, then the JSON file, then command-line options. Load runs the layers in
 * that order, which is what lets an option win over the file. The Read helpers share one contract:
 * an absent key is silent, a bad value is logged, and in both cases the target keeps what the
 * earlier layer put there. A missing or malformed file therefore still yields complete settings,
 * but with empty unit ids, which FindUnit refuses to match.
 */
#include "platform/sdk/AdSettings.hpp"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/engine/Backend.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {
namespace {

// Serves both as the path to read and as the source name that prefixes log lines.
constexpr const char* kConfigFile = "Config/ads.json";

using Json = nlohmann::json;

// %g keeps six significant digits and drops trailing zeros, so limits read naturally in warnings:
// 3600.0 gives "3600" and 0.5 gives "0.5". The longest such text fits well within the buffer.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Reads `key` of `obj` into `out` when it is a number within [lo, hi]; anything
// else there is reported (the value itself is not: it may be an account setting).
void ReadNumber(const Json& obj, const char* key, double lo, double hi, double& out, const std::string& where) {
    if (!obj.contains(key)) return;
    const Json& v = obj[key];
    if (v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi) {
        out = v.get<double>();
        return;
    }
    Log::Warning(where + ": \"" + key + "\" must be a number from " + Num(lo) + " to " +
                 Num(hi) + "; " + Num(out) + " is used");
}

void ReadString(const Json& obj, const char* key, std::string& out, const std::string& where) {
    if (!obj.contains(key)) return;
    if (obj[key].is_string()) out = obj[key].get<std::string>();
    else Log::Warning(where + ": \"" + key + "\" must be a string; it is ignored");
}

// "1.5" or "0.5-2": false when it is neither.
bool ParseRange(const std::string& text, double& lo, double& hi) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double a = std::strtod(s, &end);
    // strtod leaves end at the start when it finds no number, which also covers empty text.
    if (end == s) return false;
    double b = a;
    // strtod stops at a minus that follows a complete number, so "0.5-2" gives a = 0.5 with end on
    // the '-', and the second call reads 2 from just after it. In "1--2" the second number is -2,
    // which the b < a test below refuses.
    if (*end == '-') {
        const char* t = end + 1;
        b = std::strtod(t, &end);
        if (end == t) return false;
    }
    // The whole text must be used up, so "1.5s" fails. The outputs are written only past this
    // point, so a failed parse leaves the caller's range intact.
    if (*end != '\0' || a < 0.0 || b < a) return false;
    lo = a;
    hi = b;
    return true;
}

void ReadRange(const Json& obj, const char* key, double& lo, double& hi, const std::string& where) {
    if (!obj.contains(key)) return;
    const Json& v = obj[key];
    if (v.is_number() && v.get<double>() >= 0.0) {
        // A single number makes a range of zero width: 2 gives lo = hi = 2.
        lo = hi = v.get<double>();
        return;
    }
    // The size test has to come before the indexing, because reading a const array past its end is
    // undefined in nlohmann json. Equal ends are accepted.
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && v[0].get<double>() >= 0.0 &&
        v[1].get<double>() >= v[0].get<double>()) {
        lo = v[0].get<double>();
        hi = v[1].get<double>();
        return;
    }
    Log::Warning(where + ": \"" + key + "\" must be a number of 0 or more or a [min, max] pair; it is ignored");
}

// Fields not set here, such as fill and reward, keep the initialisers of AdFormatSettings.
void DefaultFormats(AdSettings& s) {
    // What a phone sees most of the time: the network almost always fills.
    AdFormatSettings& banner = s.Format(AdFormat::Banner);
    banner.revenueMin = 0.00005;
    banner.revenueMax = 0.0005;
    AdFormatSettings& mrec = s.Format(AdFormat::MRec);
    mrec.revenueMin = 0.0001;
    mrec.revenueMax = 0.001;
    AdFormatSettings& inter = s.Format(AdFormat::Interstitial);
    inter.duration = 5.0;
    inter.closableAfter = 5.0;
    inter.revenueMin = 0.001;
    inter.revenueMax = 0.01;
    AdFormatSettings& rewarded = s.Format(AdFormat::Rewarded);
    rewarded.duration = 15.0;
    rewarded.closableAfter = 0.0;
    rewarded.revenueMin = 0.005;
    rewarded.revenueMax = 0.03;
    AdFormatSettings& appOpen = s.Format(AdFormat::AppOpen);
    appOpen.duration = 5.0;
    appOpen.closableAfter = 0.0;
    appOpen.revenueMin = 0.001;
    appOpen.revenueMax = 0.008;
}

} // namespace

bool AdSettings::FindUnit(const std::string& adUnitId, AdFormat& out) const {
    // Formats without a configured id hold an empty string, so an empty query would otherwise
    // match the first of them.
    if (adUnitId.empty()) return false;
    // The lowest format index wins when two formats share an id; `out` is untouched when nothing
    // matches.
    for (int i = 0; i < kAdFormatCount; ++i) {
        if (formats[size_t(i)].unitId == adUnitId) {
            out = AdFormat(i);
            return true;
        }
    }
    return false;
}

AdSettings AdSettings::FromJsonText(const std::string& text, const std::string& source) {
    AdSettings s;
    // Applied before parsing so that each early return below already hands back usable settings.
    DefaultFormats(s);
    Json root;
    try {
        root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        Log::Error(source + " is not valid JSON (" + Resources::JsonError(e) + "); ads use their defaults and no ad unit fills");
        return s;
    }
    if (!root.is_object()) {
        Log::Error(source + " must hold a JSON object; ads use their defaults and no ad unit fills");
        return s;
    }
    ReadString(root, "sdkKey", s.sdkKey, source);
    ReadString(root, "networkName", s.networkName, source);
    if (root.contains("testDevices")) {
        const Json& list = root["testDevices"];
        if (list.is_array()) {
            for (const Json& id : list) {
                if (id.is_string()) s.testDevices.push_back(id.get<std::string>());
                else Log::Warning(source + ": a \"testDevices\" entry is not a string; it is skipped");
            }
        } else {
            Log::Warning(source + ": \"testDevices\" must be a list of strings; it is ignored");
        }
    }
    ReadNumber(root, "initSeconds", 0.0, 60.0, s.initSeconds, source);
    ReadRange(root, "latency", s.latencyMin, s.latencyMax, source);
    ReadNumber(root, "loadFailureRate", 0.0, 1.0, s.loadFailureRate, source);
    ReadNumber(root, "displayFailureRate", 0.0, 1.0, s.displayFailureRate, source);
    ReadNumber(root, "bannerRefreshSeconds", 1.0, 3600.0, s.bannerRefreshSeconds, source);
    if (root.contains("formats")) {
        const Json& formatsJson = root["formats"];
        if (!formatsJson.is_object()) {
            Log::Warning(source + ": \"formats\" must be an object; it is ignored");
        } else {
            for (auto it = formatsJson.begin(); it != formatsJson.end(); ++it) {
                // Stays -1 when the key matches no known format, which the check below turns into
                // a warning.
                int index = -1;
                for (int i = 0; i < kAdFormatCount; ++i) {
                    if (it.key() == AdFormatKey(AdFormat(i))) index = i;
                }
                const std::string where = source + " formats." + it.key();
                if (index < 0) {
                    Log::Warning(source + ": unknown ad format \"" + it.key() + "\" in \"formats\"; it is ignored");
                    continue;
                }
                if (!it.value().is_object()) {
                    Log::Warning(where + " must be an object; it is ignored");
                    continue;
                }
                const Json& f = it.value();
                // A reference into the result, so values land directly in place and a rejected
                // number is reported with this format's own default.
                AdFormatSettings& out = s.formats[size_t(index)];
                ReadString(f, "unitId", out.unitId, where);
                ReadNumber(f, "fill", 0.0, 1.0, out.fill, where);
                ReadNumber(f, "duration", 0.0, 600.0, out.duration, where);
                ReadNumber(f, "closableAfter", 0.0, 600.0, out.closableAfter, where);
                ReadRange(f, "revenue", out.revenueMin, out.revenueMax, where);
                if (f.contains("reward")) {
                    const Json& r = f["reward"];
                    if (r.is_object()) {
                        ReadString(r, "label", out.reward.label, where + ".reward");
                        // ReadNumber works on doubles, so the amount goes through a local that
                        // starts at the current value and survives an absent or bad key. The
                        // conversion back drops the fraction (2.7 becomes 2), and the 1e9 limit
                        // keeps it within a 32-bit int.
                        double amount = out.reward.amount;
                        ReadNumber(r, "amount", 0.0, 1e9, amount, where + ".reward");
                        out.reward.amount = int(amount);
                    } else {
                        Log::Warning(where + ": \"reward\" must be an object; it is ignored");
                    }
                }
            }
        }
    }
    // Runs once all formats are read and compares each pair once. The later format, i, is the one
    // reported because FindUnit stops at the earlier. Empty ids are skipped, since unconfigured
    // formats all share them.
    for (int i = 0; i < kAdFormatCount; ++i) {
        for (int j = 0; j < i; ++j) {
            if (!s.formats[size_t(i)].unitId.empty() && s.formats[size_t(i)].unitId == s.formats[size_t(j)].unitId)
                Log::Warning(source + ": formats " + AdFormatKey(AdFormat(j)) + " and " + AdFormatKey(AdFormat(i)) +
                             " share one ad unit id; the second one never fills");
        }
    }
    return s;
}

void AdSettings::ApplyLaunchOptions() {
    auto rate = [](const char* name, double& out) {
        if (!LaunchOptions::Has(name)) return;
        // The fallback of -1 lies outside the accepted range, so it can never be stored as a rate.
        const double v = LaunchOptions::GetNumber(name, -1.0);
        if (v >= 0.0 && v <= 1.0) out = v;
        else Log::Warning(std::string("--") + name + " wants a number from 0 to 1; " + Num(out) + " is used");
    };
    if (LaunchOptions::Has("ads-fill")) {
        double fill = -1.0;
        rate("ads-fill", fill);
        // Still -1 unless the option was accepted, in which case each format keeps its own fill.
        // An explicit 0 passes and applies to every format.
        if (fill >= 0.0) {
            for (AdFormatSettings& f : formats) f.fill = fill;
        }
    }
    rate("ads-fail-load", loadFailureRate);
    rate("ads-fail-show", displayFailureRate);
    if (LaunchOptions::Has("ads-latency")) {
        const std::string text = LaunchOptions::Get("ads-latency");
        if (!ParseRange(text, latencyMin, latencyMax))
            Log::Warning("--ads-latency wants SECONDS or MIN-MAX (\"" + text + "\" given); the configured range is used");
    }
    // The JSON reader has no key for speed, so this option is the only thing here that changes it
    // from its initial 1.
    if (LaunchOptions::Has("ads-speed")) {
        const double v = LaunchOptions::GetNumber("ads-speed", -1.0);
        if (v > 0.0) speed = v;
        else Log::Warning("--ads-speed wants a number above 0; 1 is used");
    }
    // Presence alone switches these two flags on; their values are not read.
    if (LaunchOptions::Has("ads-skip-rewarded")) skipRewarded = true;
    if (LaunchOptions::Has("offline")) offline = true;
}

AdSettings AdSettings::Load() {
    AdSettings s;
    if (auto text = Resources::ReadFile(kConfigFile)) {
        s = FromJsonText(*text, kConfigFile);
    } else {
        // FromJsonText normally applies these, so the path without a file has to do it itself.
        DefaultFormats(s);
        Log::Warning(std::string("missing ") + kConfigFile + "; ads use their defaults and no ad unit fills");
    }
    // Comes last and on both paths, so options work even when there is no file.
    s.ApplyLaunchOptions();
    return s;
}

} // namespace sr
