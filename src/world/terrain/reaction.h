#pragma once
// Reaction: what one REACTION line of the terrain data file describes, an
// effect that a surface or a car produces (dust, smoke, spray, marks,
// sparks, debris). All its memory is taken when the session loads: a
// particle system sized once, and a ring of particles that emitting writes
// into and Update moves along, so running never allocates.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/particles/particledescription.h"
#include "engine/particles/particleemitters.h"
#include "engine/particles/particlesystem.h"
#include "world/terrain/effectsframe.h"
#include "world/terrain/particle.h"

class ConfigLine;
class DebrisBody;
class HatPolygon;
struct Scene;
struct EffectsCar;
struct StripSection;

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
  // What another reaction's line made of it (kind, look, motion, rate and
  // capacity), without particles.
  void CopyDefinition(const Reaction& from);
  // The kind of a REACTION name (upper case); kRain for unknown names.
  static std::int32_t KindFromName(const char* name);
  // The particle-system name of a kind ("RT_DUST", ..., "ReactUnk").
  static const char* SystemName(std::int32_t kind);
  // The most particles a REACTION line may ask for.
  static constexpr std::int32_t kMaxCapacity = 65535;

  // Makes the particle system (number index) and the particles. With
  // scaleByDetail the capacity and the rate follow the "Special FX" level.
  // Refreshes sphere from the flow settings. A failure is traced and leaves
  // capacity 0.
  void CreateParticles(std::int32_t index, bool scaleByDetail, FlowSphere& sphere);
  // Frees particles, bodies and the system; capacity 0.
  void Destroy();

  // The particle ring: the next particle (made live, its emitter claimed;
  // a live one is reused in place); capacity must be at least 1.
  Particle& NextParticle();
  void ReleaseParticle(Particle& particle);
  void KillParticles();
  // Opacity 0..1 of every corner of every live particle; 0 removes them.
  void SetAlpha(float opacity);
  std::int32_t LiveCount() const { return liveCount; }
  ParticleSystem* System() const { return particleSystem; }

  // Emitters of smoke, dust, dirt and flames (mode 1 wheels, 2 cars) and of
  // spray and splash; hint: the caller's last ground polygon or null.
  void EmitPuff(float time, const Vector3& position, const Vector3& velocity, float intensity,
                const HatPolygon* hint, std::int32_t mode, std::int32_t owner, float timeScale);
  void EmitSpray(float time, const Vector3& position, const Vector3& velocity, float intensity,
                 const HatPolygon* hint, std::int32_t owner, float timeScale);
  // A burst of sparks or of debris.
  void Emit(const Vector3& point, float amount, const Vector3& velocity, float spread, const HatPolygon* hint);
  void EmitDebris(const Vector3& point, float amount, const Vector3& velocity, float spread,
                  const HatPolygon* hint);
  // One quad of a mark strip from section a to section b.
  void AddStripSegment(const StripSection& a, const StripSection& b);
  // One wall mark (opacity 0..1, colour 0xRRGGBB, tangent may be null). A
  // non-finite or degenerate normal or tangent lays nothing (traced).
  void AddWallMark(const Vector3& centre, const Vector3& normal, float opacity, std::uint32_t colour,
                   const Vector3* tangent);

  // The frame's work for the kind.
  void Update(const EffectsFrame& frame);
  // Pushes a puff at position (height h, normal n) out of a car's dome.
  static void FlowOverSphere(Vector3& position, float& height, const Vector3& n, const Vector3& flowPoint,
                             const FlowSphere& sphere);
  // Puts a particle that moved from look-ahead l to p into the car's box
  // back outside it along the car's x axis.
  static void FlowOverBox(const Vector3& lookAhead, Vector3& position, const EffectsCar& car);
  // The four corners of a streak from the particle along d.
  void SetStreakCorners(const Particle& particle, const Vector3& d);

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
  std::unique_ptr<ParticleDescription> particleData;
  // The system is the scene's (made in the loaded track scene); Destroy
  // takes it out again while that scene still holds it.
  ParticleSystem* particleSystem = nullptr;
  Scene* particleScene = nullptr;
  std::int32_t capacity = 0;
  std::vector<Particle> particles;
  std::unique_ptr<DebrisBody[]> bodies;
  std::int32_t cursor = 0;
  std::int32_t liveCount = 0;
  std::vector<Particle*> liveStack;

 private:
  void SetEnvelopeColour(const Particle& particle, double now);
  void UpdateSmoke(const EffectsFrame& frame);
  void UpdateSpray(const EffectsFrame& frame);
  void UpdateSparks(const EffectsFrame& frame);
  void UpdateDebris(const EffectsFrame& frame);
  void UpdateWetMarks(const EffectsFrame& frame);
  void TrimToReplayTime(const EffectsFrame& frame);
  // Sparks and debris: a burst of particles thrown from the point, each
  // handed to each(particle, camera velocity) when set.
  template <class EachParticle>
  void EmitBurst(const Vector3& point, float amount, const Vector3& velocity, float spread, const HatPolygon* hint,
                 EachParticle&& each);
  // Moves a spark or debris centre over dt: gravity, the ground bounce and
  // the cars by "Spark Flow".
  void MoveFlyingParticle(Particle& particle, float dt, const EffectsFrame& frame);
};
