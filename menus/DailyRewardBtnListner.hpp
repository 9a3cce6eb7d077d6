// DailyRewardBtnListner: one day tile of the daily reward strip. It only holds
// what the popup (DailyRewardListner) writes on it: the claimed tick, the
// "due" marker, the status text ("Claimed", "Claim", "Locked") and the coins
// of its day.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/ui/Text.hpp"

class DailyRewardBtnListner : public sr::Component {
    SR_CLASS(DailyRewardBtnListner, sr::Component)
public:
    sr::Handle<sr::GameObject> claimedImg;
    sr::Handle<sr::GameObject> claimNowObj;
    sr::Handle<sr::Text> statusTxt;
    sr::Handle<sr::Text> coinsTxt;

    void Reflect(sr::Reflector& r) override;
};
