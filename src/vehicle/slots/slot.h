#pragma once
// Slot: one entry of the session's field. It holds who drives (and who may
// take over), which vehicle was picked, the car itself with its rules and pit
// records, its grid and garage places, and packs or applies the car's state
// for peers and replays. DynMan owns 105 of them (104 race slots and the safety car).
//
// The fields the session code shares (slot id, control kind, driver names,
// vehicle file and index, upgrades) have their one home in `entry`, the
// SessionCar the session code reaches through SessionSlots; its rules fields
// (grid, place, laps, finish status) view the slot's rules record, which race
// control's factory makes with the slot and which lives as long as it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/messages/vehiclemessage.h"
#include "profile/session/sessioncar.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/slots/slotdriver.h"
#include "vehicle/slots/slotpit.h"
#include "vehicle/slots/slotrecords.h"
#include "vehicle/slots/slotrules.h"

class DynMan;
class UpgradeList;
struct UpgradeChoice;

class Slot {
 public:
  static constexpr std::size_t kDriverCount = SessionCar::kDriverCount;
  static constexpr std::size_t kMaxDriverName = 31;
  static constexpr std::size_t kMaxAbbreviation = 15;
  static constexpr std::size_t kMaxName = 63;
  static constexpr std::size_t kMaxClass = 31;
  static constexpr std::size_t kMaxNumber = 7;
  static constexpr std::int32_t kPitGroupCount = 52;
  static constexpr std::int32_t kSpotsPerGroup = 3;

  // Configuration sources of the upgrade selection.
  enum ConfigSource : std::int32_t { kNoConfig = 0, kVehicleNamed = 1, kTrackNamed = 2, kVehicleLevels = 3, kTrackLevels = 4 };

  struct Driver {
    std::uint8_t nationality = 0;
    std::string abbreviation;
    float drivingTime = 0.0f;
    std::uint16_t value = 0;
    std::int32_t word = -1;
  };

  explicit Slot(DynMan& manager);
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  DynMan& Manager() const { return manager_; }
  std::int32_t Id() const { return entry.slotId; }
  std::int32_t ControlKind() const { return entry.controlKind; }

  // Identity and drivers.
  void SetId(std::int32_t id);
  bool IsPlayerVehicle() const;
  // Driver n's name (at most 31 characters), its nationality looked up in
  // the driver data when asked, and its abbreviation.
  void SetDriverName(std::int32_t n, const char* name, bool lookUpNationality);
  // The driver data's "Abbreviation", else "F Surname" (surname at most 11
  // characters) for a name with a blank, else the name cut to 13.
  static std::string MakeAbbreviation(const char* name);
  void ChangeDriver(std::int32_t n);
  void ResetDriverTimes();

  // Vehicle choice.
  void SetVehicleByIndex(std::int32_t index);
  void SetVehicleByFile(const char* file);
  void SetVehicleName(const char* text);
  void SetTeamName(const char* text);
  void SetPitGroupName(const char* text);
  void SetCarNumber(const char* text);
  void SetVehicleFile(const char* path);
  // The file-name part of the vehicle file.
  const char* VehicleFileName() const;
  void ApplyTrackVehicleConfig();
  // Received upgrade levels (packed by the vehicle's upgrade list) into the
  // upgrade selection, then the track config again; and the selection
  // packed into length bytes. Nothing without a vehicle-list entry.
  void SetUpgradeData(const std::uint8_t* data, std::int32_t length);
  void PackUpgrades(std::uint8_t* buffer, std::int32_t length) const;

  // Loading, placement, release.
  void LoadVehicle();
  void LoadGraphics();
  void LoadPlaceholderGraphics();
  void ReloadPendingVehicle(bool reset);
  void ResetToStart(bool full, bool newSession);
  void ReturnToStartSpot(bool forced);
  void AssignGarageLocation();
  void Release();
  void ClearEntry();
  void SetShown(bool shown);
  void SwapControl();

  // Network and replay state.
  void PackStateMessage(VehicleMessage& message, float time);
  void SendStateUpdate(float frameTime);
  // False (the car unchanged) for a record that is not a full state, has
  // non-finite values, or arrives for a car that takes no states.
  bool ApplyStateMessage(const VehicleMessage& message, double time);
  // A replayed car that is not on screen waits at the spot, standing: its
  // body and its graphics' pose go there and its motion is zero. Only values
  // a replayed state writes too are touched.
  void ParkAt(const Vector3& position, const Vector3& angles);
  void SetStatusWord(std::int32_t value) { receivedStatus = value; }

  // The rules record race control made for this slot.
  SlotRules& Rules() { return *rulesRecord_; }
  const SlotRules& Rules() const { return *rulesRecord_; }
  // The computer driver the AI made for this slot.
  SlotDriver& AI() { return *driver_; }

 private:
  // Built first and gone last: it reads the car and the rules record.
  std::unique_ptr<SlotDriver> driver_;
  // Before `entry`, whose rules fields view it.
  std::unique_ptr<SlotRules> rulesRecord_;
  // The pit record race control made for this slot; `pit` views it.
  std::unique_ptr<SlotPit> pitRecord_;

 public:
  SessionCar entry;
  Vehicle vehicle;
  RulesRecord rules;
  SlotPit& pit;

  std::array<Driver, kDriverCount> drivers{};
  std::int32_t driverCount = 0;
  std::int32_t driverChangeCount = 0;
  float otherDrivenTime = 0.0f;
  float playerDrivenTime = 0.0f;
  // Bit 0: the player handed the car to the AI; bit 1: took it back.
  std::uint16_t controlSwapBits = 0;
  std::string vehicleName;
  std::string classText;
  std::string teamName;
  std::string pitGroupName;
  std::string carNumberText;
  std::int32_t carNumber = -1;
  std::string skin;
  std::string preparedDefinition;  // a definition name the car reads instead of its own
  std::array<std::int32_t, 2> entryValues{-1, -1};
  std::int32_t pitGroup = -1;
  std::int32_t garageSpot = -1;
  std::int32_t receivedStatus = 0;
  float partResendTime = 0.0f;
  float lastStateTime = 0.0f;
  float rulesTime = 0.0f;
  float stateSendTimer = 0.0f;
  // The car's share (0..1) of the line order that the host last sent.
  float lineShare = 0.0f;
  VehicleMessage lastMessage;
  bool shown = true;
  // Whether the slot's car is wanted on screen: its own flag (for remote and
  // replayed cars) and the car's.
  bool displayFlag = true;
  bool carDisplayFlag = true;
  std::string memoryFileName;
  // The setup file the car reads for the session ("" : its definition's own
  // setup), chosen by the garage when the session's setups are set.
  std::string setupFileName;
  std::int32_t configSource = kNoConfig;
  bool reloadPending = false;
  bool networkCopy = false;
  std::int32_t isSafetyCar = 0;
  // The driving aids used: bit 0 AI driven, bit 1 the player drove, six
  // 2-bit levels in bits 2-13, two on/off aids in bits 14-15; five more in
  // the byte.
  std::uint16_t aidsUsed = 0;
  std::uint8_t aidsUsedFlags = 0;

 private:
  // Pit group from the slot id and the steward's group names.
  std::int32_t ChoosePitGroup();
  bool SpotTaken(std::int32_t group, std::int32_t spot) const;
  bool TryGroup(std::int32_t group, std::int32_t first, std::int32_t last);
  // One {type, level} of a track's configuration into the selection.
  void ApplyConfiguredLevel(const UpgradeList& upgrades, const UpgradeChoice& choice);

  DynMan& manager_;
};
