// Ease curves for tweens and UI animations: progress 0..1 in, eased progress
// out (0 at 0 and 1 at 1; OutBack overshoots past 1 on the way). Pure
// functions, no state; the tween runner and the UI animation component call
// them every tick. Not for physics or camera smoothing (those damp, not ease).
#pragma once

#include <string>
#include <string_view>

namespace sr {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    OutBounce,
};

// The eased value of progress t (clamped to 0..1 first).
float EvaluateEase(Ease ease, float t);

// "Linear", "InOutSine", "OutBack" ... as the enum spells them; data files name
// eases this way. Unknown names give false and leave `out` alone.
bool EaseFromName(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

} // namespace sr
