#pragma once
// What the vehicles ask of the car presentation (subsystem 10): the car's
// graphics and the player's telemetry data log. The plain form draws and
// logs nothing; the data log is never open. The car's sounds are its own.
#include <cstdint>
#include <string>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "vehicle/car/cardrawstate.h"
#include "vehicle/location/partrecord.h"

class HatPolygon;
class Reaction;
class Slot;
struct Instance;

// One spark point of a car's graphics: where it is on the car and how it
// sparks (high 4 bits the strength, low 4 bits the count).
struct PackedSpark {
  Vector3 point;
  std::uint8_t strengthAndCount = 0;
};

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
  // The driver's eye in the world (with the head, the seat and the cockpit's
  // shake) and its angles; false when the car has no graphics.
  virtual bool CockpitEye(const Slot& /*slot*/, Vector3& /*position*/, Vector3& /*angles*/) { return false; }
  // The player's car's mirror set up for the driver's eye. Plain: no mirror.
  virtual void PrepareMirror(Slot& /*slot*/) {}
  virtual void SetPose(Slot& /*slot*/, const Vector3& /*position*/, const Vector3& /*angles*/,
                       const Matrix3& /*orientation*/) {}
  // Where the graphics' origin lies from the body's origin (car axes): the
  // vehicle sets it once it knows its centre of mass.
  virtual void SetGraphicalOffset(Slot& /*slot*/, const Vector3& /*offset*/) {}
  // The engine's rev limit in rpm: the top of a tachometer that reads
  // against it.
  virtual void SetTachometerMax(Slot& /*slot*/, float /*rpm*/) {}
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
  // The box the car's graphics fill with their wheels and wings, in car axes
  // about the body's origin; false when the car has no graphics of its own
  // (none loaded, or the placeholder).
  virtual bool BodyBox(const Slot& /*slot*/, Vector3& /*min*/, Vector3& /*max*/) { return false; }
  // The point the air flows about (car axes, about the body's origin), from
  // the car's cockpit information; false as for BodyBox.
  virtual bool FlowPoint(const Slot& /*slot*/, Vector3& /*point*/) { return false; }
  // The instance whose collision-body meshes (mesh flag 0x100000) are the
  // car's body for other cars' feelers, and the offset of its frame in car
  // axes about the body's origin; null as for BodyBox.
  virtual const Instance* CollisionBody(const Slot& /*slot*/, Vector3& /*offset*/) { return nullptr; }
  // The three engine values the graphics show (exhaust glow and the like).
  virtual void SetEngineValues(Slot& /*slot*/, float /*a*/, float /*b*/, float /*c*/) {}
  // The 13 body points of the collision instance, relative to the graphics'
  // reference point (car axes).
  virtual void SetBodyPoints(Slot& /*slot*/, const Vector3* /*points*/, std::int32_t /*count*/) {}
  // Damage shown on the car. The instance name of numbered part n (0..11),
  // null when the graphics have none; whether the car takes body marks; a
  // body mark (kind, strength) pending at a feeler, at a point in car axes;
  // an impact's dent at a point (car axes) with its deformation vector.
  // Plain: no parts, no marks, no dents.
  virtual const char* PartInstanceName(const Slot& /*slot*/, std::int32_t /*part*/) { return nullptr; }
  virtual bool MarksAllowed(const Slot& /*slot*/) { return false; }
  virtual void MarkBody(Slot& /*slot*/, std::int32_t /*feeler*/, std::int32_t /*kind*/, float /*strength*/,
                        const Vector3& /*point*/) {}
  virtual void ApplyImpact(Slot& /*slot*/, double /*time*/, const Vector3& /*point*/, const Vector3& /*deformation*/) {
  }
  // A repair of the car's body at a time: all dents undone (full) or only
  // the deepest. Plain: no dents.
  virtual void RepairDamage(Slot& /*slot*/, double /*time*/, bool /*full*/) {}
  // A peer's or the replay's record of the car's part states (the bytes its
  // GetPartRecord gave there), and a damage amount for all its deformable
  // parts. Plain: no parts.
  virtual void ApplyPartRecord(Slot& /*slot*/, const PartRecord& /*record*/) {}
  virtual void ApplyDamageMessage(Slot& /*slot*/, float /*damage*/) {}
  // What the car shows this frame (pose, lights, wheels, shadow, opacity).
  virtual void SetDrawState(Slot& /*slot*/, const CarDrawState& /*state*/) {}
  // One of the body model's pending sparks handed over: kind 0..3 names the
  // underbody corner, velocity (world) where its sparks fly.
  virtual void TakeCornerSpark(Slot& /*slot*/, std::int32_t /*kind*/, std::uint8_t /*strength*/,
                               const Vector3& /*velocity*/) {}
  // The sparks the car's graphics were handed since their last emission
  // thrown at the car's pose over the ground (none when emit is false), and
  // forgotten.
  virtual void EmitEffects(Slot& /*slot*/, const Matrix3& /*orientation*/, const Vector3& /*position*/,
                           const HatPolygon* /*ground*/, bool /*emit*/) {}
  // The car's own debris reaction, which the surface effects update each
  // frame; null when it has none.
  virtual Reaction* OwnReaction(const Slot& /*slot*/) { return nullptr; }
  // Where spark bit 0..28 of a remote or replayed car's packed state sparks
  // (car axes; bits 25 and up: the fixed parts) and its strength and count
  // byte; false when the graphics have no such point.
  virtual bool SparkPoint(const Slot& /*slot*/, std::int32_t /*bit*/, PackedSpark& /*spark*/) { return false; }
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
  // A timing line (0 finish, 1 and 2 the sectors) crossed by the slot's car
  // at time; only the logged car's crossings are recorded.
  virtual void WriteDataLogEvent(const Slot& /*slot*/, std::int32_t /*line*/, float /*time*/) {}
};
