#pragma once
// What the vehicles ask of the network session. The plain form is an
// offline session: the local player is present, no remote states arrive.
#include <cstdint>

#include "foundation/math/vector3.h"

struct VehicleMessage;

// The server's vehicle-rules record of this machine's car: its fuel and the
// four tyres' wear as 16-bit shares of full, with the session's parc-fermé
// settings of fuel and tyres.
struct ServerVehicleRules {
  std::uint16_t fuel = 0;
  std::uint16_t tyreWear[4] = {};
  std::int32_t parcFermeFuel = 0;
  std::int32_t parcFermeTires = 0;
};

class VehicleNet {
 public:
  virtual ~VehicleNet() = default;
  // 0 no session.
  virtual std::int32_t State() { return 0; }
  // Whether this machine's player record says it drives a car; true offline.
  virtual bool PlayerDrives() { return true; }
  virtual float VehicleUpdateInterval(std::int32_t /*slotId*/) { return 0.01f; }
  // The remote car's state interpolated at the time; false when none.
  virtual bool GetVehicleSample(std::int32_t /*slotId*/, double /*time*/, VehicleMessage& /*out*/) { return false; }
  // A received state of a remote car, kept for its interpolation. Plain:
  // no remote cars, nothing kept.
  virtual void StoreVehicleSample(std::int32_t /*slotId*/, const VehicleMessage& /*state*/) {}
  // Stamps a record made here with this machine's node (StampMessageSource).
  virtual void StampMessageTime(VehicleMessage& record);
  // Moves the slot's received samples by the offset (a contact pushed the car).
  virtual void MoveVehicleSample(std::int32_t /*slotId*/, const Vector3& /*offset*/) {}
  // Adds to the velocity of the slot's received state and sample (a contact
  // knocked the car).
  virtual void AddVehicleSampleVelocity(std::int32_t /*slotId*/, const Vector3& /*change*/) {}
  // Whether the remote car is shown, and whether it takes part in contacts
  // with other cars, as its latest sample left them (the state's age
  // against "Extrapolation Time" and the collision fade threshold).
  virtual bool RemoteShown(std::int32_t /*slotId*/) { return true; }
  virtual bool RemoteCollidable(std::int32_t /*slotId*/) { return true; }
  // The time of the slot's latest received state; false when none came.
  virtual bool LatestStateTime(std::int32_t /*slotId*/, double& /*time*/) { return false; }
  // How far (m, level distance) from the viewed car remote cars are tested
  // for contacts, and the time (s) over which a contact with a remote car
  // fades as its state ages (0: no fade).
  virtual float NetworkCollisionRadius() { return 0.0f; }
  virtual float RemoteContactFadeTime() { return 0.0f; }
  // The server's session setting "Safety Car Collidable" as this client
  // last received it; false when there is none (offline, or hosting).
  virtual bool ServerSafetyCarCollidable(bool& /*collidable*/) { return false; }
  virtual std::int32_t TemporaryVehicleGraphics() { return 0; }
  virtual bool DelayVehicleGraphics() { return false; }
  // The server's record for this machine's car; false when there is none
  // (offline, or hosting).
  virtual bool GetServerVehicleRules(ServerVehicleRules& /*out*/) { return false; }

  // The host's session settings "Allow AI Toggle" and "Allow Hotswaps".
  virtual bool AllowAIToggle() { return true; }
  virtual bool AllowHotswaps() { return true; }
  // Announces a coming driver change of the slot (false: not sent), and
  // hands the car over to the driver.
  virtual bool SendCoDriverValue(std::int32_t /*slotId*/, std::int32_t /*driver*/, float /*time*/) { return false; }
  virtual void SendCoDriverHandover(std::int32_t /*slotId*/, std::int32_t /*driver*/) {}
};
