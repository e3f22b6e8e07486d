#pragma once
// SlotAIDriver: the computer driver a slot holds: its AIDriver bound to the
// slot's car and to the session's shared field.
#include "ai/aidriver.h"
#include "ai/driver/slotcar.h"
#include "ai/driver/slotrace.h"
#include "vehicle/slots/slotdriver.h"

class SlotAIDriver final : public SlotDriver {
 public:
  SlotAIDriver(Slot& slot, DriverField& field);
  void SetSlotId(std::int32_t id) override { driver_.SetSlotId(id); }
  bool TrackPath() override;
  void Update() override { driver_.Update(); }
  void HandleEvent(std::int32_t kind) override { driver_.HandleEvent(kind); }
  void ResetPathState(std::int32_t start) override;
  void ResetState() override { driver_.InitForControl(); }
  void ResetForSession(bool reload) override;
  void LoadPersonality(const char* driver) override;
  void SetDefinitionValues(const float* aimSpeeds, const float* slipReaction) override;
  bool PlanPitFuel() override {
    driver_.PlanPitFuel();
    return true;
  }
  void Resume() override { driver_.Resume(); }
  void FinishPitStop() override { driver_.FinishPitStop(); }
  void RequestPitStop() override { driver_.RequestPitStop(); }
  bool ShouldRetire() const override { return driver_.ShouldRetire(); }
  void ReplyToChat(const char* line) override { driver_.ReplyToChat(line); }
  void OnCarContact(float x, float y, float z) override { driver_.OnCarContact(Vector3{x, y, z}); }
  // What the driver knows, for the tools that watch it.
  const AIDriver& Driver() const { return driver_; }

 private:
  // The session's values and clock as they are now, for a reset called
  // between AI steps.
  void ReadSession();

  // The driver before the car view it reads (the object's order).
  AIDriver driver_;
  SlotCar car_;
  SlotRace race_;
  DriverField& field_;
};
