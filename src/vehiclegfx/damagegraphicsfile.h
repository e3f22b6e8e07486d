#pragma once
// What a car's damage file says about its graphics: how far vertices may be
// dented (a default and smaller limits inside restriction spheres), the
// spheres dents stay out of, the instances that dent, and each wheel's
// suspension instance with its connection fractions. The physics reads the
// same file for its own keys.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/vector3.h"

struct DamageGraphicsSettings {
  static constexpr std::size_t kMaxDeformableNames = 128;
  // More spheres than this are ignored (traced): a file cannot make the
  // vertex set-up run without end.
  static constexpr std::size_t kMaxSpheres = 256;
  static constexpr std::int32_t kWheelCount = 4;

  struct RestrictionSphere {
    Vector3 centre;
    float radiusSquared = 0.0f;
    float limitSquared = 0.0f;
  };
  struct ForceFieldSphere {
    Vector3 centre;
    float radiusSquared = 0.0f;
  };
  struct Suspension {
    bool hasConnection = false;
    std::array<float, 2> connection{};
    std::string instance;  // upper case; empty when none is named
  };

  float defaultLimitSquared = 1.0f;
  std::vector<RestrictionSphere> restrictions;
  std::vector<ForceFieldSphere> forceFields;
  std::vector<std::string> deformableNames;
  std::array<Suspension, kWheelCount> suspensions;

  // Reads the file (plain, compressed or in memory); false when it cannot be
  // opened, leaving the settings empty.
  bool Read(const std::string& path);
};

// The damage file a vehicle definition names ("DamageFile", found beside the
// definition); "" when it names none or the file cannot be found.
std::string DamageFileOfDefinition(const std::string& definitionPath);
