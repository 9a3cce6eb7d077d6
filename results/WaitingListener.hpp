// The waiting notice shown around rewarded videos ("UI/Waiting"): a text under
// a heading, no buttons; it removes itself 2 seconds after it starts.
// The 2 s run on the real clock, not on game time: the notice also opens over
// screens that stop the game (the vehicle panel runs at time scale 0), and a
// notice that waited for game time there would never close and its shade
// would keep every button under it out of reach.
#pragma once

#include <string>

#include "platform/ui/Text.hpp"
#include "core/ScreenBase.hpp"

class WaitingListener : public ScreenBase {
    SR_CLASS(WaitingListener, ScreenBase)
public:
    static constexpr float kShowSeconds = 2.f; // real seconds

    sr::Handle<sr::Text> messageTxt;
    sr::Handle<sr::Text> HeaderTxt;

    void UpdateTxt(const std::string& _str, const std::string& _heading);
    void Start() override;
    void Revome();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<WaitingListener>& c);

private:
    sr::Routine CR_Remove();
};
