#pragma once
// The "Max Vehicles" of a track database file.
#include <string>

// The value when it lies within 1..104; 0 when the file has none that fits.
int ReadMaxVehicles(const std::string& path);
