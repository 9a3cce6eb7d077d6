/*
 * Lends a locked vehicle by marking it owned and selected in the player's record, and takes it
 * back later. Start writes the loan to both the preference store and the record; the queries read
 * it from the store alone, so no trial state is held in memory here. EndAll goes through the
 * sources and reverts each loan still flagged.
 */
#include "core/VehicleTrial.hpp"

#include <vector>

#include "core/Prefs_Data.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Random.hpp"

using sr::PlayerPrefs;

namespace VehicleTrial {
namespace {

std::string VehicleKey(Source s) { return std::string(FlagKey(s)) + "_Vehicle"; }
std::string PreviousKey(Source s) { return std::string(FlagKey(s)) + "_Previous"; }

} // namespace

const char* FlagKey(Source source) {
    switch (source) {
    case Source::Garage: return "TryCarGarage";
    case Source::LevelComplete: return "TryCarLC";
    case Source::LevelFail: return "TryCarLF";
    }
    return "TryCarGarage";
}

// Vehicle 0 is never offered, and a short ownership list ends the scan early. With 1 and 3 locked,
// `out` begins 1, 3 and the result is 2; entries past the count are left untouched.
int LockedOffers(const Prefs_Data& prefs, std::array<int, 3>& out) {
    int count = 0;
    const auto& owned = prefs.VehiclesUnlocked();
    for (int i = 1; i <= 3 && i < int(owned.size()); ++i) {
        if (!owned[size_t(i)]) out[size_t(count++)] = i;
    }
    return count;
}

int PickLockedOffer(const Prefs_Data& prefs) {
    std::array<int, 3> locked{};
    const int count = LockedOffers(prefs, locked);
    if (count == 0) return -1;
    return locked[size_t(sr::Random::Range(0, count))];
}

bool Start(Prefs_Data& prefs, Source source, int vehicle) {
    std::vector<bool> owned = prefs.VehiclesUnlocked();
    if (vehicle < 0 || vehicle >= int(owned.size()) || owned[size_t(vehicle)]) {
        sr::Log::Warning(std::string("vehicle trial ") + FlagKey(source) + ": vehicle " + std::to_string(vehicle) +
                         " is not a locked vehicle, nothing lent");
        return false;
    }
    PlayerPrefs::SetInt(VehicleKey(source), vehicle);
    // Must be read before the selection changes below, or ending the trial would select the lent
    // vehicle again.
    PlayerPrefs::SetInt(PreviousKey(source), prefs.LastSelectedVehicle());
    PlayerPrefs::SetInt(FlagKey(source), 1);
    owned[size_t(vehicle)] = true;
    prefs.VehiclesUnlocked(owned);
    prefs.LastSelectedVehicle(vehicle);
    return true;
}

bool InForce(Source source) { return PlayerPrefs::GetInt(FlagKey(source), 0) == 1; }

int TriedVehicle(Source source) { return InForce(source) ? PlayerPrefs::GetInt(VehicleKey(source), -1) : -1; }

int PreviousVehicle(Source source) { return InForce(source) ? PlayerPrefs::GetInt(PreviousKey(source), -1) : -1; }

int EndAll(Prefs_Data& prefs) {
    int ended = 0;
    for (Source s : kSources) {
        if (!InForce(s)) continue;
        // Both values are read while the flag is still 1: the two queries answer -1 once it is
        // cleared, and the lent vehicle would then stay unlocked.
        const int tried = TriedVehicle(s);
        const int previous = PreviousVehicle(s);
        PlayerPrefs::SetInt(FlagKey(s), 0);
        PlayerPrefs::DeleteKey(VehicleKey(s));
        PlayerPrefs::DeleteKey(PreviousKey(s));
        ++ended;
        // Read afresh in each pass, so writing the list back keeps the locks restored by earlier
        // passes.
        std::vector<bool> owned = prefs.VehiclesUnlocked();
        const int count = int(owned.size());
        if (tried < 0 || tried >= count || previous < 0 || previous >= count) {
            // A trial stored without its vehicles (or with damaged ones): nothing
            // is known to be lent, so nothing is taken back.
            sr::Log::Warning(std::string("vehicle trial ") + FlagKey(s) +
                             " was in force without a valid lent vehicle; flag cleared, vehicles left as they are");
            // This trial still counts in the result, since `ended` was raised before the check.
            continue;
        }
        owned[size_t(tried)] = false;
        prefs.VehiclesUnlocked(owned);
        prefs.LastSelectedVehicle(previous);
    }
    return ended;
}

} // namespace VehicleTrial
