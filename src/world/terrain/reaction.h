#pragma once
// Reaction: one particle effect of a track surface or of the cars (dust,
// smoke, spray, marks, sparks, debris), defined by one REACTION line of the
// terrain data file. Reading and comparing happen here; the particles
// themselves are made and moved by the particle code.
#include <array>
#include <cstdint>
#include <memory>

#include "world/terrain/particlesystemdesc.h"

class ConfigLine;

class Reaction {
 public:
  // Kinds, in the order of their REACTION names.
  enum Kind : std::int32_t {
    kDust = 0,
    kDirt = 1,
    kWhiteSmoke = 2,
    kTireSmoke = 3,
    kBlackSmoke = 4,
    kFlames = 5,
    kSpray = 6,
    kSplash = 7,
    kSkid = 8,
    kSoftSkid = 9,
    kWetSkid = 10,
    kGroove = 11,
    kWetGroove = 12,
    kParticle = 13,
    kSpark = 14,
    kWallSkid = 15,
    kRain = 16,  // also every unknown name: such reactions are dropped
  };

  // What reading needs from the rest of the program.
  struct Context {
    std::int32_t colourDepth = 16;    // bits of the display mode
    std::int32_t waypointCount = 0;   // of the track's AI path (MAX=NUMWAYPOINTS)
  };

  Reaction();
  ~Reaction();
  Reaction(Reaction&&) noexcept;
  Reaction& operator=(Reaction&&) noexcept;

  // Reads the reaction from the keys of a line that holds REACTION; every
  // field starts from its default.
  void Read(ConfigLine& line, const Context& context);
  // The same look and motion (see the comparison in the source); if so, this
  // reaction keeps the greater of the two capacities.
  bool SameAs(const Reaction& other);
  // The kind of a REACTION name (upper case); kRain for unknown names.
  static std::int32_t KindFromName(const char* name);

  std::int32_t kind = -1;
  float rate = 1.0f;
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::array<float, 3> growth{};
  std::array<float, 3> growthBySpeed{};
  float duration = 10.0f;
  float attack = 3.0f;
  float sustain = 3.0f;
  float decay = 3.0f;
  float distributionShare = 0.0f;
  float distributionFactor = 1.0f;
  float inverseDuration = 0.0f;
  float power = 0.25f;
  float rampSpeed = 16.0f;
  float inverseRampSpeed = 0.0625f;
  float offsetDistance = 0.0f;
  std::unique_ptr<ParticleSystemDesc> particleData;
  std::int32_t capacity = 0;
};
