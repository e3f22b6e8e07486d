#pragma once
// A small track scene (one post and a sun) loaded by the video manager on
// the null device in a temporary folder, slot 7 of a dynamics manager, and
// helpers that write box meshes and car scene files for the car graphics
// to load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/services/input.h"
#include "app/services/scene.h"
#include "boxmesh.h"
#include "engine/materials/materiallibrary.h"
#include "foundation/base/link.h"
#include "foundation/engine/scenerecords.h"
#include "platform/process.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "sceneloadlinks.h"
#include "tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

class CarSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
    std::filesystem::create_directories(folder_ / "Tracks/Ridge");
    WriteWholeFile(folder_ / "Tracks/Ridge/Ridge.scn",
                   "LIGHT=Sun\n{\nTYPE=DIRECTIONAL\nDIR=(0,-1,0)\nCOLOR=(255,255,255)\n}\n"
                   "INSTANCE=POST\n{\nMESHFILE=post.kvm\n}\n");
    WriteMesh("post.kvm", {{{0.0f, 1.0f, 0.0f}, {0.1f, 1.0f, 0.1f}}}, "POSTPAINT");
    ASSERT_TRUE(items_.sceneFile.Set("Tracks\\Ridge\\Ridge.scn"));
    items_.textureDetail.value = 3;
    slot_.entry.slotId = 7;
    slot_.entry.controlKind = 1;
  }
  void TearDown() override {
    vidMan_.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    platform::ChangeWorkingFolder(previous_);
  }

  static void WriteMesh(const std::string& file, const std::vector<MeshBox>& boxes, const char* material,
                        std::uint32_t flags = 0, float lodIn = 0.0f, const char* meshName = nullptr) {
    ASSERT_TRUE(WriteBoxMesh(file, boxes, material, flags, lodIn, meshName));
  }
  static std::string Block(const std::string& name, const Vector3& at, const std::string& inside) {
    return SceneBlock(name, at, inside);
  }

  // The null device started and the box car's body and tyre meshes written.
  void StartWithBoxCarMeshes() {
    ASSERT_EQ(vidMan_.Init(), 0);
    WriteMesh("body.kvm", {{{0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 2.0f}}}, "WCCARBODY");
    WriteMesh("tyre.kvm", {{{}, {0.15f, 0.3f, 0.3f}}}, "RUBBER");
  }
  // The four tyre blocks of a small car (tyre.kvm, 0.8 m out, 1.5 m fore
  // and aft, 0.3 m up) with more lines inside each.
  static std::string FourTyres(const std::string& inside = "MESHFILE=tyre.kvm\n") {
    std::string parts;
    const char* tyres[4] = {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"};
    for (int n = 0; n < 4; ++n)
      parts += Block(tyres[n], {n % 2 == 0 ? -0.8f : 0.8f, 0.3f, n < 2 ? 1.5f : -1.5f}, inside);
    return parts;
  }

  Scene* TrackScene() { return vidMan_.scene; }

  TempFolder folder_;
  std::string previous_;
  SceneLoadLinks links_;
  PlayerFileItems& items_ = links_.items;
  VidMan& vidMan_ = links_.vidMan;
  SceneEngine& engine_ = links_.engine;
  DynMan dynMan_;
  LinkRegistration<DynMan> dynManLink_{dynMan_};
  Slot slot_{dynMan_};
};
