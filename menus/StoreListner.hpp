// StoreListner: the store popup ("UI/Store", GameManager::InstantiateUI_Shop):
// the coin total and a coin pack that pays 1000 coins per watched rewarded
// video. Its coin text is rewritten every frame, so it is current also for a
// reward that lands while the store is covered by the ad.
#pragma once

#include "core/ScreenBase.hpp"
#include "platform/ui/Text.hpp"

class StoreListner : public ScreenBase {
    SR_CLASS(StoreListner, ScreenBase)
public:
    sr::Handle<sr::Text> coinsTxt;

    void Start() override;
    void Update() override;
    void UpdateTxts();
    void OnPress_Pack1();
    void OnPress_Close();
    // The coin pack's reward; pays also when the store has closed meanwhile.
    static void Reward_Coins();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<StoreListner>& c);
};
