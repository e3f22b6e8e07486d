/*
 * Reads one part's coefficients from a line, forming each key from the caller's prefix and a fixed
 * suffix. The rake triples are read first, then the motion triples through a table that also knows
 * which sign of which component would push along the motion, and last the rotation triple, which
 * is made non-negative.
 */
#include "vehicle/definition/aerorake.h"

#include <cmath>

#include "foundation/base/trace.h"
#include "vehicle/definition/keyvalues.h"

namespace {

// A motion direction: the component that must not point along it.
struct AxisForce {
  const char* suffix;
  // A member pointer, so one constant table serves every AeroRake object.
  AeroRake::Triple AeroRake::*triple;
  int axis;
  double sign;  // +1: the direction is +axis
  const char* message;
};

constexpr AxisForce kAxisForces[] = {
    {"Left", &AeroRake::Left, 0, 1.0, "+x force applied when moving in +x direction"},
    {"Right", &AeroRake::Right, 0, -1.0, "-x force applied when moving in -x direction"},
    {"Up", &AeroRake::Up, 1, 1.0, "+y force applied when moving in +y direction"},
    {"Down", &AeroRake::Down, 1, -1.0, "-y force applied when moving in -y direction"},
    {"Aft", &AeroRake::Aft, 2, 1.0, "+z force applied when moving in +z direction"},
    {"Fore", &AeroRake::Fore, 2, -1.0, "-z force applied when moving in -z direction"},
};

}  // namespace

bool AeroRake::HasRake() const {
  for (const Triple* triple : {&NegRakeDrag, &PosRakeDrag, &NegRakeLift, &PosRakeLift}) {
    for (const double value : *triple) {
      if (value != 0.0) return true;
    }
  }
  return false;
}

void AeroRake::ReadKeys(ConfigLine& line, const std::string& prefix) {
  const std::pair<const char*, Triple*> rakes[] = {
      {"NegRakeDrag", &NegRakeDrag}, {"PosRakeDrag", &PosRakeDrag},
      {"NegRakeLift", &NegRakeLift}, {"PosRakeLift", &PosRakeLift},
  };
  for (const auto& [suffix, triple] : rakes) ReadModifiedDoubles(line, (prefix + suffix).c_str(), *triple);

  for (const AxisForce& force : kAxisForces) {
    Triple& triple = this->*force.triple;
    // Skipping here keeps a triple stored earlier from being traced again on each later line.
    if (!ReadModifiedDoubles(line, (prefix + force.suffix).c_str(), triple)) continue;
    // For "Right" the sign is -1: an x of -0.2 gives 0.2 and is traced, while 0.2 or 0 is not.
    if (triple[static_cast<std::size_t>(force.axis)] * force.sign > 0.0) TRACE(1, "%s", force.message);
  }

  if (ReadModifiedDoubles(line, (prefix + "Rot").c_str(), Rot)) {
    for (double& value : Rot) value = std::fabs(value);
  }
}
