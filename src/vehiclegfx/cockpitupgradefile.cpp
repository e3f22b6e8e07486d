#include "vehiclegfx/cockpitupgradefile.h"

#include <cstdio>
#include <cstring>

#include "app/config.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "platform/atomicfile.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "vehiclegfx/cockpitinfo.h"

namespace {

// A new file of that name for writing, never an older file or one reached
// through a link: whatever sat at the name (a stale link, say) is removed
// first, not what it points to. Null when it cannot be made.
std::FILE* CreateNewFile(const std::string& path) {
  if (std::FILE* file = platform::CreateTemporaryStream(path)) return file;
  return platform::RemoveFile(path) ? platform::CreateTemporaryStream(path) : nullptr;
}

bool WriteText(std::FILE* file, const char* text, std::size_t length) {
  return std::fwrite(text, 1, length, file) == length;
}

// Copies every line of the file, each ending in a line feed; nothing when it
// cannot be opened. Lines are taken in pieces of the reader's own line size,
// so that the copy reads line for line as the original does; a zero byte
// ends a piece's text early, and its line still ends there.
bool CopyLines(const char* path, std::FILE* file) {
  TextReader in;
  if (path == nullptr || !in.Open(path, VehicleEntry::kPhysicsFileKey, false)) return true;
  char line[ConfigLine::kSize];
  bool ok = true;
  while (ok && in.ReadLine(line, ConfigLine::kSize) != nullptr) {
    const std::size_t length = std::strlen(line);
    ok = WriteText(file, line, length) && (length > 0 && line[length - 1] == '\n' ? true : WriteText(file, "\n", 1));
  }
  return ok;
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
  std::FILE* file = CreateNewFile(temporary);
  if (file == nullptr) return false;
  bool ok = CopyLines(cockpitFile, file);
  for (const UpgradeLevel* level : levels) {
    ok = ok && WriteText(file, "\n", 1);
    for (const std::string& added : level->cpit) {
      ok = ok && WriteText(file, added.data(), added.size()) && WriteText(file, "\n", 1);
    }
  }
  ok = std::fclose(file) == 0 && ok;
  if (!ok) platform::RemoveFile(temporary);
  return ok;
}

void RemoveCockpitTemporaryFile(const std::string& temporary) { platform::RemoveFile(temporary); }
