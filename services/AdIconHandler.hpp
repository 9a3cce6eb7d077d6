// AdIconHandler: holds the cross-promotion entries (name, store link, icon) that
// promotion icons rotate through. Lives on the persistent start-up object.
#pragma once

#include <vector>

#include "core/GameConfig.hpp"
#include "platform/engine/Component.hpp"

class AdIconHandler : public sr::Component {
    SR_CLASS(AdIconHandler, sr::Component)
public:
    const std::vector<PromotionLink>& Promotions() const { return GameConfig::Get().promotions; }
};
