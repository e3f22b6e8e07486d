/*
 * Stores the engine's data and screenshot folders in upper case, after checking that they exist.
 */
#include "foundation/engine/enginefolders.h"

#include "foundation/engine/enginetext.h"
#include "foundation/text/lasterror.h"
#include "platform/paths.h"

EngineFolders engineFolders;

namespace {

int SetCheckedFolder(const char* folder, std::string& store) {
  // Null or empty text clears the setting and counts as success.
  if (folder == nullptr || *folder == '\0') {
    store.clear();
    return 0;
  }
  std::string upper = UpperCaseAscii(folder);
  if (platform::FolderExists(upper)) {
    store = std::move(upper);
    return 0;
  }
  // Only picks the error text; either way the folder stored before stays in force.
  if (platform::FileExists(upper)) {
    SetError(kEngineError, "Path %s is not a directory", folder);
  } else {
    SetError(kEngineError, "Path %s does not exist", folder);
  }
  return -1;
}

}  // namespace

int SetDataDirectory(const char* folder) { return SetCheckedFolder(folder, engineFolders.searchBaseFolder); }

int SetScreenshotDirectory(const char* folder) { return SetCheckedFolder(folder, engineFolders.screenshotFolder); }
