#pragma once
// DamageDefinition: how a car breaks, read from its damage file: tyre radius
// and aero loss from damage, the detachable wings, wheels and twelve numbered
// parts, the scene instances damage switches, and the wall-skid threshold.
#include <array>
#include <limits>
#include <string>

#include "world/objects/partphysics.h"

struct DamageDefinition {
  static constexpr int kPartCount = 12;
  static constexpr int kWheelCount = 4;
  // Instance names keep at most this many characters.
  static constexpr int kMaxInstanceName = 31;
  using InstanceName = std::array<char, kMaxInstanceName + 1>;
  using Position = std::array<float, 3>;

  // Reads the file's "[PHYSICAL]" blocks over the current values; the file
  // may be plain, gzip-compressed or in memory ("?|"). -1 when it cannot be
  // opened, else 0. Values that do not read change nothing.
  int Load(const std::string& path);

  float RadiusAdd = 0.0f;
  float RadiusMult = 0.0f;
  float RadiusMax = 0.0f;
  float Engine = 0.0f;
  float AeroDiv = 0.0f;
  float AeroMin = 0.0f;
  float VertMult = 0.0f;

  float FrontWingDetach = 0.0f;
  float FrontWingRandom = 0.0f;
  Position FrontWingPos{};
  PartPhysics FrontWing;
  float RearWingDetach = 0.0f;
  float RearWingRandom = 0.0f;
  Position RearWingPos{};
  PartPhysics RearWing;

  std::array<float, 2> TireCutDull{8000.0f, 0.3f};
  std::array<float, 2> TireCutSharp{1000.0f, 0.6f};
  float WheelBend = 0.0f;
  float WheelDetach = 0.0f;
  float WheelRandom = 0.0f;
  std::array<PartPhysics, kWheelCount> Wheels{};

  // Suspension instances: front-left, front-right, rear-left, rear-right.
  InstanceName FLSuspIns{};
  InstanceName FRSuspIns{};
  InstanceName RLSuspIns{};
  InstanceName RRSuspIns{};

  std::array<float, kPartCount> PartDetach{};
  std::array<float, kPartCount> PartRandom{};
  std::array<Position, kPartCount> PartPos{};
  std::array<PartPhysics, kPartCount> Parts{};

  InstanceName RadiatorCoverInstance{};
  InstanceName DeactivateInstance{};
  InstanceName ActivateInstance{};

  float WallSkidThresh = std::numeric_limits<float>::max();
};
