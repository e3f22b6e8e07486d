/*
 * Turns a companion file's name into a full path by trying one folder after another and taking the
 * first hit. Paths that miss are collected on the way and offered to the file transfer only after
 * the whole search has failed.
 */
#include "profile/content/findmodfile.h"

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/base/link.h"
#include "foundation/files/filenames.h"
#include "platform/paths.h"
#include "profile/content/contentfolders.h"
#include "profile/content/contentservices.h"
#include "profile/content/vehiclescancontext.h"
#include "profile/session/setuptrace.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder's parent, with its separator: "A\B\C\" gives "A\B\".
std::string ParentFolder(std::string_view folder) {
  while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
  while (!folder.empty() && !IsSeparator(folder.back())) folder.remove_suffix(1);
  // A folder without a parent, such as "A\", gives an empty text.
  return std::string(folder);
}

}  // namespace

int FindModFile(const char* name, const char* defaultExtension, const char* folder, std::string& result, bool ask,
                const VehicleScanContext* known) {
  if (name == nullptr || *name == '\0') return -1;
  std::string fullName = name;
  // A dot anywhere counts, even in a folder part: "v1.2\body" gets no extension.
  if (fullName.find('.') == std::string::npos && defaultExtension != nullptr) fullName += defaultExtension;

  std::vector<std::string> tried;
  auto tryIn = [&](const std::string& base, std::string_view relative) {
    const std::optional<std::string> path = JoinFileNameInside(base, relative);
    // A rejected name is not added to tried, so it is never requested either.
    if (!path) return false;
    const bool exists = known != nullptr && known->Covers(*path) ? known->HasFile(*path) : platform::FileExists(*path);
    if (exists) {
      result = *path;
      return true;
    }
    tried.push_back(*path);
    return false;
  };

  const std::string vehicles = VehiclesFolder();
  bool found = false;
  if (folder != nullptr) {
    std::string at = folder;
    for (;;) {
      if (tryIn(at, fullName)) {
        found = true;
        break;
      }
      at = ParentFolder(at);
      // Only lengths are compared. With "V\" as vehicles folder, "V\A\" is tried, then "V\", and
      // the empty parent ends the loop. The second test stops the climb even if the vehicles
      // folder is empty, since the parent of an empty text stays empty.
      if (at.size() < vehicles.size() || at.size() <= 1) break;
    }
  } else {
    found = tryIn(vehicles, fullName) || tryIn(vehicles, "common\\" + fullName);
  }
  if (found) return 0;

  if (ask) {
    // The answer is ignored: this call still returns -1.
    for (const std::string& path : tried) Linked<ContentServices>().RequestMissingFile(path.c_str(), ask);
  }
  SETUP_TRACE("Could not find %s", fullName.c_str());
  return -1;
}
