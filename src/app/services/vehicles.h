#pragma once
// What the life cycle, the sessions and the content loading ask of the
// vehicles: the dynamics manager (Update steps all physics of the frame at the
// fixed rate), its vehicle slots and the tyre brands.
#include <cstdint>

#include "app/gamemodule.h"

class DynManService : public GameModule {
 public:
  DynManService() : GameModule("DynMan") {}
  using GameModule::GameModule;
  // The regular vehicle slots are 0..103; the slot after them carries the safety car.
  static constexpr std::int32_t kSlotCount = 104;
  static constexpr std::int32_t kSafetyCarSlot = 104;

  virtual void Update() {}
  // Between physics ticks: every car drawn, lit and heard at the frame's time.
  virtual void FrameUpdate(double /*time*/) {}

  // The active vehicle slots, in slot order: their number and the slot id of entry n.
  virtual std::int32_t ActiveSlotCount() const { return 0; }
  virtual std::int32_t ActiveSlot(std::int32_t /*n*/) const { return -1; }
  // Driver of the slot: -1 none, 0 local player, 1 AI, 2 remote, 3 replay.
  virtual std::int32_t ControlKind(std::int32_t /*slot*/) const { return -1; }
  // Each active car shown or hidden as its display flags and the steward's
  // solo flag want it (every frame, before the cars are drawn).
  virtual void RefreshShownVehicles() {}
  // Resets the slot's rules state and, when force is set or the car is not
  // lined up yet, places it on its start spot.
  virtual void ReturnToStartSpot(std::int32_t /*slot*/, bool /*force*/) {}
  // True when a local player's car is selected and its slot holds the
  // session's start (a race then starts paused behind the menus).
  virtual bool PlayerStartHeld() const { return false; }
  // True when the car stands within 2 m of its garage spot.
  virtual bool IsInGarageSpot(std::int32_t /*slot*/) const { return false; }
  virtual void AssignGarageLocation(std::int32_t /*slot*/) {}
  // The safety car's run: Begin prepares its slot for computer driving (the
  // flag: it waits for the field before setting the pace); the active flag
  // deploys it. Plain: a program without a safety car.
  virtual void BeginSafetyCarRun(bool /*follow*/) {}
  virtual void SetSafetyCarRunActive(bool /*active*/) {}
  // The race steward writes the session's results: the plugins hear the
  // session ended.
  virtual void NotifyPluginsSessionEnd() {}
  // The race steward's event line, kept for the plugins while their event
  // text exists.
  virtual void AppendEventText(const char* /*line*/) {}
};

// The tyre brands of the tyre folder, loaded with the content and freed with it.
class TireManagerService : public RootBase {
 public:
  virtual void LoadAll() {}
  // Frees every brand with its name, texts and compounds and empties the list.
  virtual void Clear() {}
};
