#pragma once
// The peers of a network session as race control's receivers see them
// (node 1 hosts, node 2 drives slot 2, node 3 administers), and a replay
// whose playing (and driving of cars) the test switches.
#include <cstdint>

#include "app/services/camera.h"
#include "world/events/messagesource.h"

class SessionPeers : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return node == 1; }
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == 2 && slotId == 2; }
  bool IsAdministrator(std::int32_t node) const override { return node == 3; }
};

class SwitchedReplay : public ReplayService {
 public:
  int GetState() const override { return state; }
  bool IsReplayDriven() const override { return driven; }
  void AddTiming(const VehicleMessage& /*record*/) override { ++timings; }
  int state = kOff;
  bool driven = false;
  int timings = 0;  // timing-line records handed to the lap timing
};
