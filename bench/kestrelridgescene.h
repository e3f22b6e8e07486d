#pragma once
// The generated Kestrel Ridge for the frame benchmarks, loaded from the
// build's content folder with the actors its scene file names registered;
// the scene, the materials, the actors and the working folder are put back
// when it goes. Scene() is null when the load failed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "contentfolder.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "engine/views/viewops.h"
#include "platform/process.h"

// What the last frame put into the scene's buckets: a view that sees nothing
// would make a frame time meaningless.
inline std::size_t BucketEntries(const Scene& scene) {
  std::size_t entries = 0;
  for (const SceneBucket& bucket : scene.buckets) entries += bucket.entries.size();
  return entries;
}

class KestrelRidgeScene {
 public:
  // flags: the scene's load flags (shadows, for one).
  explicit KestrelRidgeScene(std::uint32_t flags = Scene::kNoReport) : previous_(platform::WorkingFolder()) {
    platform::ChangeWorkingFolder(ContentFolder());
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    if (LoadScene(nullptr, &scene_, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", flags) != 0)
      scene_ = nullptr;
  }
  ~KestrelRidgeScene() {
    if (scene_ != nullptr) UnloadScene(nullptr, scene_);
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    platform::ChangeWorkingFolder(previous_);
  }
  KestrelRidgeScene(const KestrelRidgeScene&) = delete;
  KestrelRidgeScene& operator=(const KestrelRidgeScene&) = delete;

  Scene* GetScene() { return scene_; }

  // MAINVIEW active over a width x height picture, its eye 3 m above the
  // main straight behind the grid, looking along it; null without one.
  View* LookAlongTheStraight(int width, int height) {
    View* view = FindView(scene_, "MAINVIEW", nullptr);
    if (view == nullptr) return nullptr;
    view->flags |= View::kActive;
    view->width = width;
    view->height = height;
    view->centreX = width / 2;
    view->centreY = height / 2;
    // A view's position is the eye negated.
    SetViewPosition(*view, 200.0f, -3.0f, 0.0f);
    SetViewOrientation(*view, 0.0f, -1.5707964f, 0.0f);
    return view;
  }

 private:
  std::string previous_;
  Scene* scene_ = nullptr;
};
