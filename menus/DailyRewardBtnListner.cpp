/*
 * Binds the tile's four handles to their field names and holds no logic itself.
 */
#include "menus/DailyRewardBtnListner.hpp"

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(DailyRewardBtnListner)

void DailyRewardBtnListner::Reflect(sr::Reflector& r) {
    r("claimedImg", claimedImg);
    r("claimNowObj", claimNowObj);
    r("statusTxt", statusTxt);
    r("coinsTxt", coinsTxt);
}
