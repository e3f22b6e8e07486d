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
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "foundation/base/link.h"
#include "foundation/engine/scenerecords.h"
#include "platform/process.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "standinmodules.h"
#include "tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

// One box of a mesh: its centre and half sizes.
struct MeshBox {
  Vector3 centre;
  Vector3 half{0.5f, 0.5f, 0.5f};
};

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

  // A mesh file of boxes (each its 12 triangles) of one material; flags and
  // near visibility distance go into its record.
  static void WriteMesh(const std::string& file, const std::vector<MeshBox>& boxes, const char* material,
                        std::uint32_t flags = 0, float lodIn = 0.0f, const char* meshName = nullptr) {
    std::vector<Vector3> corners;
    std::vector<std::uint16_t> indices;
    static constexpr std::uint16_t kFaces[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                                 2, 3, 6, 6, 3, 7, 0, 2, 4, 4, 2, 6, 1, 5, 3, 3, 5, 7};
    for (const MeshBox& box : boxes) {
      const auto first = static_cast<std::uint16_t>(corners.size());
      for (int n = 0; n < 8; ++n)
        corners.push_back({box.centre.x + ((n & 1) != 0 ? box.half.x : -box.half.x),
                           box.centre.y + ((n & 2) != 0 ? box.half.y : -box.half.y),
                           box.centre.z + ((n & 4) != 0 ? box.half.z : -box.half.z)});
      for (std::uint16_t index : kFaces) indices.push_back(static_cast<std::uint16_t>(first + index));
    }
    KvmWriter writer;
    writer.AddMaterial(KvmWriter::PlainMaterial(material));
    writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection(corners, indices, 0)));
    writer.FitBounds();
    writer.Record().flags |= flags;
    writer.Record().lodIn = lodIn;
    if (meshName != nullptr) writer.SetName(meshName);
    ASSERT_TRUE(writer.WriteFile(file));
  }

  // An instance block with its position, mesh lines and nested blocks.
  static std::string Block(const std::string& name, const Vector3& at, const std::string& inside) {
    // The position follows the meshes, whose files carry a pose of their own.
    return "INSTANCE=" + name + "\n{\nMOVEABLE=TRUE\n" + inside + "POS=(" + std::to_string(at.x) + "," +
           std::to_string(at.y) + "," + std::to_string(at.z) + ")\n}\n";
  }

  Scene* TrackScene() { return vidMan_.scene; }

  TempFolder folder_;
  std::string previous_;
  PlayerFileItems items_;
  HWInputService input_;
  CountingSound sound_;
  StatefulNetComm netComm_;
  OptionsService options_;
  LinkRegistration<PlayerFileItems> itemsLink_{items_};
  LinkRegistration<HWInputService> inputLink_{input_};
  LinkRegistration<SoundService> soundLink_{sound_};
  LinkRegistration<NetCommService> netLink_{netComm_};
  LinkRegistration<OptionsService> optionsLink_{options_};
  VidMan vidMan_;
  SceneEngine engine_{vidMan_};
  LinkRegistration<SceneEngineService> engineLink_{engine_};
  DynMan dynMan_;
  LinkRegistration<DynMan> dynManLink_{dynMan_};
  Slot slot_{dynMan_};
};
