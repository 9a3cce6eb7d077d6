/*
 * Reads the game's settings from a JSON file on first use and keeps them in one static slot. Load
 * starts from an object holding the built-in defaults and replaces a value only when the file has
 * an acceptable one, so Get returns a complete configuration even without a file.
 */
#include "core/GameConfig.hpp"

#include <memory>

#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace {

std::unique_ptr<GameConfig>& Slot() {
    static std::unique_ptr<GameConfig> config;
    return config;
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        // get converts before the assignment happens, so a throw leaves out at its default.
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        sr::Log::Warning(std::string("Config/game.json: '") + key + "' has the wrong kind; the default is kept");
    }
}

// A count of levels or vehicles: a whole number from 1 to `most`; anything else
// keeps the default (the start-up record is sized from these).
void ReadCount(const nlohmann::json& j, const char* key, int most, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The range is tested as a double before the conversion to int, so a huge number cannot wrap
    // into range. 20.0 is refused because JSON stores it as a float.
    if (it->is_number_integer() && it->get<double>() >= 1.0 && it->get<double>() <= double(most)) {
        out = it->get<int>();
        return;
    }
    sr::Log::Warning(std::string("Config/game.json: '") + key + "' must be a whole number from 1 to " +
                     std::to_string(most) + "; " + std::to_string(out) + " is used");
}

std::unique_ptr<GameConfig> Load() {
    auto c = std::make_unique<GameConfig>();
    auto j = sr::Resources::ReadJson("Config/game.json");
    if (!j || !j->is_object()) return c;
    Read(*j, "storeLinkPrefix", c->storeLinkPrefix);
    Read(*j, "packageIdentifier", c->packageIdentifier);
    Read(*j, "privacyPolicyLink", c->privacyPolicyLink);
    Read(*j, "developerPageLink", c->developerPageLink);
    Read(*j, "moreGamesLink", c->moreGamesLink);
    ReadCount(*j, "levelsMode1", GameConfig::kMostLevels, c->levelsMode1);
    ReadCount(*j, "levelsMode2", GameConfig::kMostLevels, c->levelsMode2);
    ReadCount(*j, "levelsMode3", GameConfig::kMostLevels, c->levelsMode3);
    ReadCount(*j, "vehicles", GameConfig::kMostVehicles, c->vehicles);
    if (auto p = j->find("promotions"); p != j->end() && p->is_array()) {
        for (auto& e : *p) {
            // Entries that are not objects are skipped; one without a name, link or icon is still
            // added, with that text empty.
            if (!e.is_object()) continue;
            PromotionLink l;
            Read(e, "name", l.name);
            Read(e, "link", l.link);
            Read(e, "icon", l.icon);
            c->promotions.push_back(l);
        }
    }
    return c;
}

} // namespace

const GameConfig& GameConfig::Get() {
    if (!Slot()) Slot() = Load();
    return *Slot();
}

// References obtained from Get earlier dangle after this call.
void GameConfig::Reload() { Slot().reset(); }
