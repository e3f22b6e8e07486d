#pragma once
// A particle system's device buffers: made once with every copy's vertices
// and indices, the vertices locked while a frame's copies are written, and
// released when the device is lost (every emitter then inactive) and made
// again when it comes back.
struct ParticleSystem;

// 0 (also when they exist); -1 when the device cannot make one.
int CreateParticleBuffers(ParticleSystem& system);
// lockedVertices set and true when the vertex buffer could be locked.
bool LockParticleVertices(ParticleSystem& system);
void UnlockParticleVertices(ParticleSystem& system);
void ReleaseParticleBuffers(ParticleSystem& system);
// Every loaded scene's systems: released at a device loss, made again after.
void ReleaseAllParticleBuffers();
void RestoreAllParticleBuffers();
