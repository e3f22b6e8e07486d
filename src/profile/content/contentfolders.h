#pragma once
// The configuration's content folders as the content lists use them: the
// configured text, which ends in a separator when it is not empty.
#include <string>

std::string VehiclesFolder();
std::string TracksFolder();
std::string GamesFolder();
