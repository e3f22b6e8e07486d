#pragma once
// The device's questions about projectors answered by the scene engine.
struct SceneDrawLinks;

// Sets (or, with null, clears) the projector answers of the device's links.
void RegisterProjectorLinks(SceneDrawLinks* links);
