// GameConfig: the settings the game reads from resources/Config/game.json: the
// store's app-details link prefix, the package identifier, the privacy-policy
// and developer pages, the cross-promotion links, and the start-up record
// (levels per mode, vehicles). Read once; a missing or broken file logs one line
// and the built-in defaults hold, one value at a time.
#pragma once

#include <string>
#include <vector>

struct PromotionLink {
    std::string name;
    std::string link;
    std::string icon;
};

struct GameConfig {
    std::string storeLinkPrefix = "https://play.example.com/store/apps/details?id=";
    std::string packageIdentifier = "com.skyramps.game";
    std::string privacyPolicyLink = "https://skyramps.example.com/privacy";
    std::string developerPageLink = "https://play.example.com/store/apps/dev?id=skyramps";
    std::string moreGamesLink = "https://play.example.com/store/apps/dev?id=skyramps";
    std::vector<PromotionLink> promotions;
    int levelsMode1 = 20;
    int levelsMode2 = 20;
    int levelsMode3 = 11;
    int vehicles = 5;
    static constexpr int kMostLevels = 1000;  // per mode
    static constexpr int kMostVehicles = 100;

    static const GameConfig& Get();
    static void Reload(); // tests that change the resource root
};
