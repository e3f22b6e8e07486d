// Mesh sections copied into the device's buffers on the OpenGL device
// (llvmpipe through SDL's offscreen driver): static, dynamic and
// per-instance, each copied once, and every buffer given back on release.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "contentfolder.h"
#include "engine/instances/instance.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "headlessgl.h"
#include "platform/process.h"
#include "scenemeshes.h"

namespace {

// The bits UploadMeshGeometry leaves set in a mesh's flags and ReleaseMeshGeometry clears. The
// tests below expect all three together, but clear only 0x2000 when they want the next upload to
// look at the sections again.
constexpr std::uint32_t kResidentMarks = 0x800 | 0x1000 | 0x2000;

class MeshGeometryTest : public HeadlessGlTest {
 protected:
  // A section of four 64-byte vertices (byte n of vertex v is seed + v) and
  // two triangles.
  DeviceSection& Section(std::uint8_t seed) {
    // Each section is allocated on its own, so the reference returned and the address in pointers_
    // stay valid when sections_ grows.
    sections_.push_back(std::make_unique<DeviceSection>());
    DeviceSection& section = *sections_.back();
    section.vertexCount = 4;
    section.indexCount = 6;
    // Section(10) holds 64 bytes of 10, then 64 each of 11, 12 and 13, so one byte read back tells
    // both the section and the vertex.
    for (int v = 0; v < 4; ++v) section.vertices.insert(section.vertices.end(), 64, static_cast<std::uint8_t>(seed + v));
    section.indices = {0, 1, 2, 0, 2, 3};
    pointers_.push_back(&section);
    return section;
  }
  // The bytes of a section's first vertex in its buffer.
  std::uint8_t FirstVertexByte(const DeviceSection& section) {
    // bufferPositions[0] counts vertices, not bytes, hence the factor 64. The section must be
    // resident, since a release sets vertexBuffer to null.
    return section.vertexBuffer->streams[0].memory[static_cast<std::size_t>(section.bufferPositions[0]) * 64];
  }
  void ReleaseAll(std::uint32_t& meshFlags) {
    device_->ReleaseMeshGeometry(pointers_, meshFlags);
    device_->CompactPools(true, true);
  }

