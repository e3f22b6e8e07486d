#pragma once
// The driver files (".rcd"): each names a driver of the mod and holds the
// driver's abilities. They are read into the global data tree, one top-level
// entry per driver, named after the driver.

// What a driver file says of the driver's racing, as read (no random terms,
// no player-setting scaling): "Speed" as a fraction (percent x 0.01, 1.0
// when absent), "Crash" in percent (0 when absent) and "CompletedLaps" in
// percent (90 when absent).
struct DriverAbilities {
  float speed = 1.0f;
  float crash = 0.0f;
  float completedLaps = 90.0f;
};

// The abilities of the named driver; the defaults for an empty name or a
// driver without an entry.
DriverAbilities ReadDriverAbilities(const char* driverName);

// The driver's qualifying ability, the ordering key of the opponents: 1.0 for
// an empty name, a driver without an entry or an entry without
// "QualifyingAbility"; otherwise that value plus a random term of -0.2..0.2
// from the program's random table.
float DriverRating(const char* driverName);
