#pragma once
// The device's question about an instance's omni lights answered by the
// scene engine.
struct SceneDrawLinks;

// Sets the instance-light answer of the device's links: the lights the
// per-view pass chose for the instance, as the light registers take them.
void RegisterMeshLightLinks(SceneDrawLinks& links);
