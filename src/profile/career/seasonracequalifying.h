#pragma once
// The qualifying the current season race keeps in the mod data: its
// "Qualifying" node lists drivers (at most 104, in place order), each
// holding the driver's qualifying time as text.

// The driver's place 1..104 there (name compared without regard to case);
// 104 when the name is empty or there is no season race, no list or no
// such driver.
int SeasonRaceQualifyingPlace(const char* driverName);
// The driver's time there when it is positive; -1 otherwise.
float SeasonRaceQualifyingTime(const char* driverName);
