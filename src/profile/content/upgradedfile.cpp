// UpgradeList::WriteUpgradedFile and WriteUpgradedSoundFile: a car's
// definition or sound file with the lines of its chosen upgrades appended.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textreader.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"

namespace {

// Lines are copied in pieces of at most this many characters.
constexpr int kLineSize = 512 + 2;

// Empty text counts as written without a call to Write. Otherwise the whole length must be taken,
// so a partial write is a failure.
bool WriteText(FileStream& out, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  return length == 0 || out.Write(text, length) == length;
}

// Copies in to out, then for each type whose chosen level exists a line
// break and that level's lines.
bool CopyWithLevelLines(FileStream& in, FileStream& out, const UpgradeList& list, const UpgradeSelection& selection,
                        std::vector<std::string> UpgradeLevel::*lines) {
  bool ok = true;
  // Each piece is written as it was read, with no break added, so a line longer than the buffer is
  // whole again in out.
  char line[kLineSize];
  while (ok && in.ReadLine(line, kLineSize) != nullptr) ok = WriteText(out, line);
  for (const UpgradeType& type : list.types) {
    const std::int32_t level = selection.GetLevel(type.name.c_str());
    // A selection can hold a level this list does not have. Such a type adds nothing, not even the
    // line break, whereas ChosenLevel would hold the level to the last one.
    if (level < 0 || static_cast<std::size_t>(level) >= type.levels.size()) continue;
    // Keeps the first added line from running on from a last line that has no break of its own.
    ok = ok && WriteText(out, "\n");
    for (const std::string& added : type.levels[static_cast<std::size_t>(level)].*lines) {
      ok = ok && WriteText(out, added.c_str()) && WriteText(out, "\n");
    }
  }
  // Close stands first so that it also runs after a failed write; its own result counts towards
  // success.
  return out.Close() && ok;
}

}  // namespace

bool UpgradeList::WriteUpgradedFile(const UpgradeSelection& selection, const char* vehicleFile,
                                    const char* newFile) const {
  if (vehicleFile == nullptr || newFile == nullptr) return false;
  TextReader in;
  // The source is opened before the target, so a missing source leaves newFile untouched. Both use
  // the same key, which keeps the copy readable in the way the source was.
  if (!in.Open(vehicleFile, VehicleEntry::kPhysicsFileKey, false)) {
    TRACE(1, "Could not open %s", vehicleFile);
    return false;
  }
  TextReader out;
  if (!out.OpenWrite(newFile, FileStream::kBackEndStandard, VehicleEntry::kPhysicsFileKey, false, false)) {
    TRACE(1, "Could not open %s", newFile);
    return false;
  }
  // The member pointer picks which of a level's line lists is appended: definition lines here,
  // sound lines in the method below.
  return CopyWithLevelLines(in, out, *this, selection, &UpgradeLevel::hdv);
}

bool UpgradeList::WriteUpgradedSoundFile(const UpgradeSelection& selection, const char* soundFile,
                                         const char* newFile) const {
  if (soundFile == nullptr || newFile == nullptr) return false;
  FileStream in;
  if (!in.OpenRead(soundFile, 0)) {
    TRACE(1, "Could not open %s", soundFile);
    return false;
  }
  FileStream out;
  if (!out.OpenWrite(newFile, FileStream::kBackEndStandard, 0, false, false)) {
    TRACE(1, "Could not open %s", newFile);
    return false;
  }
  return CopyWithLevelLines(in, out, *this, selection, &UpgradeLevel::sfx);
}
