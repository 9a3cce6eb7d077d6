// CoinsText: a label showing the coin balance. It registers as a shown screen,
// so every coin change ("UpdateTxts") redraws it.
#pragma once

#include "core/ScreenBase.hpp"
#include "platform/ui/Text.hpp"

class CoinsText : public ScreenBase {
    SR_CLASS(CoinsText, ScreenBase)
public:
    sr::Handle<sr::Text> coinsTxt;

    void OnEnable() override;
    void UpdateTxts();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<CoinsText>& c);
};