  std::vector<std::unique_ptr<DeviceSection>> sections_;
  std::vector<DeviceSection*> pointers_;
};

TEST_F(MeshGeometryTest, StaticSectionsAreCopiedOnceAndGivenBack) {
  // Taken before the first upload, because memory and buffer counts are compared with this start
  // rather than with fixed numbers.
  const std::uint64_t freeBefore = device_->GetTextureMemory();
  const std::size_t buffersBefore = device_->staticVertices.buffers.size() + device_->staticIndices.buffers.size();
  DeviceSection& first = Section(10);
  DeviceSection& second = Section(50);
  std::uint32_t meshFlags = 0;
  ASSERT_EQ(device_->UploadMeshGeometry(pointers_, meshFlags), 1) << LastErrorText();
  EXPECT_EQ(meshFlags & kResidentMarks, kResidentMarks);
  // One copy a section. The counter is not reset here, so the 2 relies on it starting the test at
  // zero.
  EXPECT_EQ(device_->geometryCopies, 2);
  EXPECT_EQ(FirstVertexByte(first), 10);
  EXPECT_EQ(FirstVertexByte(second), 50);
  ASSERT_NE(second.indexBuffer, nullptr);
  std::uint16_t index = 0;
  // bufferPositions[1] counts 16-bit indices, so this reads the sixth and last index of the second
  // section. It is still 3: indices stay relative to the section's own first vertex.
  std::memcpy(&index, second.indexBuffer->memory.data() + (second.bufferPositions[1] + 5) * 2, 2);
  EXPECT_EQ(index, 3);
  EXPECT_LT(device_->GetTextureMemory(), freeBefore);  // the buffers come off the account

  // Marks kept: nothing to do. Marks cleared: a static section keeps its copy.
  ASSERT_EQ(device_->UploadMeshGeometry(pointers_, meshFlags), 1);
  meshFlags &= ~0x2000u;
  ASSERT_EQ(device_->UploadMeshGeometry(pointers_, meshFlags), 1);
  EXPECT_EQ(device_->geometryCopies, 2);

  // The static pools are unlocked by the caller before the release; a dynamic buffer is expected
  // to be unlocked by the upload itself.
  device_->UnlockPools();
  ReleaseAll(meshFlags);
  EXPECT_EQ(meshFlags & kResidentMarks, 0u);
  EXPECT_EQ(first.vertexBuffer, nullptr);
  EXPECT_EQ(second.indexBuffer, nullptr);
  EXPECT_EQ(device_->staticVertices.buffers.size() + device_->staticIndices.buffers.size(), buffersBefore);
  EXPECT_EQ(device_->GetTextureMemory(), freeBefore);
}

TEST_F(MeshGeometryTest, DynamicAndPerInstanceSectionsGoToTheirOwnBuffers) {
  DeviceSection& dynamic = Section(7);
  // This mesh flag sends the section to the dynamic pool, as the search through dynamicVertices
  // confirms.
  std::uint32_t dynamicFlags = 0x20000000;
  ASSERT_EQ(device_->UploadMeshGeometry(pointers_, dynamicFlags), 1) << LastErrorText();
  ASSERT_NE(dynamic.vertexBuffer, nullptr);
  EXPECT_EQ(dynamic.vertexBuffer->flags & VertexBuffer::kLocked, 0u);  // unlocked after the copy
  EXPECT_EQ(FirstVertexByte(dynamic), 7);
  bool inDynamicPool = false;
  for (const auto& buffer : device_->dynamicVertices.buffers) inDynamicPool |= buffer.get() == dynamic.vertexBuffer;
  EXPECT_TRUE(inDynamicPool);
  ReleaseAll(dynamicFlags);

  // Safe only after the release above: this destroys the section behind dynamic, and the next
  // upload must not see it under other flags.
  sections_.clear();
  pointers_.clear();
  DeviceSection& own = Section(90);
  std::uint32_t ownFlags = 0;
  // Only a recognisable non-zero number, expected back as the buffer's owner.
  const std::uintptr_t instance = 0x1234;
  ASSERT_EQ(device_->UploadMeshGeometry(pointers_, ownFlags, instance, 100), 1) << LastErrorText();
  ASSERT_NE(own.vertexBuffer, nullptr);
  EXPECT_EQ(own.vertexBuffer->owner, instance);
  EXPECT_EQ(FirstVertexByte(own), 90);
  // A changed per-instance section copies its vertices again into the same place.
  own.vertices.assign(own.vertices.size(), 91);
  // Without this the upload would find the mesh resident and the byte would stay 90. Unlike a
  // static section, a per-instance one is copied again.
  ownFlags &= ~0x2000u;
  ASSERT_EQ(device_->UploadMeshGeometry(pointers_, ownFlags, instance, 100), 1);
  EXPECT_EQ(FirstVertexByte(own), 91);
  ReleaseAll(ownFlags);
}

TEST(PolygonBuffers, AreReleasedThroughTheEnginesReleaser) {
  vornGraphicsDevice device;
  device.ReleasePolygonBuffers();  // none registered: nothing happens
  int calls = 0;
  device.polygonBufferReleaser = [&calls] { ++calls; };
  device.ReleasePolygonBuffers();
  EXPECT_EQ(calls, 1);
}

}  // namespace


namespace {

class CircuitUploadTest : public HeadlessGlTest {};

TEST_F(CircuitUploadTest, EveryMeshOfKestrelRidgeIsUploadedOnceAndGivenBack) {
  const std::string previous = platform::WorkingFolder();
  platform::ChangeWorkingFolder(ContentFolder());
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  RegisterResponse("PITSTOP", nullptr, nullptr);
  const std::size_t buffersBefore = device_->staticVertices.buffers.size() + device_->staticIndices.buffers.size();
  Scene* scene = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &scene, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport), 0);
  // A set, so a mesh met more than once adds its sections to the expected total only once.
  const std::set<Mesh*> meshes = SceneMeshes(*scene);
  ASSERT_FALSE(meshes.empty());
  // Reset after the load, so that only the uploads in the loop count.
  device_->geometryCopies = 0;
  int sections = 0;
  for (Mesh* mesh : meshes) {
    std::vector<DeviceSection*> pointers;
    for (MeshSection& section : mesh->sections) pointers.push_back(&section);
    sections += static_cast<int>(pointers.size());
    // The mesh's own flags are passed, so the marks stay with the mesh and the repeated call adds
    // no copies.
    ASSERT_EQ(device_->UploadMeshGeometry(pointers, mesh->flags), 1) << LastErrorText();
    ASSERT_EQ(device_->UploadMeshGeometry(pointers, mesh->flags), 1);  // resident: nothing more
  }
  EXPECT_EQ(device_->geometryCopies, sections);
  device_->UnlockPools();
  // No ReleaseMeshGeometry here: unloading the scene has to give back its meshes' buffers itself,
  // and the count is compared after compaction.
  UnloadScene(nullptr, scene);
  device_->CompactPools(true, true);
  EXPECT_EQ(device_->staticVertices.buffers.size() + device_->staticIndices.buffers.size(), buffersBefore);
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  ClearActorRegistry();
  platform::ChangeWorkingFolder(previous);
}

}  // namespace
