/*
 * Sums the keyed checksums of a vehicle's file and its companion files into one number per car.
 * Because it is a plain sum, the order of the files does not affect it.
 */
#include "net/session/slotschecksum.h"

#include "foundation/files/filechecksum.h"
#include "foundation/text/textutil.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

std::int32_t KeyedFileSum(const std::string& path, std::uint8_t key0, std::uint8_t key1) {
  // An empty path or a failed checksum counts as 0, so one absent file does not stop the total.
  if (path.empty()) return 0;
  std::int32_t sum = 0;
  return FileChecksum(path.c_str(), key0, key1, sum) ? sum : 0;
}

std::int32_t SlotConsistencyChecksum(const std::string& vehicleFile, const VehicleDefinition& definition,
                                     std::uint8_t key0, std::uint8_t key1) {
  // Added up unsigned so that an overflow wraps; in signed arithmetic it would be undefined.
  std::uint32_t total = static_cast<std::uint32_t>(KeyedFileSum(vehicleFile, key0, key1));
  // When both engine names match, ignoring case, the file is counted once, through the restrictor
  // entry in the loop.
  const bool distinctNormal = !StrIEqual(definition.NormalEngineFile.c_str(), definition.RestrictorEngineFile.c_str());
  for (const std::string* companion :
       {&definition.TireFile, &definition.GearFile, &definition.RestrictorEngineFile, &definition.DamageFile,
        &definition.PhysicalModelFile}) {
    total += static_cast<std::uint32_t>(KeyedFileSum(*companion, key0, key1));
  }
  if (distinctNormal) total += static_cast<std::uint32_t>(KeyedFileSum(definition.NormalEngineFile, key0, key1));
  total += static_cast<std::uint32_t>(definition.TireFileCheck);
  return static_cast<std::int32_t>(total);
}

std::int32_t VehicleConsistencyChecksum(const std::string& vehicleFile, std::uint8_t key0, std::uint8_t key1) {
  const VehicleEntry* entry = FindVehicleByFile(vehicleFile.c_str());
  // A vehicle not in the list gives the unknown value, which differs from the 0 of an unreadable
  // file.
  if (entry == nullptr) return kUnknownSlotChecksum;
  VehicleDefinition definition;
  VehicleSetup setup;
  // Only the companion names and the tire check value are used from this definition; the companion
  // files are read by the checksum itself.
  definition.Load(entry->hdvFile.c_str(), setup, entry->fileName.c_str(), VehicleDefinition::kReadWithoutCompanions);
  return SlotConsistencyChecksum(entry->fileName, definition, key0, key1);
}
