#pragma once
// The vehicles' questions to the network session, answered by NetComm:
// the session state, whether this machine drives, the host's rules and the
// session's permissions, the remote cars' received states and the shown
// poses smoothed from them, and how often this machine sends its car.
#include "vehicle/links/netlink.h"

class NetComm;

class NetVehicleNet final : public VehicleNet {
 public:
  explicit NetVehicleNet(NetComm& net) : net_(net) {}
  std::int32_t State() override;
  bool PlayerDrives() override;
  bool ServerSafetyCarCollidable(bool& collidable) override;
  std::int32_t TemporaryVehicleGraphics() override;
  bool DelayVehicleGraphics() override;
  bool GetServerVehicleRules(ServerVehicleRules& out) override;
  bool AllowAIToggle() override;
  bool AllowHotswaps() override;
  float VehicleUpdateInterval(std::int32_t slotId) override;
  bool GetVehicleSample(std::int32_t slotId, double time, VehicleMessage& out) override;
  void StoreVehicleSample(std::int32_t slotId, const VehicleMessage& state) override;
  void MoveVehicleSample(std::int32_t slotId, const Vector3& offset) override;
  void AddVehicleSampleVelocity(std::int32_t slotId, const Vector3& change) override;
  bool LatestStateTime(std::int32_t slotId, double& time) override;
  bool RemoteShown(std::int32_t slotId) override;
  bool RemoteCollidable(std::int32_t slotId) override;
  float NetworkCollisionRadius() override;
  float RemoteContactFadeTime() override;

 private:
  // The session's permission bits (byte 109 of its description); all set
  // offline.
  std::uint8_t Permissions();

  NetComm& net_;
};
