#pragma once
// AIDriverFactory: makes every slot's computer driver, all sharing one
// field, and keeps the field's track order ring in step for the dynamics
// manager (the ring's reset, its sort and the geometry cache's stale marks).
#include "ai/driver/driverfield.h"
#include "vehicle/links/ailink.h"
#include "vehicle/slots/slotdriverfactory.h"

class AIDatabase;

class AIDriverFactory final : public SlotDriverFactory, public VehicleAI {
 public:
  explicit AIDriverFactory(AIDatabase& database) { field.database = &database; }
  std::unique_ptr<SlotDriver> Make(Slot& slot) override;

  // The slot's driver decides and commands its car.
  void Update(Slot& slot) override;
  void ResetPathState(Slot& slot, std::int32_t start) override;
  // A computer-driven car put back on its start spot stands there with its
  // driver starting over, whatever it was doing before.
  void ResetState(Slot& slot) override;
  void CancelPitRequest(Slot& slot) override;
  void ResetForSession(Slot& slot, bool reload) override;
  void LoadPersonality(Slot& slot, const char* driver) override;
  void ResetTrackOrder() override { field.ring.Reset(); }
  void BeginTick(double stepTime) override;
  void UpdateTrackOrder() override;
  // The reference values of every active car, once per session (each
  // slot's expected lap time becomes its session entry's reference lap); a
  // slot loading a vehicle has them prepared again.
  void PreparePerformanceAll() override;
  void SetPerformancePrepared(Slot& slot, bool prepared) override;
  void MarkNeighbourCacheStale() override { field.cache.MarkAllStale(); }
  void SetDefinitionValues(Slot& slot, const float* aimSpeeds, const float* slipReaction) override;
  // The circuit's pit and garage places as its waypoint file gives them.
  bool PitLocationSet(std::int32_t group) override;
  bool GarageLocationSet(std::int32_t group, std::int32_t spot) override;

  DriverField field;

 private:
  // The field's active list from the dynamics manager's.
  void TakeActiveList();
};
