#pragma once
// A car's race with its own pit box from the track's pit places (box
// numbers count from 1) and the pit state its driver asks for.
#include <cstdint>

#include "ai/aidatabase.h"
#include "ai/driver/driverrace.h"

class OwnBoxRace : public DriverRace {
 public:
  OwnBoxRace(const AIDatabase& db, std::int32_t box)
      : box_(box), spot_(db.pitTable[static_cast<std::size_t>(box - 1)]) {}
  bool HasPitGroup() const override { return true; }
  std::int32_t PitBoxNumber() const override { return box_; }
  Vector3 PitSpot() const override { return spot_.position; }
  float PitSpotYaw() const override { return spot_.orientation.y; }
  std::int32_t PitState() const override { return pitState; }
  void SetPitState(std::int32_t s) override { pitState = s; }
  std::int32_t pitState = 0;

 private:
  std::int32_t box_;
  LocationEntry spot_;
};
