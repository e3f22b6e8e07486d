/*
 * Keeps the telemetry log of one car, the slot picked when the log is opened. Open closes the old
 * log, picks the slot, asks DataLog whether a log is wanted and writes a header with the car's
 * names and checks of its files. The sample and status writers then read that slot's physics, and
 * events are matched against it, so Open has to come first. The file name comes from the player's
 * options until SetFileName overrides it.
 */
#include "vehiclegfx/playerdatalog.h"

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/files/filechecksum.h"
#include "foundation/messages/wearstaterecord.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/dynamics/telemetryfilename.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/datalogformat.h"
#include "world/heighttree/hatmaterials.h"
#include "world/weather/weather.h"

namespace {

// A file's check for the header: the weighted sum with parameters of the
// log's own, 0 when the file cannot be read.
std::uint32_t FileCheck(const std::string& path, std::uint8_t range, int weight) {
  // The sum starts at 0 and is reinterpreted as unsigned bits, so a negative sum survives
  // unchanged. An empty path is answered without touching the disk.
  std::int32_t sum = 0;
  if (path.empty() || !FileChecksum(path.c_str(), range, weight, sum)) return 0;
  return static_cast<std::uint32_t>(sum);
}

// A dot counts as an extension only after the last separator. With ".gdb", "a\b.scn" becomes
// "a\b.gdb", while "a.b\c" has its dot in the folder part and becomes "a.b\c.gdb".
std::string WithExtension(const std::string& path, const char* extension) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace

// The flag decides, not an empty test, so a name set to the empty string still overrides the
// option.
std::string PlayerDataLog::FileName() const {
  return named_ ? fileName_ : std::string(Linked<PlayerFileItems>().dataAcquisitionFile.value.Text());
}

void PlayerDataLog::SetFileName(const std::string& name) {
  fileName_ = name;
  named_ = true;
}

// PlayerSlot serves only as a gate here. The slot returned is the first active one whose control
// kind is 0, which need not be the one PlayerSlot gives.
Slot* PlayerDataLog::LoggedSlot() {
  DynMan& dynMan = Linked<DynMan>();
  if (dynMan.PlayerSlot() == nullptr) return nullptr;
  for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) {
    Slot* slot = dynMan.Active(n);
    if (slot != nullptr && slot->ControlKind() == 0) return slot;
  }
  return nullptr;
}

// The old log is closed and slot_ replaced before the early returns, so a refused request never
// leaves the previous log running. slot_ may stay set without a log, which is why the writers test
// both.
void PlayerDataLog::Open() {
  log_.Close();
  slot_ = LoggedSlot();
  if (slot_ == nullptr) return;
  const PlayerFileItems& options = Linked<PlayerFileItems>();
  const std::string file = FileName();
  const std::int32_t rate = options.dataAcquisitionRate.value;
  if (!DataLog::Wanted(file, rate, game.sessionType, options.dataAcquisitionInRace.value != 0)) return;
  // Drawn before Header takes three more numbers from the same source; swapping the two would
  // change which numbers land in the seed and in the header.
  const auto seed = static_cast<std::uint32_t>(randomSource.Next());
  log_.Open(file, rate, Header(*slot_), seed);
}

