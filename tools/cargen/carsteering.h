#pragma once
// The driver's hands on the steering wheel: each arm mesh carries one bone
// that turns it about the steering wheel's axis through the wheel's centre,
// and the arm's animation file holds "CATSTEER", which the car graphics set
// by the steering: the hands turn as far as a steering wheel turning a
// quarter turn per unit of steering.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/meshes/kvmformat.h"
#include "foundation/math/vector3.h"

// The bone record of an arm turning about the pivot.
std::array<std::uint8_t, kvm::kBoneBytes> ArmSteeringBone(const Vector3& pivot);
// The bytes of the arms' animation file: "CATSTEER" about the axis (a unit
// vector), turning the way the steering wheel turns.
std::vector<std::uint8_t> ArmSteeringFile(const Vector3& axis);
