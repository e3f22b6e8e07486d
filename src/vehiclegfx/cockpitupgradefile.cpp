#include "vehiclegfx/cockpitupgradefile.h"

#include <cstring>

#include "app/config.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "vehiclegfx/cockpitinfo.h"

namespace {

bool WriteText(TextReader& out, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  return length == 0 || out.Write(text, length) == length;
}

}  // namespace

std::vector<const UpgradeLevel*> ChosenUpgradeLevels(const UpgradeList* upgrades,
                                                     const UpgradeSelection* selection) {
  std::vector<const UpgradeLevel*> levels;
  if (upgrades == nullptr) return levels;
  for (const UpgradeType& type : upgrades->types) {
    const std::int32_t level = selection != nullptr ? selection->GetLevel(type.name.c_str()) : 0;
    if (level >= 0 && static_cast<std::size_t>(level) < type.levels.size()) {
      levels.push_back(&type.levels[static_cast<std::size_t>(level)]);
    }
  }
  return levels;
}

bool AddsCockpitLines(const std::vector<const UpgradeLevel*>& levels) {
  for (const UpgradeLevel* level : levels)
    if (!level->cpit.empty()) return true;
  return false;
}

std::string CockpitTemporaryFilePath() {
  std::string path = config.baseFolder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + CockpitInfo::kTemporaryFileName;
}

bool WriteCockpitWithUpgrades(const char* cockpitFile, const std::vector<const UpgradeLevel*>& levels,
                              const std::string& temporary) {
  TextReader out;
  if (!out.OpenWriteReplacing(temporary, FileStream::kBackEndStandard, VehicleEntry::kPhysicsFileKey, true,
                              false)) {
    return false;
  }
  bool ok = true;
  TextReader in;
  if (cockpitFile != nullptr && in.Open(cockpitFile, VehicleEntry::kPhysicsFileKey, false)) {
    // Pieces of the reader's own line size, so that the assembled file
    // reads line for line as the original does.
    // A zero byte ends a piece's text early: its line still ends there.
    char line[ConfigLine::kSize];
    while (ok && in.ReadLine(line, ConfigLine::kSize) != nullptr) {
      const std::size_t length = std::strlen(line);
      ok = WriteText(out, line) && (length > 0 && line[length - 1] == '\n' ? true : WriteText(out, "\n"));
    }
  }
  for (const UpgradeLevel* level : levels) {
    ok = ok && WriteText(out, "\n");
    for (const std::string& added : level->cpit) ok = ok && WriteText(out, added.c_str()) && WriteText(out, "\n");
  }
  return out.Close() && ok;
}

void RemoveCockpitTemporaryFile(const std::string& temporary) { DeleteFileForced(temporary); }
