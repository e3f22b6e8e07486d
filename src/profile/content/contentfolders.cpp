/*
 * Copies the configured folders at each call, so a mod's overrides show up at once.
 */
#include "profile/content/contentfolders.h"

#include "app/config.h"

std::string VehiclesFolder() { return std::string(config.VehiclesDir); }
std::string TracksFolder() { return std::string(config.TracksDir); }
std::string GamesFolder() { return std::string(config.GamesDir); }
