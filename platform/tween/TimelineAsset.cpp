/*
 * Loads timelines from data and works out how long their clips and the whole sequence last.
 * Reading a track turns its type names into enums, reports bad entries and sorts clips and signals
 * by time. The length calculation here and the director's choice of the current clip both depend
 * on that order, so tracks built or changed in code must be sorted as well.
 */
#include "platform/tween/TimelineAsset.hpp"

#include <algorithm>

#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(TimelineAsset)

void TimelineClip::Reflect(Reflector& r) {
    r("start", start);
    r("duration", duration);
    r("clip", clip);
    r("clipIn", clipIn);
    r("speed", speed);
    r.ReportUnknownFields({"//"});
    // Duration and the director's event timing divide by speed, so zero must not get through.
    if (speed <= 0.f) {
        r.Context().Error(r.Where(), "'speed' must be above 0; 1 is used");
        speed = 1.f;
    }
}

float TimelineClip::Duration() const {
    if (duration > 0.f) return duration;
    if (!clip) return 0.f;
    // A 5 second clip with clipIn 1 and speed 2 takes 2 seconds. A clipIn past the clip's end
    // gives 0, not a negative length.
    return std::max(0.f, clip->duration() - clipIn) / speed;
}

void TimelineTrack::Reflect(Reflector& r) {
    // Preset to the defaults, so an absent field passes the checks below without an error.
    std::string typeName = "Animation";
    std::string post = "LeaveAsIs";
    r("name", name);
    r("type", typeName);
    r("binding", binding);
    r("clips", clips);
    r("signals", signals);
    r("postPlayback", post);
    r.ReportUnknownFields({"//"});

    if (typeName == "Animation") type = TimelineTrackType::Animation;
    else if (typeName == "Activation") type = TimelineTrackType::Activation;
    else if (typeName == "Signal") type = TimelineTrackType::Signal;
    else r.Context().Error(r.Where(), "track '" + name + "': unknown type '" + typeName +
                                          "' (Animation, Activation or Signal); read as Animation");

    if (post == "LeaveAsIs") postPlayback = PostPlayback::LeaveAsIs;
    else if (post == "Active") postPlayback = PostPlayback::Active;
    else if (post == "Inactive") postPlayback = PostPlayback::Inactive;
    else if (post == "Revert") postPlayback = PostPlayback::Revert;
    else r.Context().Error(r.Where(), "track '" + name + "': unknown postPlayback '" + post + "'");

    // Faulty entries are reported but stay in the list.
    for (const TimelineClip& c : clips) {
        if (type == TimelineTrackType::Animation && !c.clip)
            r.Context().Error(r.Where(), "track '" + name + "': an animation clip entry without \"clip\"");
        if (type == TimelineTrackType::Activation && c.duration <= 0.f)
            r.Context().Error(r.Where(), "track '" + name + "': an activation clip needs a \"duration\" above 0");
    }
    // Stable, so clips with equal starts keep their file order and the later entry is the one the
    // director shows.
    std::stable_sort(clips.begin(), clips.end(), [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    std::stable_sort(signals.begin(), signals.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void TimelineAsset::Reflect(Reflector& r) {
    r("duration", duration);
    r("tracks", tracks);
}

float TimelineAsset::Duration() const {
    if (duration > 0.f) return duration;
    float end = 0.f;
    for (const TimelineTrack& t : tracks) {
        for (const TimelineClip& c : t.clips) end = std::max(end, c.end());
        // The last signal is the latest one because the list is sorted.
        if (!t.signals.empty()) end = std::max(end, t.signals.back().time);
    }
    return end;
}

} // namespace sr
