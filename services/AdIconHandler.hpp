// AdIconHandler: the cross-promotion list every promotion icon rotates through,
// on the persistent start-up object (Toolbox::AdIconHandler()). GameLinks[i]
// is the store page of a promoted game and GameIcon[i] its icon, filled once
// when the object wakes from the "promotions" of resources/Config/game.json
// (nothing is fetched at run time). An entry whose link is not an http or
// https address is left out with one log line, so no icon ever offers a link
// that would not open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/render/Texture.hpp"
#include "services/AdIconsData.hpp"

class AdIconHandler : public sr::Component {
    SR_CLASS(AdIconHandler, sr::Component)
public:
    std::vector<std::string> GameLinks;
    std::vector<std::shared_ptr<sr::Texture>> GameIcon;
    std::vector<AdIconsData> iconsData; // one record per entry, the icon's file name with it

    void Awake() override;
    // Refills the lists from the game's settings (also for tests that change them).
    void LoadPromotions();
    // Whether a promotion link may be offered: an http or https address.
    static bool IsWebLink(const std::string& link);
};
