#pragma once
// Filling the vehicle slots of a session: the safety car, the player's and
// the opponents' vehicles, and the starting order of sessions outside a
// season. The dynamics manager calls them when it loads a session (in this
// order, the last two only when nothing else filled the slots); they act on
// the slots registered with SessionSlots.
#include <cstdint>

class Career;
class PlayerFile;

// The extra slots after the 104 regular ones: the first takes the vehicle
// named by the mod's "SafetyCar" (else "safetycar.veh"; else the first listed
// vehicle), the others the vehicle of the season race's first qualifier;
// controlled by the replay while one plays, by the host on a network client,
// otherwise by the computer; slot ids 104 on.
void SetupSafetyCarSlot();

// Gives the active slots their vehicles: opponents chosen by the generator
// for the filter (starting at slot 1 if a local player drives, else at 0; the
// slots keep what they had when fewer could be chosen) and, in slot 0, the
// profile's "Vehicle File", driven by the local player with the career's
// upgrades when the career owns that vehicle. A private test day keeps only
// the player. The career may be null (no career: no upgrades).
void AssignOpponentsToSlots(PlayerFile& playerFile, const Career* career, const char* filter);

// The start positions and places of the active slots in game modes 1-5: the
// season race's stored qualifying order when "Starting Pos" is at its
// largest, else the player at "Starting Pos" (0: at random) and the others in
// slot order around it.
void SetupStartingGrid(const PlayerFile& playerFile);

// The vehicle-list index of the vehicle whose first driver is qualifier n
// (1..104) in the current season race's "Qualifying" list; 0 if the list,
// that qualifier or its vehicle is missing.
std::int32_t QualifierVehicleIndex(std::int32_t n);
