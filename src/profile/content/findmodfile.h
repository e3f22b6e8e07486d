#pragma once
// Finds a vehicle's companion file (physics, cameras, sounds, ...) named in a
// content file.
#include <string>

class VehicleScanContext;

// The name gets defaultExtension (".HDV", ...) when it has no ".". With a
// folder (ending in a separator), the name is tried there and then in parent
// after parent, stopping once the folder gets shorter than the
// vehicles folder; without one, in the vehicles folder and then in its
// "common" folder. The name must stay inside the folder it is tried in: an
// absolute name or one with ".." is never found. On success result receives
// the full path (the form a file stream opens) and 0 is returned; -1 for an
// empty name (silently) or when nothing is found ("Could not find %s"). With
// ask, every path tried is handed to the file transfer so it can request it.
// A scan passes the files it found (`known`): paths inside its folder are
// then looked up there instead of on the disk.
int FindModFile(const char* name, const char* defaultExtension, const char* folder, std::string& result, bool ask,
                const VehicleScanContext* known = nullptr);
