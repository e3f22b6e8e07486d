#pragma once
// The video-memory report of a loaded scene: textures that keep a system
// copy give up their device copies, the scene's meshes are made resident,
// and "VidmemReport.txt" lists the device's four buffer pools.
#include <string>

#include "foundation/engine/scenerecords.h"

class vornGraphicsDevice;

// The report's text for the device's pools as they are now; instance names
// are looked up among the scene's instances.
std::string VideoMemoryReportText(const Scene& scene, const vornGraphicsDevice& device);
// Makes the meshes of the scene's static, then moveable instances resident
// (children before their parent's own meshes; a mesh that cannot be ends its
// instance's own), then sends the pools to the device.
void RestoreSceneBuffers(Scene& scene);
// Before the device lets go of all its buffers: the scene's meshes, and the
// shadow casters' (drawn into their maps wherever their instance lives),
// hold none and are no longer marked resident, so the next restore or
// caster draw uploads them anew.
void ForgetSceneBuffers(Scene& scene);
// Writes "VidmemReport.txt" in the working folder (a temporary file renamed
// into place; skipped silently when it cannot be written).
void WriteVideoMemoryReport(Scene& scene, bool restoreBuffers, bool releaseTextures);
