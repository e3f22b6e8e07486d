// UpgradeList::WriteUpgradedFile: the car's definition file with the
// definition lines of its installed upgrades appended.
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textreader.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"

namespace {

// Lines are copied in pieces of at most this many characters.
constexpr int kLineSize = 512 + 2;

bool WriteText(TextReader& out, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  return length == 0 || out.Write(text, length) == length;
}

}  // namespace

bool UpgradeList::WriteUpgradedFile(const UpgradeSelection& selection, const char* vehicleFile,
                                    const char* newFile) const {
  if (vehicleFile == nullptr || newFile == nullptr) return false;
  TextReader in;
  if (!in.Open(vehicleFile, VehicleEntry::kPhysicsFileKey, false)) {
    TRACE(1, "Could not open %s", vehicleFile);
    return false;
  }
  TextReader out;
  if (!out.OpenWrite(newFile, FileStream::kBackEndStandard, VehicleEntry::kPhysicsFileKey, false, false)) {
    TRACE(1, "Could not open %s", newFile);
    return false;
  }

  bool ok = true;
  char line[kLineSize];
  while (ok && in.ReadLine(line, kLineSize) != nullptr) ok = WriteText(out, line);
  for (const UpgradeType& type : types) {
    const std::int32_t level = selection.GetLevel(type.name.c_str());
    if (level < 0 || static_cast<std::size_t>(level) >= type.levels.size()) continue;
    ok = ok && WriteText(out, "\n");
    for (const std::string& hdvLine : type.levels[static_cast<std::size_t>(level)].hdvLines) {
      ok = ok && WriteText(out, hdvLine.c_str()) && WriteText(out, "\n");
    }
  }
  return out.Close() && ok;
}
