#pragma once
// SessionSlots: the vehicle slots and the running session as the opponent
// set-up, the starting grid and the session simulation reach them: the
// dynamics manager's slots and active list, race control's session values and
// end step, the computer drivers' reference laps, the session clock and the
// message queues. Those modules lie above this one; reached by
// Linked<SessionSlots>(), with the implementation the composition root
// registers. The plain answers are those of a program without them: no
// slots, no session.
#include <cstdint>
#include <vector>

struct SessionCar;
struct VehicleMessage;

class SessionSlots {
 public:
  static constexpr std::int32_t kSlotCount = 104;
  static constexpr std::int32_t kSafetyCarSlot = 104;

  virtual ~SessionSlots() = default;

  // Occupied slots (control kind other than -1), by slot number.
  virtual std::int32_t ActiveCount() { return 0; }
  virtual SessionCar* Active(std::int32_t /*index*/) { return nullptr; }
  // Slot 0..103, then the extra slots from 104 (the safety car); null
  // outside them.
  virtual SessionCar* Slot(std::int32_t /*number*/) { return nullptr; }
  virtual std::int32_t ExtraSlotCount() { return 0; }
  // The slot id of the local player's vehicle; -1 when the session has none.
  virtual std::int32_t PlayerSlotId() { return -1; }
  // The number of vehicles of the session, and the active list rebuilt.
  virtual void SetVehicleCount(std::int32_t /*count*/) {}
  virtual void RebuildActiveList() {}

  // The slot takes the listed vehicle at that position: its file, index and
  // driver names (then the slot loads its upgrades and track configuration).
  // An index outside the list leaves the slot as it was.
  virtual void SetVehicleByIndex(SessionCar& car, std::int32_t index);
  // The slot's control kind changes (the slot handles the change).
  virtual void SetControlKind(SessionCar& car, std::int32_t kind);
  // The current race's track configuration is applied to the slot's vehicle.
  virtual void ApplyTrackVehicleConfig(SessionCar& /*car*/) {}

  // The computer drivers' reference values (their reference lap times among
  // them), once per session.
  virtual void PreparePerformanceAll() {}

  // Race control: the session's lap count, start and end time, the race
  // length scale; its session-end update.
  virtual std::int32_t SessionLapCount() { return 0; }
  virtual float SessionStartTime() { return 0.0f; }
  virtual float SessionEndTime() { return 0.0f; }
  virtual float RaceLengthScale() { return 1.0f; }
  virtual void SessionEndUpdate(std::int32_t /*flag*/) {}

  // The session clock (seconds).
  virtual double SessionClock() { return 0.0; }
  virtual void SetSessionClock(double /*seconds*/) {}

  // Network: the stamp of a record made on this machine; both message queues
  // emptied.
  virtual void StampMessage(VehicleMessage& record);
  virtual void ClearMessageQueues() {}

  // Whether the local player drives this car.
  bool IsPlayerVehicle(const SessionCar& car);
};

// The session helpers the career, the seasons and the scoring share.
// Session types (Game::SessionType) 5-8 are qualifying sessions, 10-13 races.
constexpr bool IsQualifyingSessionType(std::int32_t type) { return type >= 5 && type <= 8; }
constexpr bool IsRaceSessionType(std::int32_t type) { return type >= 10 && type <= 13; }
// The active cars of the session, in slot order.
std::vector<SessionCar*> ActiveCars();
// The local player's car; null when the session has none.
SessionCar* LocalPlayerCar();
// The active car at that place (1 = first); null when none is.
SessionCar* CarAtPlace(std::int32_t place);
// True while a replay plays back.
bool ReplayIsPlaying();
