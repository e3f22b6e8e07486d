/*
 * Loads a car's definition from disk and formats its default setup once per sample track and
 * session kind, returning the texts for the caller to write. One setup object is changed in place
 * for all of them. The definition file must therefore be written before this runs.
 */
#include "tracksetups.h"

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

// Litres of fuel a qualifying run carries.
constexpr double kQualifyingFuel = 30.0;

}  // namespace

const std::vector<std::string>& SampleSetupTracks() {
  static const std::vector<std::string> tracks = {"KestrelRidge", "PortHalloran"};
  return tracks;
}

std::vector<TrackSetupFile> TrackSetupFiles(const CarParams& car, const std::string& vehiclesFolder) {
  // Joined as plain text, so vehiclesFolder must end with a slash.
  const std::string definitionPath = vehiclesFolder + car.fileName;
  VehicleDefinition definition;
  VehicleSetup setup;
  if (definition.Load(definitionPath.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition) != 0) return {};
  setup.AdoptDefaults();
  const std::string folder = car.fileName.substr(0, car.fileName.find_last_of('/') + 1);
  // Saved before the loop because a qualifying pass overwrites the setting, and the next track's
  // race setup needs it again.
  const std::int32_t raceFuel = setup.General(VehicleSetup::kFuel).Setting;
  std::vector<TrackSetupFile> files;
  for (const std::string& track : SampleSetupTracks()) {
    for (const bool qualifying : {false, true}) {
      GarageValue& fuel = setup.General(VehicleSetup::kFuel);
      // Setting is an index, not litres: 30 litres is index 25 where the range starts at 5 in
      // steps of 1.
      fuel.Setting = qualifying ? fuel.NearestIndex(kQualifyingFuel) : raceFuel;
      setup.Notes = car.title + (qualifying ? " qualifying at " : " race at ") + track;
      setup.FormatAllValues();
      files.push_back({folder + track + (qualifying ? ".qual.svm" : ".race.svm"), setup.SvmText(nullptr)});
    }
  }
  return files;
}
