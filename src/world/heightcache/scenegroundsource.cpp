/*
 * Keeps one ground mesh between calls: collecting fills it, preparing changes it and copies it
 * out, freeing empties it.
 */
#include "world/heightcache/scenegroundsource.h"

#include "world/ground/meshrefine.h"
#include "world/heightcache/hatgroundfrommesh.h"

std::int32_t SceneGroundSource::CollectScenePolygons() {
  // Cleared first, so a missing scene leaves no earlier ground behind.
  mesh_.Free();
  foundGround_ = false;
  const GroundSource source = provider_ ? provider_() : GroundSource{};
  if (source.scene == nullptr) return -1;
  return ::CollectScenePolygons(source, mesh_, &foundGround_);
}

void SceneGroundSource::PrepareMesh(int mode, HatGround& ground) {
  ::PrepareMesh(mode, mesh_);
  HatGroundFromMesh(mesh_, ground);
}

void SceneGroundSource::FreeMesh() { mesh_.Free(); }
