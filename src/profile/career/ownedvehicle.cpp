/*
 * Loads and saves one vehicle block of the career file as key lines followed by an upgrade list.
 * Write puts the upgrade list last because Read hands the reader to the upgrade parser on reaching
 * it and takes no further keys.
 */
#include "profile/career/ownedvehicle.h"

#include "foundation/text/configline.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textreader.h"
#include "profile/career/careerfiletext.h"
#include "profile/content/upgradeselection.h"

std::int32_t OwnedVehicle::Read(TextReader& reader) {
  ConfigLine line;
  std::int32_t keys = 0;
  for (int kind = ReadCareerLine(reader, line); !EndsCareerBlock(kind); kind = ReadCareerLine(reader, line)) {
    if (kind == ConfigLine::kComment) continue;
    if (line.IsKey("UPGRADELIST:")) {
      upgrades.Parse(reader);
      break;
    }
    // The chain stops at the first key that matches, so one line fills one field and adds one to
    // the count. Unknown keys are skipped, and a field without a line keeps its value.
    if (line.GetInts("ID", &ID) || line.GetInts("METERSDRIVEN", &MetersDriven) ||
        line.GetInts("MONEYSPENT", &MoneySpent) || ReadTextValue(line, "FILE", File) ||
        ReadTextValue(line, "SKIN", Skin) || line.GetBools("FREEVEHICLE", &FreeVehicle) ||
        line.GetFloats("SEAT", &Seat[0], &Seat[1]) || line.GetFloats("MIRROR", &Mirror[0], &Mirror[1]))
      ++keys;
  }
  return keys;
}

bool OwnedVehicle::Write(FileStream& stream) const {
  bool written = stream.Printf("[VEHICLE]\n");
  // Printf stands to the left of && so that later lines are still attempted after a failed one,
  // while the result stays false.
  written = stream.Printf("ID=%d\n", ID) && written;
  written = stream.Printf("File=\"%s\"\n", FileSafeText(File).c_str()) && written;
  written = stream.Printf("Skin=\"%s\"\n", FileSafeText(Skin).c_str()) && written;
  written = stream.Printf("MetersDriven=%d\n", MetersDriven) && written;
  written = stream.Printf("MoneySpent=%d\n", MoneySpent) && written;
  written = stream.Printf("FreeVehicle=%d\n", FreeVehicle ? 1 : 0) && written;
  written = stream.Printf("Seat=(%.3f,%.3f)\n", static_cast<double>(Seat[0]), static_cast<double>(Seat[1])) && written;
  written =
      stream.Printf("Mirror=(%.3f,%.3f)\n", static_cast<double>(Mirror[0]), static_cast<double>(Mirror[1])) && written;
  written = stream.Printf("UpgradeList:\n") && written;
  written = upgrades.Write(stream) && written;
  return stream.Printf("\n") && written;
}
