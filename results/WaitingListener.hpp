// The waiting notice shown around rewarded videos ("UI/Waiting"): a text under
// a heading, no buttons; it removes itself 2 seconds after it starts (real
// time, so it goes also while the game is stopped).
#pragma once

#include <string>

#include "platform/ui/Text.hpp"
#include "core/ScreenBase.hpp"

class WaitingListener : public ScreenBase {
    SR_CLASS(WaitingListener, ScreenBase)
public:
    sr::Handle<sr::Text> messageTxt;
    sr::Handle<sr::Text> HeaderTxt;

    void UpdateTxt(const std::string& _str, const std::string& _heading);
    void Start() override;
    void Revome();
    sr::Routine CR_Remove();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<WaitingListener>& c);
};
