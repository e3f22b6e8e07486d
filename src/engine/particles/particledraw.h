#pragma once
// Drawing a particle system through a view: the copies written facing the
// viewer, back to front when asked, coloured by their emitters and the
// scene's light; or the owner's own vertices in per-particle data mode.
struct ParticleSystem;
struct Scene;
struct View;

void DrawParticleSystem(ParticleSystem& system, Scene& scene, View& view);
