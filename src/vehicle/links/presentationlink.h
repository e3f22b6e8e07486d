#pragma once
// What the vehicles ask of the car presentation (subsystem 10): the car's
// graphics, its sounds and the player's telemetry data log. The plain form
// draws, plays and logs nothing; the data log is never open.
#include <cstdint>
#include <string>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "vehicle/car/cardrawstate.h"
#include "vehicle/location/partrecord.h"

class Slot;

class VehiclePresentation {
 public:
  virtual ~VehiclePresentation() = default;

  // Graphics of the slot's car from the expanded in-memory description
  // (empty: the placeholder); Release frees them.
  virtual void LoadGraphics(Slot& /*slot*/, const std::string& /*description*/) {}
  virtual void ReleaseGraphics(Slot& /*slot*/) {}
  virtual void ResetGraphics(Slot& /*slot*/) {}
  virtual void SetViewMode(Slot& /*slot*/, std::int32_t /*mode*/) {}
  // The view mode the car's graphics are in (1: from the cockpit).
  virtual std::int32_t ViewMode(const Slot& /*slot*/) { return 0; }
  virtual void SetPose(Slot& /*slot*/, const Vector3& /*position*/, const Vector3& /*angles*/,
                       const Matrix3& /*orientation*/) {}
  virtual void SetRimRadius(Slot& /*slot*/, std::int32_t /*wheel*/, float /*radius*/) {}
  virtual void SetWheelState(Slot& /*slot*/, std::int32_t /*wheel*/, float /*travel*/, float /*rotation*/,
                             float /*steering*/) {}
  // The 18 detachable-part states (bits 0-17) and the graphics' status byte.
  virtual std::uint32_t PartStates(const Slot& /*slot*/) { return 0; }
  virtual void ApplyPartStates(Slot& /*slot*/, std::uint32_t /*states*/) {}
  // The 16-byte part record the network carries (all zero in the plain form).
  virtual PartRecord GetPartRecord(const Slot& /*slot*/) { return {}; }
  // Whether the graphics have wheel part w (0..3) and a lights part.
  virtual bool HasWheelPart(const Slot& /*slot*/, std::int32_t /*wheel*/) { return true; }
  virtual bool HasLightsPart(const Slot& /*slot*/) { return false; }
  // The three engine values the graphics show (exhaust glow and the like).
  virtual void SetEngineValues(Slot& /*slot*/, float /*a*/, float /*b*/, float /*c*/) {}
  // The 13 body points of the collision instance, relative to the graphics'
  // reference point (car axes).
  virtual void SetBodyPoints(Slot& /*slot*/, const Vector3* /*points*/, std::int32_t /*count*/) {}
  // Pit-area set-up of the car.
  virtual void SetUpPitArea(Slot& /*slot*/, bool /*withScene*/) {}
  // What the car shows this frame (pose, lights, wheels, shadow, opacity).
  virtual void SetDrawState(Slot& /*slot*/, const CarDrawState& /*state*/) {}
  // A one-shot event of the car's sound file at a priority, gain and pitch.
  virtual void PlayCarEvent(Slot& /*slot*/, std::int32_t /*sound*/, std::int32_t /*priority*/, float /*gain*/,
                            float /*pitch*/) {}
  // The car's gear-change sound, up or down.
  virtual void PlayShiftSound(Slot& /*slot*/, bool /*up*/) {}
  // The expanded graphics description of the slot's vehicle as text; "" when
  // there is nothing to expand.
  virtual std::string ExpandGraphicsDescription(Slot& /*slot*/) { return {}; }
  // Setups.
  virtual void PrepareSetups() {}
  virtual void SelectSetup(Slot& /*slot*/) {}
  virtual void SavePlayerSetup(Slot& /*slot*/) {}

  // Data log: its file name, open state and sample interval in steps.
  virtual std::string DataLogFileName() { return {}; }
  virtual void SetDataLogFileName(const std::string& /*name*/) {}
  virtual bool DataLogOpen() { return false; }
  virtual std::int32_t DataLogInterval() { return 4; }
  virtual void OpenDataLog() {}
  virtual void CloseDataLog() {}
  virtual void WriteDataLogSample() {}
  virtual void WriteDataLogStatus() {}
};
