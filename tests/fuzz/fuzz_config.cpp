// The settings files under resources/Config: the same text as the ad settings,
// the consent settings and the game's own settings. Bad values keep defaults.
#include <cstdlib>

#include "core/GameConfig.hpp"
#include "platform/sdk/AdSettings.hpp"
#include "platform/sdk/ConsentSettings.hpp"
#include "tests/fuzz/FuzzWorld.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);
    (void)sr::AdSettings::FromJsonText(text, "Config/ads.json");
    (void)sr::ConsentSettings::FromJsonText(text, "Config/consent.json");
    fuzz::World::Get().PutFile("Config/game.json", text);
    GameConfig::Reload();
    const GameConfig& c = GameConfig::Get();
    if (c.levelsMode1 < 1 || c.levelsMode1 > GameConfig::kMostLevels || c.vehicles < 1 ||
        c.vehicles > GameConfig::kMostVehicles) {
        std::abort();
    }
    return 0;
}
