#pragma once
// Finds a file that a vehicle's files name (engine, gear, damage files) in the
// folder of the vehicle file, the name completed with defaultExtension when it
// has none. Names that would leave the folder are never found.
#include <string>

// 0 and the full path in result when found; -1 otherwise ("Could not find %s"
// is traced for a name that is not empty).
int FindVehicleCompanionFile(const std::string& name, const char* defaultExtension, const std::string& vehicleFile,
                             std::string& result);
