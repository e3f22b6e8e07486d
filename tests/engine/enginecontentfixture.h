#pragma once
// Tests of the engine's content side: a fresh working folder (see
// EngineStateTest) holding the texture its meshes name and, afterwards,
// no materials, actors or scenes left.
#include <cstring>
#include <string>
#include <vector>

#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "foundation/enginestatefixture.h"
#include "smalltga.h"

class EngineContentTest : public EngineStateTest {
 protected:
  // The texture the fixture's meshes name is there.
  void SetUp() override {
    EngineStateTest::SetUp();
    MakeFile("stone.tga", SmallTga());
  }
  void TearDown() override {
    while (!SceneList().empty()) UnloadScene(nullptr, SceneList().back());
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    EngineStateTest::TearDown();
  }

  // Writes the bytes to a file of the working folder (folders made).
  void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const std::size_t slash = relative.find_last_of('/');
    if (slash != std::string::npos) MakeFolder(relative.substr(0, slash));
    MakeFile(relative, std::string(bytes.begin(), bytes.end()));
  }

  // A writer holding one triangle-list section of the positions (in stream
  // form), its faces and planes, and a plain material.
  static KvmWriter TriangleMesh(const std::vector<Vector3>& positions, const std::vector<std::uint16_t>& indices,
                                const char* material = "STONE") {
    KvmWriter writer;
    writer.AddMaterial(KvmWriter::PlainMaterial(material, "stone.tga"));
    writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection(positions, indices, 0)));
    writer.FitBounds();
    return writer;
  }

  // A unit triangle in the plane z = 0 facing +z (clockwise seen from +z).
  static KvmWriter UnitTriangle(const char* material = "STONE") {
    return TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}, material);
  }
};
