/*
 * Answers the vehicles' questions from the player file and the career, and passes slot, grid and
 * place work on to the session services. It keeps only references, so each answer reflects the
 * present settings and the referenced objects must outlive it. Settings stored per game mode are
 * read through one clamped index. Aids and seat or mirror values are reached through numbered
 * pointer tables, whose null result makes reads give zero and writes do nothing.
 */
#include "vehicle/links/playerprofilelink.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "app/services/racecontrol.h"
#include "foundation/base/link.h"
#include "profile/career/career.h"
#include "profile/career/ownedvehicle.h"
#include "profile/career/seasonslots.h"
#include "profile/content/skinlist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/sessionslots.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/odometer.h"
#include "vehicle/slots/slot.h"

std::int32_t PlayerProfileLink::GameMode() { return playerFile_.settingsType.value; }

bool PlayerProfileLink::AIOnlyDemonstration() { return playerFile_.GetNoPlayer() != 0; }

void PlayerProfileLink::SetupSeasonSlots() {
  const auto mode = static_cast<std::size_t>(std::clamp(GameMode(), 0, kGameModeCount - 1));
  // The player adds one only when present: 19 opponents and a player ask for 20 slots. With no
  // opponents and no player the sum is 0, which the clamp below raises to 1; the upper bound is
  // DynMan::kRaceSlots.
  const std::int32_t count = playerFile_.opponents[mode].value + (dynMan_.playerPresent ? 1 : 0);
  Linked<SessionSlots>().SetVehicleCount(std::clamp(count, 1, DynMan::kRaceSlots));
  SetupSafetyCarSlot();
}

void PlayerProfileLink::AssignOpponentsToSlots() {
  // The filter is cut to 512 characters and held in a local, so the pointer handed on stays valid
  // for the whole call. The leading :: below is needed because the plain name would find this
  // method instead.
  const std::string filter = playerFile_.GetVehicleFilter(GameMode()).substr(0, 512);
  ::AssignOpponentsToSlots(playerFile_, &career_, filter.c_str());
}

void PlayerProfileLink::AssignGridPositions() { SetupStartingGrid(playerFile_); }

void PlayerProfileLink::RenumberPlaces() {
  Linked<StewardService>().RenumberPlaces();
}

void PlayerProfileLink::RecordSessionResult() { playerFile_.RecordSessionResult(); }

std::string PlayerProfileLink::DisplayName() { return playerFile_.GetDisplayName(); }

std::string PlayerProfileLink::PlayerFileName() { return playerFile_.profileName.Text(); }

std::string PlayerProfileLink::Nationality() { return playerFile_.nationality.value.Text(); }

std::int32_t PlayerProfileLink::StartingDriver() { return 0; }

std::uint16_t PlayerProfileLink::DriverValue() {
  // Only the low 16 bits are kept, so 70000 becomes 4464.
  return static_cast<std::uint16_t>(playerFile_.uniqueId.value);
}

std::string PlayerProfileLink::SkinPath() { return skinList.PathForName(playerFile_.helmet.value.Text()); }

std::uint32_t PlayerProfileLink::AIDriverMask() {
  // A negative setting counts as no drivers; converted directly, -1 would set all 32 bits.
  return static_cast<std::uint32_t>(std::max(playerFile_.aiControlsDriver.value, 0));
}

std::int32_t PlayerProfileLink::QualifyingSessionCount() { return playerFile_.numQualSessions[ModeIndex()].value; }

std::int32_t PlayerProfileLink::CrashRecovery() { return playerFile_.crashRecovery[ModeIndex()].value; }

std::size_t PlayerProfileLink::ModeIndex() {
  // A mode outside the range takes the nearest valid copy, so -1 reads entry 0 and the per-mode
  // arrays are not indexed out of bounds.
  return static_cast<std::size_t>(std::clamp(GameMode(), 0, kGameModeCount - 1));
}

float PlayerProfileLink::TyreWearMultiplier() {
  return static_cast<float>(playerFile_.tireWearMultiplier[ModeIndex()].value);
}

std::int32_t PlayerProfileLink::FailureRate() { return playerFile_.failureRate[ModeIndex()].value; }

float PlayerProfileLink::DamageMultiplier() {
  return static_cast<float>(playerFile_.damageMultiplier[ModeIndex()].value);
}

