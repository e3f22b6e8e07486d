#pragma once
// What the ground of a session is gathered from: the loaded track scene,
// with the special-effects module's terrain materials and filter method.
// No scene when no track is loaded.
#include "world/ground/scenepolygons.h"

GroundSource TrackGroundSource();

// The loaded track scene; null when no track is loaded.
const Scene* LoadedTrackScene();
