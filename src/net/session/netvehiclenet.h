#pragma once
// The vehicles' questions to the network session, answered by NetComm:
// the session state, whether this machine drives, the host's rules and the
// session's permissions. The remote cars' samples and smoothing stay the
// plain form's until the link statistics exist.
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

 private:
  // The session's permission bits (byte 109 of its description); all set
  // offline.
  std::uint8_t Permissions();

  NetComm& net_;
};
