/*
 * Builds the promotion lists from the game settings, keeping only entries with a web link.
 */
#include "services/AdIconHandler.hpp"

#include "core/GameConfig.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

SR_DEFINE_CLASS(AdIconHandler)

bool AdIconHandler::IsWebLink(const std::string& link) {
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

void AdIconHandler::Awake() { LoadPromotions(); }

void AdIconHandler::LoadPromotions() {
    GameLinks.clear();
    GameIcon.clear();
    iconsData.clear();
    for (const PromotionLink& p : GameConfig::Get().promotions) {
        // Skipping before anything is added keeps the three lists in step: index i means the same
        // game in each.
        if (!IsWebLink(p.link)) {
            sr::Log::Warning("promotion \"" + p.name + "\" left out: its link is not an http or https address");
            continue;
        }
        GameLinks.push_back(p.link);
        // An entry without an icon still gets a null slot, which keeps the indexes aligned.
        GameIcon.push_back(p.icon.empty() ? nullptr : sr::Resources::Load<sr::Texture>(p.icon));
        AdIconsData record(p.icon + ".png");
        record.tex = GameIcon.back();
        iconsData.push_back(std::move(record));
    }
}
