#pragma once
// A profile that puts the player alone in the Arvane A9 GT on a private test
// day at Kestrel Ridge, for the end-to-end runs of the player's own car.
#include "quickraceinstallation.h"

inline void WriteA9TestDayProfile(QuickRaceInstallation& installation) {
  WriteWholeFile(installation.ProfilePath(),
                 "[ SCENE ]\n"
                 "Game Description=\"MeridianGT.skm\"\n"
                 "Scene Description=\"KestrelRidge\"\n"
                 "Scene File=\"GameData\\Locations\\KestrelRidge\\KestrelRidge.SCN\"\n"
                 "AI Database File=\"GameData\\Locations\\KestrelRidge\\KestrelRidge.AIW\"\n"
                 "[ DRIVER ]\n"
                 "Vehicle File=\"GAMEDATA\\VEHICLES\\MERIDIAN\\ARVANE\\A9GT.VEH\"\n"
                 "[ Game Options ]\n"
                 "Settings Type=\"1\"\n"
                 "Private Test Day=\"1\"\n");
}
