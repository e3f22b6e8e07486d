#include "vehicle/engine/companionfile.h"

#include "foundation/files/pathhelpers.h"
#include "profile/content/findmodfile.h"

int FindVehicleCompanionFile(const std::string& name, const char* defaultExtension, const std::string& vehicleFile,
                             std::string& result) {
  std::string folder = vehicleFile;
  PathCutFileName(folder);
  // A vehicle file without a folder (an in-memory copy) leaves the search to
  // the vehicles folder.
  return FindModFile(name.c_str(), defaultExtension, folder.empty() ? nullptr : folder.c_str(), result, false);
}