bool PlayerProfileLink::SafetyCarCollidable() { return playerFile_.safetyCarCollidable[ModeIndex()].value != 0; }

// Asks the player file's own lookup, whereas AidLevel reads the option's stored value directly.
std::int32_t PlayerProfileLink::DrivingAid(std::int32_t aid) { return playerFile_.GetDrivingAid(aid); }

void PlayerProfileLink::AddToOdometer(const std::string& vehicleFile, float metres) {
  OwnedVehicle* owned = career_.FindOwnedVehicle(vehicleFile.c_str());
  // A vehicle the career does not own has no odometer to add to.
  if (owned == nullptr) return;
  // The career keeps the sum in a signed field; it is an unsigned count.
  const auto sum = ::AddToOdometer(std::bit_cast<std::uint32_t>(owned->MetersDriven), metres);
  // The bits go back unchanged: a sum of 2147483648 is stored as -2147483648, and the next call's
  // cast reads 2147483648 again.
  owned->MetersDriven = std::bit_cast<std::int32_t>(sum);
}

IntOption* PlayerProfileLink::AidOption(std::int32_t aid) {
  PlayerFile& p = playerFile_;
  // The position in this table is the aid number, so 0 is throttle control and 10 is autopit;
  // reordering it would redirect every caller's number.
  IntOption* const options[] = {&p.throttleControl, &p.antilockBrakes, &p.stabilityControl, &p.shiftMode,
                                &p.autoClutch,      &p.invulnerability, &p.oppositeLock,     &p.steeringHelp,
                                &p.brakeHelp,       &p.spinRecovery,    &p.autopit};
  return aid >= 0 && aid < static_cast<std::int32_t>(std::size(options)) ? options[aid] : nullptr;
}

std::int32_t PlayerProfileLink::AidLevel(std::int32_t aid) {
  const IntOption* option = AidOption(aid);
  return option != nullptr ? option->value : 0;
}

std::int32_t PlayerProfileLink::AidMaximum(std::int32_t aid) {
  const IntOption* option = AidOption(aid);
  return option != nullptr ? option->maxValue : 0;
}

void PlayerProfileLink::SetAidLevel(std::int32_t aid, std::int32_t level) {
  IntOption* option = AidOption(aid);
  // An unknown aid returns before the difficulty is changed.
  if (option == nullptr) return;
  playerFile_.difficulty.Set(0);
  option->Set(level);
}

float PlayerProfileLink::DriverHotswapDelay() { return playerFile_.driverHotswapDelay.value; }

FloatOption* PlayerProfileLink::AdjustmentOption(std::int32_t which) {
  PlayerFile& p = playerFile_;
  // Entries 0 and 1 are the seat, 2 and 3 the mirror; callers' numbers depend on this order.
  FloatOption* const options[] = {&p.seatAdjustmentAft, &p.seatAdjustmentUp, &p.mirrorAdjustmentHorizontal,
                                  &p.mirrorAdjustmentVertical};
  return which >= 0 && which < static_cast<std::int32_t>(std::size(options)) ? options[which] : nullptr;
}

float PlayerProfileLink::Adjustment(std::int32_t which) {
  const FloatOption* option = AdjustmentOption(which);
  return option != nullptr ? option->value : 0.0f;
}

void PlayerProfileLink::SetAdjustment(std::int32_t which, float value) {
  if (FloatOption* option = AdjustmentOption(which)) option->Set(value);
}

// An unknown number gives the range 0 to 0, so both outputs are written in every case.
void PlayerProfileLink::AdjustmentRange(std::int32_t which, float& low, float& high) {
  const FloatOption* option = AdjustmentOption(which);
  low = option != nullptr ? option->minValue : 0.0f;
  high = option != nullptr ? option->maxValue : 0.0f;
}

void PlayerProfileLink::StoreOwnedAdjustment(const std::string& vehicleFile, bool mirror, float horizontal,
                                             float vertical) {
  // This writes the career's record of one owned car and leaves the player file's adjustment
  // options as they are; a car not owned is passed over.
  OwnedVehicle* owned = career_.FindOwnedVehicle(vehicleFile.c_str());
  if (owned == nullptr) return;
  (mirror ? owned->Mirror : owned->Seat) = {horizontal, vertical};
}
