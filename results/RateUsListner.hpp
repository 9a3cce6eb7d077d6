// RateUsListner: the rate dialog ("UI/RateUs"), offered in front of the level
// complete screen. A star marks the game as rated whatever follows; 4 or 5
// stars open the store page and move on, 1 to 3 show the feedback panel.
// Closing it, one way or another, opens the level complete screen.
#pragma once

#include <vector>

#include "core/ScreenBase.hpp"
#include "platform/engine/GameObject.hpp"

class RateUsListner : public ScreenBase {
    SR_CLASS(RateUsListner, ScreenBase)
public:
    std::vector<sr::Handle<sr::GameObject>> FillStars;
    sr::Handle<sr::GameObject> feedBackBG;
    int starcheck = 0;

    void RateStar(int starCount);
    void initStar(int totalStar);
    void OnPress_Rate();
    void OnPress_Close();
    void BeckFromFB();
    void Close();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<RateUsListner>& c);
};
