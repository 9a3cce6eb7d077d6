/*
 * Writes the stored gold coin balance into a label, both when the component is enabled and on each
 * UpdateTxts call.
 */
#include "core/CoinsText.hpp"

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(CoinsText)

void CoinsText::Describe(sr::ClassBuilder<CoinsText>& c) { c.Op("UpdateTxts", &CoinsText::UpdateTxts); }

void CoinsText::Reflect(sr::Reflector& r) { r("coinsTxt", coinsTxt); }

void CoinsText::OnEnable() {
    ScreenBase::OnEnable();
    UpdateTxts();
}

void CoinsText::UpdateTxts() {
    // With no label bound or no DB yet, the old text stays.
    if (coinsTxt && Toolbox::DB()) coinsTxt->SetText(std::to_string(Toolbox::DB()->Prefs().GoldCoins()));
}
