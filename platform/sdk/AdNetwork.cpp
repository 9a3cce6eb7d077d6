/*
 * Turns an ad format into string literals, which callers never free, and tells full-screen formats
 * from banner views.
 */
#include "platform/sdk/AdNetwork.hpp"

namespace sr {

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::MRec: return "MREC";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
    }
    // Reached only by a value outside the enumerators, such as AdFormat(7).
    return "UNKNOWN";
}

const char* AdFormatKey(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appOpen";
    }
    return "unknown";
}

// A format added to the enum counts as not full-screen until it is listed here.
bool IsFullscreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

} // namespace sr
