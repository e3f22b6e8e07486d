/*
 * Decides where a vehicle's learned-line file is saved and which copy is read. Both functions
 * build on LearnedLineFileName, so saving and looking up agree on the name; the look-up tries the
 * saved copy first and then searches the content.
 */
#include "ai/learning/learnedlinepaths.h"

#include "ai/driver/driverfield.h"
#include "ai/learning/learnedlinefile.h"
#include "foundation/files/filenames.h"
#include "platform/paths.h"
#include "profile/content/findmodfile.h"

std::optional<std::string> LearnedLineSavePath(const DriverField& field, std::string_view vehicleFile) {
  if (field.learnedLineFolder.empty()) return std::nullopt;
  const std::optional<std::string> name = LearnedLineFileName(vehicleFile, field.sceneName);
  if (!name) return std::nullopt;
  return JoinFileNameInside(field.learnedLineFolder, *name);
}

std::string FindLearnedLine(const DriverField& field, std::string_view vehicleFile) {
  const std::optional<std::string> saved = LearnedLineSavePath(field, vehicleFile);
  if (saved && platform::FileExists(*saved)) return *saved;
  const std::optional<std::string> name = LearnedLineFileName(vehicleFile, field.sceneName);
  if (!name) return {};
  // The relative name is split again because the content search takes folder and file apart.
  const std::size_t cut = name->find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? std::string{} : name->substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? *name : name->substr(cut + 1);
  std::string found;
  // A result of 0 counts as found; without a vehicle folder no search is made.
  if (folder.empty() || FindModFile(file.c_str(), ".ini", folder.c_str(), found, false) != 0) return {};
  return found;
}
