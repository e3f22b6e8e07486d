#pragma once
// Finds a vehicle's companion file (physics, cameras, sounds, ...) named in a
// content file.
#include <string>

class VehicleScanContext;

// The name gets defaultExtension (".HDV", ...) when it has no ".". With a
// folder (ending in a separator), the name is tried in that folder, then in
// each enclosing folder as long as the folder is at least as long as the
// vehicles folder; without one, in the vehicles folder and then in its
// "common" folder. The name must stay inside the folder it is tried in: an
// absolute name or one with ".." is never found. On success result receives
// the full path (the form a file stream opens) and 0 is returned; -1 for an
// empty name (silently) or when nothing is found ("Could not find %s"). With
// ask, the paths tried are offered to the file transfer's missing-file request.
// A scan passes the files it found (`known`): paths inside its folder are
// then looked up there instead of on the disk.
int FindModFile(const char* name, const char* defaultExtension, const char* folder, std::string& result, bool ask,
                const VehicleScanContext* known = nullptr);
