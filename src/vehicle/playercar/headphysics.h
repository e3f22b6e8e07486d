#pragma once
// HeadPhysics: the driver's head as its own body, held to the chassis by the
// springs of the car's head-physics file. Its motion moves the cockpit view.
//
// The file is outside input: at most kMaxSprings springs are kept (further
// ones are traced and dropped), and a spring or limit value beyond
// +-1e8 (or not finite) leaves the head without springs (traced).
#include <cstdint>
#include <string>
#include <vector>

#include "physics/vector3d.h"
#include "vehicle/playercar/headspring.h"

class ConfigLine;
class RigidBody;

class HeadPhysics {
 public:
  static constexpr std::int32_t kMaxSprings = 64;
  // The array grows by this many records at a time.
  static constexpr std::int32_t kGrowth = 3;
  // The extension the squared terms see is limited to +-kSquaredLimit.
  static constexpr double kSquaredLimit = 0.05;

  // Clears the record, keeps the rest pose and the head body, and reads the
  // file when there is a body. False when the file could not be opened or
  // was rejected (the record then holds no springs).
  bool Load(RigidBody* head, const std::string& path, const Vector3d& restPosition, const Vector3d& restOrientation);
  // Adds every spring's force to the head body at its head point; the
  // chassis gets no reaction.
  void ApplySpringForces(const RigidBody& chassis) const;
  // No body, no springs, everything zero.
  void Clear();
  // Lets the head come to rest in the standing chassis under gravity and its
  // springs; its rest offset becomes the reference and its placement is
  // restored. False when there is no head or it never came to rest.
  bool Settle(const RigidBody& chassis);
  // The head's offset from its reference in the chassis frame, and its
  // rotation against the chassis as angles; with clamp limited to the file's
  // ranges. Zero without a head.
  void GetOffset(const RigidBody& chassis, Vector3d& offset, Vector3d& rotation, bool clamp) const;

  std::int32_t Count() const { return count; }
  const HeadSpring& Spring(std::int32_t i) const { return springs[static_cast<std::size_t>(i)]; }

  RigidBody* body = nullptr;
  Vector3d restPosition;
  Vector3d MinPos;
  Vector3d MaxPos;
  Vector3d restOrientation;
  Vector3d MinOri;
  Vector3d MaxOri;
  std::int32_t capacity = 0;
  std::int32_t count = 0;
  std::vector<HeadSpring> springs;

 private:
  // One key=value line of the file.
  void ReadLine(ConfigLine& line);
  // Starts a spring of the kind named; an unknown kind adds none.
  void StartSpring(const char* kindText);
  // True when every stored number lies within +-1e8.
  bool IsPlausible() const;
  // The spring the keys apply to; -1 when none (or a dropped one).
  std::int32_t current_ = -1;
  bool tooManyTraced_ = false;
};
