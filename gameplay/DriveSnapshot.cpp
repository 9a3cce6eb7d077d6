/*
 * Turns a drive in progress into one JSON text and back, and keeps that text under a single
 * preference key. ToJson and FromJson have to agree on the key names and on the order of numbers
 * inside the arrays. LoadFresh is the guarded way in: what FromJson cannot read, or what fails the
 * checks of age and level, is deleted, so it is not met again at the next start.
 */
#include "gameplay/DriveSnapshot.hpp"

#include <nlohmann/json.hpp>

#include "gameplay/LevelsManager.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"

using nlohmann::json;

namespace {
json Vec(const sr::Vec3& v) { return json::array({v.x, v.y, v.z}); }
sr::Vec3 Vec(const json& j) { return sr::Vec3(j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()); }
} // namespace

std::string DriveSnapshot::ToJson() const {
    json j;
    j["savedAt"] = savedAt.ToString();
    j["mode"] = mode;
    j["level"] = level;
    j["vehicle"] = vehicle;
    j["trials"] = json::array();
    // Each trial becomes an array of two numbers, so (1, 4) is stored as [1,4]; FromJson reads
    // them back by position.
    for (const auto& [source, lent] : trials) j["trials"].push_back({source, lent});
    j["clock"] = clock;
    j["driveSeconds"] = driveSeconds;
    j["lives"] = lives;
    j["checkpoint"] = checkpoint;
    j["coinsGone"] = coinsGone;
    j["coinsPicked"] = coinsPicked;
    j["position"] = Vec(position);
    // The real part w goes first, the order in which FromJson hands the four numbers to the Quat
    // constructor.
    j["rotation"] = json::array({rotation.w, rotation.x, rotation.y, rotation.z});
    j["velocity"] = Vec(velocity);
    j["angularVelocity"] = Vec(angularVelocity);
    j["cameraMode"] = cameraMode;
    return j.dump();
}

// at() throws when a key or an array element is missing, and so does parse() on broken text. The
// catch turns either into an empty result, so a half-filled snapshot never leaves here. A field
// added to ToJson and read the same way makes texts stored before it unreadable.
std::optional<DriveSnapshot> DriveSnapshot::FromJson(const std::string& text) {
    try {
        const json j = json::parse(text);
        DriveSnapshot s;
        if (!sr::LocalDateTime::Parse(j.at("savedAt").get<std::string>(), s.savedAt)) return std::nullopt;
        s.mode = j.at("mode").get<int>();
        s.level = j.at("level").get<int>();
        s.vehicle = j.at("vehicle").get<int>();
        for (const json& t : j.at("trials")) s.trials.emplace_back(t.at(0).get<int>(), t.at(1).get<int>());
        s.clock = j.at("clock").get<int>();
        s.driveSeconds = j.at("driveSeconds").get<float>();
        s.lives = j.at("lives").get<int>();
        s.checkpoint = j.at("checkpoint").get<int>();
        s.coinsGone = j.at("coinsGone").get<std::vector<int>>();
        s.coinsPicked = j.at("coinsPicked").get<int>();
        s.position = Vec(j.at("position"));
        const json& q = j.at("rotation");
        s.rotation = sr::Quat(q.at(0).get<float>(), q.at(1).get<float>(), q.at(2).get<float>(), q.at(3).get<float>());
        s.velocity = Vec(j.at("velocity"));
        s.angularVelocity = Vec(j.at("angularVelocity"));
        s.cameraMode = j.at("cameraMode").get<int>();
        return s;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void DriveSnapshot::Store() const { sr::PlayerPrefs::SetString(kKey, ToJson()); }

bool DriveSnapshot::Stored() { return sr::PlayerPrefs::HasKey(kKey); }

void DriveSnapshot::Delete() {
    if (Stored()) sr::PlayerPrefs::DeleteKey(kKey);
}

std::optional<DriveSnapshot> DriveSnapshot::LoadFresh() {
    if (!Stored()) return std::nullopt;
    auto drop = [](const std::string& why) -> std::optional<DriveSnapshot> {
        sr::Log::Info("Continue drive: the stored drive " + why + "; deleted");
        Delete();
        return std::nullopt;
    };
    std::optional<DriveSnapshot> s = FromJson(sr::PlayerPrefs::GetString(kKey));
    if (!s) return drop("cannot be read");
    const int64_t age = sr::Application::Now().ToEpochSeconds() - s->savedAt.ToEpochSeconds();
    // The lower bound is for a clock set back since the drive was stored, which makes the age
    // negative. With kKeepSeconds at 86400, an age of exactly 86400 still counts and 86401 does
    // not.
    if (age > kKeepSeconds || age < -kKeepSeconds) return drop("is from " + s->savedAt.ToString());
    // The mode is checked before it picks a level folder. Levels count from 0, so with 20 of them
    // 19 is the last accepted.
    if (s->mode < 0 || s->mode > 2 || s->level < 0 ||
        size_t(s->level) >= LevelsManager::LoadLevels(LevelsManager::LevelFolder(s->mode)).size()) {
        return drop("is of a level that does not exist");
    }
    return s;
}
