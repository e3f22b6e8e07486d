// Setups and vehicle rules passed between the host and its clients.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/texttable.h"
#include "net/session/netcomm.h"
#include "net/session/receivedsetupname.h"
#include "platform/paths.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/steward.h"
#include "vehicle/definition/garagecar.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/garagesessionlink.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/setupmanager.h"

namespace {

constexpr int kSetupClass = 5;
constexpr int kGarageSetupType = 38;
constexpr int kVehicleRulesType = 40;
constexpr int kChangedRulesType = 5;
// Two bytes for the fuel share, then two for each of the four wheels; the packed setup starts
// behind them.
constexpr int kRulesValueBytes = 10;

std::string DriverOf(std::int32_t slotId) {
  Slot* slot = Linked<DynMan>().GetSlot(slotId);
  return slot != nullptr ? slot->entry.CurrentDriverName() : std::string("Unknown");
}

// Clamping first keeps the 16-bit cast from wrapping: 0.25 gives 16383.75, rounded to 16384, and
// 1.7 gives 65535.
std::uint16_t Share(double value) { return static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0)); }

}  // namespace

void NetComm::ReceiveGarageSetup(const VehicleMessage& record) {
  if (Linked<PlayerFileItems>().keepReceivedSetups.value == 0) return;
  int offset = 0;
  if (IsServer()) {
    SendToNode(record);
    Slot* player = Linked<DynMan>().PlayerSlot();
    // A host with a player car only relays a setup from another slot that has an owner; a host
    // without one goes on to save it.
    if (player != nullptr && player->Id() != record.SlotId() && OwnerOfSlot(record.SlotId()) >= 0) return;
    // The host's copy still starts with the target slot byte that SendToNode strips for clients,
    // so the setup begins one byte later here.
    offset = 1;
  }
  const int size = std::min<int>(record.Length() - offset, SetupManager::kFixedSetupCapacity);
  if (size <= 0) return;
  const std::string driver = DriverOf(record.SlotId());
  const std::string folder = ReceivedSetupsFolder();
  MakePathFolders(folder);
  const std::optional<std::string> path =
      FreeReceivedSetupPath(folder, driver, [](const std::string& name) { return platform::FileExists(name); });
  if (!path) {
    TRACE(1, "NetComm: no free name for another setup of %s; not saved", driver.c_str());
    return;
  }
  // Unpacked into a copy, so the player's own garage setup stays as it is.
  VehicleSetup setup = Linked<GarageCar>().setup;
  if (setup.Unpack(record.payload.data() + offset, size) <= 0 || setup.WriteSvm(*path, true, nullptr, true) != 0) {
    TRACE(1, "NetComm: the setup of %s could not be saved", driver.c_str());
    return;
  }
  const std::string text = driver + " " + textTable.Translate("sent a garage setup (see Received folder)");
  ShowMessage(text.c_str());
}

void NetComm::SendFixedSetup(std::int32_t slotId, VehicleSetup& setup) {
  if (!IsServer() || !Linked<PlayerFileItems>().fixedSetups.value) return;
  Slot* slot = Linked<DynMan>().GetSlot(slotId);
  const std::int32_t owner = OwnerOfSlot(slotId);
  if (slot == nullptr || slot->ControlKind() != SessionCar::kRemote || owner < 0) return;
  VehicleMessage record = SessionRecordOf(kSetupClass, kGarageSetupType, 0);
  record.SetSlotId(slotId);
  // The length is known only after packing, so the record starts at 0 and gets it below; zero or
  // less means failure and nothing is sent.
  const std::int32_t length = setup.Pack(record.payload.data(), SetupManager::kFixedSetupCapacity);
  if (length <= 0) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s (ret=%d)", textTable.Translate("Failed to send fixed setup to"),
                  DriverOf(slotId).c_str(), length);
    ShowMessage(text);
    return;
  }
  record.SetLength(length);
  SendMessage(record, 2, owner);
}

void NetComm::SendVehicleRules(std::int32_t slotId) {
  Slot* slot = Linked<DynMan>().GetSlot(slotId);
  if (slot == nullptr || slotId >= NetCommData::kSlotCount) return;
  VehicleSetup& setup = Linked<GarageCar>().setup;
  VehicleMessage record = SessionRecordOf(kSetupClass, kVehicleRulesType, 0);
  record.SetSlotId(slotId);
  const std::int32_t packed = setup.Pack(record.payload.data() + kRulesValueBytes, SetupManager::kParcFermeCapacity);
  if (packed <= 0) return;
  const GarageValue& fuel = setup.General(VehicleSetup::kFuel);
  // The highest value the garage offers: Min 5, Count 96 and Step 1 give 100, so a fuel value of
  // 25 becomes a share of 0.25.
  const double top = fuel.Min + (fuel.Count - 1) * fuel.Step;
  record.WriteU16(0, Share(top > 0.0 ? fuel.Value() / top : 0.0));
  for (int wheel = 0; wheel < 4; ++wheel)
    record.WriteU16(2 + 2 * wheel, Share(1.0 - slot->vehicle.wheels[static_cast<std::size_t>(wheel)].wear));
  record.SetLength(kRulesValueBytes + packed);
  // The last record of each slot is kept here to decide what to send: the full type the first time
  // or when the setup differs, the changed type when only the leading values differ, nothing when
  // both match.
  VehicleMessage& stored = data_->slotVehicleRules[slotId];
  if (stored.Type() == kVehicleRulesType) {
    std::int32_t parcFermeFuel = 0;
    // With this setting above zero the fuel share of the stored record is carried over, so a
    // change in fuel alone sends nothing.
    if (Linked<GarageSession>().ScoringSetting("ParcFermeFuel", parcFermeFuel) && parcFermeFuel > 0)
      record.WriteU16(0, stored.ReadU16(0));
    const bool sameSetup = stored.Length() == record.Length() &&
                           std::equal(stored.payload.begin() + kRulesValueBytes,
                                      stored.payload.begin() + record.Length(),
                                      record.payload.begin() + kRulesValueBytes);
    const bool sameValues =
        std::equal(stored.payload.begin(), stored.payload.begin() + kRulesValueBytes, record.payload.begin());
    if (sameSetup && sameValues) return;
    if (sameSetup) record.SetType(kChangedRulesType);
  }
  CopyMessage(stored, record);
  // The stored copy is put back to the full type, because the test above takes any other type as
  // an empty place. A client keeps its copy too, but stops before sending.
  stored.SetType(kVehicleRulesType);
  if (!IsServer()) return;
  SendMessage(record, 2, -1);
}
