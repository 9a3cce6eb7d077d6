// VehicleTrial: a locked vehicle lent for one drive, from the garage
// ("TryCarGarage"), the level complete screen ("TryCarLC") or the level fail
// screen ("TryCarLF"). Each flag is 1 in the preference store while its trial is
// in force; the lent vehicle and the one selected before it are stored beside
// the flag under keys of their own ("<flag>_Vehicle", "<flag>_Previous"), so a
// run that ends mid-trial still ends the trial properly at the next result
// screen or the next start.
//
// Only a locked vehicle can be lent, so ending a trial never locks a vehicle the
// player owned before it.
#pragma once

#include <array>
#include <string>

class Prefs_Data;

namespace VehicleTrial {

enum class Source { Garage, LevelComplete, LevelFail };
// The order trials are ended in.
constexpr std::array<Source, 3> kSources{Source::Garage, Source::LevelComplete, Source::LevelFail};

const char* FlagKey(Source source);

// The locked vehicles among 1..3 (the ones result screens offer), in order,
// into `out`; how many there are.
int LockedOffers(const Prefs_Data& prefs, std::array<int, 3>& out);
// A random one of them, or -1 when all three are owned.
int PickLockedOffer(const Prefs_Data& prefs);

// Lends `vehicle`: unlocks and selects it and stores the trial. False (and
// nothing changes) when the vehicle is out of range or already owned.
bool Start(Prefs_Data& prefs, Source source, int vehicle);

bool InForce(Source source);
int TriedVehicle(Source source);    // -1 when none in force
int PreviousVehicle(Source source); // -1 when none in force

// Ends every trial in force: locks the lent vehicle again, selects the one
// driven before it and clears the flag. Returns how many ended.
int EndAll(Prefs_Data& prefs);

} // namespace VehicleTrial
