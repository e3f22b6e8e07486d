#pragma once
// A particle system's emitters: switching them on and off (the active list
// stays packed), their frames and colours, the vertices written in
// per-particle data mode, and the z-bias. Emitter and vertex numbers
// outside the system are ignored.
#include <cstdint>

struct ParticleEmitter;
struct ParticleSystem;
struct Shader;

void ActivateEmitter(ParticleSystem* system, std::int32_t n);
// The last active emitter takes the released one's slot and block.
void ReleaseParticleEmitter(ParticleSystem* system, std::int32_t n);
// Emitters 0 .. count - 1 active (count held to the emitters), the rest not.
void SetActiveEmitterCount(ParticleSystem* system, std::int32_t count);
// Move or turn an active emitter; the emitter record (null for n outside).
ParticleEmitter* SetParticleEmitterPosition(ParticleSystem* system, std::int32_t n, float x, float y, float z);
ParticleEmitter* SetParticleEmitterRotation(ParticleSystem* system, std::int32_t n, float a, float b, float c);
// The size of an active emitter's copy along its own axes.
void SetParticleEmitterScale(ParticleSystem* system, std::int32_t n, float x, float y, float z);
// The colour multiplier (0xAARRGGBB) of an active emitter.
void SetParticleEmitterValue(ParticleSystem* system, std::int32_t n, std::uint32_t colour);
// Per-particle data mode: the colour (and position) of one vertex of an
// active emitter's block.
void SetParticleValue(ParticleSystem* system, std::int32_t emitter, std::int32_t vertex, std::uint32_t colour);
void SetParticleData(ParticleSystem* system, std::int32_t emitter, std::int32_t vertex, float x, float y, float z,
                     std::uint32_t colour);
// 1..15 biases the copies' depth, 0 turns it off; other values are ignored.
void SetParticleZBias(ParticleSystem* system, std::int32_t bias);
Shader* GetParticleShader(const ParticleSystem* system);