DataLogHeader PlayerDataLog::Header(Slot& slot) const {
  DataLogHeader header;
  header.driver = slot.entry.CurrentDriverName();
  header.vehicleName = slot.vehicleName;
  header.vehicleFile = slot.entry.vehicleFile;
  header.track = CurrentSeasonRaceName();
  header.setupFile = slot.setupFileName;

  // A copy of the car's definition, read with a scratch setup, names the
  // files the car was read from.
  VehicleDefinition definition;
  VehicleSetup scratch;
  const VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  if (entry != nullptr) definition.Load(entry->hdvFile.c_str(), scratch, entry->fileName.c_str(), VehicleDefinition::kReadDefinition);
  // The order is part of the header's layout. The first five go to raw[4] to raw[8] with ranges
  // 0x41 to 0x45, so files[2] lands in raw[6] with 0x43. The sixth goes to raw[10] with 0x47,
  // because raw[9] holds a random number.
  const std::string files[6] = {definition.TireFile,   definition.GearFile,    definition.NormalEngineFile,
                                definition.RestrictorEngineFile, definition.DamageFile, definition.PhysicalModelFile};
  const HDVehicle* car = Linked<VehicleParts>().PlayerPhysics(slot.vehicle);
  const std::string scene = Linked<PlayerFileItems>().sceneFile.value.Text();

  std::array<std::uint32_t, 17> raw{};
  raw[0] = static_cast<std::uint32_t>(randomSource.Next());
  raw[1] = FileCheck(slot.entry.vehicleFile, 0x3b, 17);
  raw[2] = static_cast<std::uint32_t>(definition.CollisionBodyChecksum);
  // Keeps three decimals of the fingerprint as an integer: 1.2345 is stored as 1234. Without
  // physics for the slot the value is 0.
  raw[3] = car != nullptr ? static_cast<std::uint32_t>(car->choices.fingerprint * 1000.0) : 0u;
  for (std::size_t k = 0; k < 5; ++k) raw[4 + k] = FileCheck(files[k], static_cast<std::uint8_t>(0x41 + k), 23);
  raw[9] = static_cast<std::uint32_t>(randomSource.Next());
  raw[10] = FileCheck(files[5], 0x47, 23);
  raw[11] = static_cast<std::uint32_t>(Linked<Weather>().keys.size());
  raw[12] = FileCheck(Linked<HatMaterials>().GetTerrainDataFilePath(), 0x2d, 5);
  raw[13] = static_cast<std::uint32_t>(game.sessionType);
  raw[14] = static_cast<std::uint32_t>(randomSource.Next());
  raw[15] = scene.empty() ? 0u : FileCheck(WithExtension(scene, ".gdb"), 0x1f, 11);
  const SceneEntry* track = sceneList.Current();
  raw[16] = track != nullptr ? static_cast<std::uint32_t>(track->databaseChecksum) : 0u;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    // These indices must match the entries filled from randomSource above. They are stored as
    // drawn, while the others, including a 0 for an unreadable file, pass through MixCheck with
    // their position.
    const bool random = k == 0 || k == 9 || k == 14;
    header.fileChecks[k] = random ? raw[k] : datalogformat::MixCheck(raw[k], static_cast<std::int32_t>(k));
  }
  return header;
}

void PlayerDataLog::WriteSample() {
  if (!log_.IsOpen() || slot_ == nullptr) return;
  const HDVehicle* car = Linked<VehicleParts>().PlayerPhysics(slot_->vehicle);
  DataLogSample sample;
  // Without physics the sample keeps its initial values but is still written, so the call adds a
  // record either way.
  if (car != nullptr) car->FillDataLogSample(sample);
  log_.WriteSample(sample);
}

void PlayerDataLog::WriteStatus() {
  if (!log_.IsOpen() || slot_ == nullptr) return;
  const PlayerFileItems& options = Linked<PlayerFileItems>();
  const HDVehicle* car = Linked<VehicleParts>().PlayerPhysics(slot_->vehicle);
  std::uint32_t aids = 0;
  if (car != nullptr) {
    for (std::size_t i = 0; i < car->choices.aids.size(); ++i) {
      // Two bits per aid: aid 4 at level 3 sets bits 8 and 9, adding 0x300. The flags below start
      // at bit 29, so the layout has room for 14 aids.
      std::uint32_t level = static_cast<std::uint32_t>(car->choices.aids[i]) & 3u;
      // Aid 5 is logged as level 1 when the current mode's failure rate is 0, whatever the car's
      // own choice, which sets 0x400.
      if (i == 5 && options.failureRate[kModeCurrent].value == 0) level = 1;
      aids |= level << (2 * i);
    }
  }
  if (slot_->pit.state != 0) aids |= 1u << 29;  // in the pit lane or its stall
  if (options.autoLift.value != 0) aids |= 1u << 30;
  if (options.autoBlip.value != 0) aids |= 1u << 31;
  const Weather& weather = Linked<Weather>();
  DataLogWeather state;
  state.state = {weather.rain, weather.onPathWetness, weather.offPathWetness};
  state.ambientCelsius = weather.ambientTemperature;
  state.trackCelsius = weather.trackTemperature;
  log_.WriteStatus(aids, state);
}

void PlayerDataLog::WriteEvent(const Slot& slot, std::int32_t line, float time) {
  // Matched by address, so events of other cars are dropped.
  if (&slot != slot_) return;
  log_.WriteEvent(line, time);
}

bool PlayerDataLog::LaunchViewer() const {
  const PlayerFileItems& options = Linked<PlayerFileItems>();
  // The name is resolved again at this moment, so an option changed since Open changes the file
  // handed to the viewer.
  return DataLog::LaunchViewer(options.dataAcquisitionEXE.value.Text(), FileName());
}
