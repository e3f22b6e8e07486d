#include "vehicle/links/playerprofilelink.h"

#include <algorithm>
#include <bit>

#include "app/services/racecontrol.h"
#include "foundation/base/link.h"
#include "profile/career/career.h"
#include "profile/career/ownedvehicle.h"
#include "profile/career/seasonslots.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/sessionslots.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/odometer.h"
#include "vehicle/slots/slot.h"

std::int32_t PlayerProfileLink::GameMode() { return playerFile_.settingsType.value; }

bool PlayerProfileLink::AIOnlyDemonstration() { return playerFile_.GetNoPlayer() != 0; }

void PlayerProfileLink::SetupSeasonSlots() {
  const auto mode = static_cast<std::size_t>(std::clamp(GameMode(), 0, kGameModeCount - 1));
  const std::int32_t count = playerFile_.opponents[mode].value + (dynMan_.playerPresent ? 1 : 0);
  Linked<SessionSlots>().SetVehicleCount(std::clamp(count, 1, DynMan::kRaceSlots));
  SetupSafetyCarSlot();
}

void PlayerProfileLink::AssignOpponentsToSlots() {
  const std::string filter = playerFile_.GetVehicleFilter(GameMode()).substr(0, 512);
  ::AssignOpponentsToSlots(playerFile_, &career_, filter.c_str());
}

void PlayerProfileLink::AssignGridPositions() { SetupStartingGrid(playerFile_); }

void PlayerProfileLink::RenumberPlaces() {
  Linked<StewardService>().RenumberPlaces();
}

void PlayerProfileLink::RecordSessionResult() { playerFile_.RecordSessionResult(); }

std::string PlayerProfileLink::DisplayName() { return playerFile_.GetDisplayName(); }

std::string PlayerProfileLink::Nationality() { return playerFile_.nationality.value.Text(); }

std::int32_t PlayerProfileLink::StartingDriver() { return 0; }

float PlayerProfileLink::TyreWearMultiplier() {
  const auto mode = static_cast<std::size_t>(std::clamp(GameMode(), 0, kGameModeCount - 1));
  return static_cast<float>(playerFile_.tireWearMultiplier[mode].value);
}

std::int32_t PlayerProfileLink::FailureRate() {
  const auto mode = static_cast<std::size_t>(std::clamp(GameMode(), 0, kGameModeCount - 1));
  return playerFile_.failureRate[mode].value;
}

std::int32_t PlayerProfileLink::DrivingAid(std::int32_t aid) { return playerFile_.GetDrivingAid(aid); }

void PlayerProfileLink::AddToOdometer(const std::string& vehicleFile, float metres) {
  OwnedVehicle* owned = career_.FindOwnedVehicle(vehicleFile.c_str());
  if (owned == nullptr) return;
  // The career keeps the sum in a signed field; it is an unsigned count.
  const auto sum = ::AddToOdometer(std::bit_cast<std::uint32_t>(owned->MetersDriven), metres);
  owned->MetersDriven = std::bit_cast<std::int32_t>(sum);
}
