// Binding meshes to materials, shaders, passes and buckets; release; the
// accessors, bounds and view tests of bound meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "enginecontentfixture.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materialops.h"
#include "engine/meshes/kvmformat.h"
#include "engine/meshes/meshfile.h"
#include "engine/meshes/meshops.h"

namespace {

// Writes small meshes to files, loads them into instances of one scene and checks what binding
// derives from the material: pass, bucket, flags, render state and animation. LoadInto returns the
// newest mesh of the instance, which keeps ownership, or null when the load fails. Binding also
// changes state outside the mesh, namely the scene's bucket counts and animated list and the
// global material library, so tests release their instances and check that these go back. The
// later tests call the vertex accessors, the bounds functions and the view tests, partly on bare
// Mesh objects that never went through a file.
class MeshBindingTest : public EngineContentTest {
 protected:
  // Loads the writer's mesh into the instance; the new mesh.
  Mesh* LoadInto(Instance& instance, const KvmWriter& writer, const char* path = "mesh.kvm") {
    WriteBytes(path, writer.Build());
    if (LoadMeshFile(instance, path, nullptr, nullptr, 0) != 0) return nullptr;
    return instance.meshes.back().get();
  }

  Scene scene_;
};

// The material's flags and bit 31 of the mesh record together choose the pass. With flags 0x20,
// for example, the mesh goes to pass 6 without the bit and to pass 5 with it, and in both cases
// gets mesh flag 0x100 and loses kOpaquePass.
TEST_F(MeshBindingTest, PassBucketAndFlagsFollowTheMaterial) {
  struct Case {
    std::uint32_t materialFlags;
    bool bit31;
    std::int32_t pass;
    std::uint32_t meshFlags;
    std::uint32_t sectionFlags;
    std::int32_t bucket;
  };
  // Bucket and pass agree in all rows but the last, where the section keeps pass 0 from the file
  // while the mesh is counted in bucket 2.
  const Case cases[] = {
      {0, false, 2, 0, MeshSection::kOpaquePass, 2},
      {0, true, 3, 0, MeshSection::kOpaquePass, 3},
      {0x20, false, 6, 0x100, 0, 6},
      {0x20, true, 5, 0x100, 0, 5},
      {0x100, false, 0, 0x10, MeshSection::kOpaquePass, 0},
      {0x120, false, 1, 0x110, 0, 1},
      {0x10020, false, 7, 0x10000100, 0, 7},
      {0x40000, false, 4, 0x40000100, 0, 4},
      {0x40000, true, 5, 0x100, 0, 5},
      {0x10100, false, 0, 0, 0, 2},  // another combination: the file's pass stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "material flags 0x" << std::hex << c.materialFlags << " bit31 " << c.bit31);
    // Only the mesh flags of this writer are used, copied below into the one that gets loaded. Its
    // own PASS material would win over a second one of that name, because the reader keeps the
    // first of equal names.
    KvmWriter writer = UnitTriangle("PASS");
    writer.Record().flags |= c.bit31 ? 0x80000000u : 0u;
    KvmWriter::Material material = KvmWriter::PlainMaterial("PASS");
    material.record.flags = c.materialFlags;
    KvmWriter fresh;
    fresh.AddMaterial(material);
    fresh.AddFacesFor(fresh.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 0)));
    fresh.Record().flags = writer.Record().flags;
    Instance instance(&scene_);
    Mesh* mesh = LoadInto(instance, fresh);
    ASSERT_NE(mesh, nullptr) << LastErrorText();
    const MeshSection& section = mesh->sections[0];
    EXPECT_EQ(section.passIndex, c.pass);
    // Bit 31 is the row's own input, so it is masked out together with bit 0x20 before the
    // comparison.
    EXPECT_EQ(mesh->flags & ~0x80000020u, c.meshFlags);
    EXPECT_EQ(section.flags & MeshSection::kOpaquePass, c.sectionFlags);
    EXPECT_EQ(mesh->bucket, c.bucket);
    // All rows share scene_, so a count that was not taken back on release would show up in a
    // later row using the same bucket.
    EXPECT_EQ(scene_.bucketCounts[c.bucket], 1);
    EXPECT_NE(section.flags & MeshSection::kMaterialBound, 0u);
    ReleaseInstanceContents(instance);
    EXPECT_EQ(scene_.bucketCounts[c.bucket], 0);
    // Materials are shared by name. A PASS left in the library would be found by the next row and
    // bring this row's flags with it.
    EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
  }
}

TEST_F(MeshBindingTest, StagesShapeTheRenderStateAndAnimation) {
  KvmWriter writer;
  // A stage of three frames named flag.tga loads flag00.tga to flag02.tga, so all three must exist
  // before the mesh is bound.
  for (const char* frame : {"flag00.tga", "flag01.tga", "flag02.tga"}) MakeFile(frame, SmallTga());
  KvmWriter::Material material = KvmWriter::PlainMaterial("FLAG", "flag.tga");
  KvmWriter::Stage& stage = material.stages[0];
  stage.head.frameCount = 3;
  stage.head.flags = 0x80;  // colour-keyed
  stage.frameTable = {0, 1, 2, 1};
  stage.animMode = 1;
  stage.rate = 10.0f;
  material.record.flags = 0x40;
  material.record.emissive[0] = 0.5f;
  writer.AddMaterial(material);
  writer.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 0));
  Instance instance(&scene_);
  // Has to be set before the load, since binding passes it on to the sections.
  instance.flags |= Instance::kMoveable;
  Mesh* mesh = LoadInto(instance, writer);
  ASSERT_NE(mesh, nullptr) << LastErrorText();
  const MeshSection& section = mesh->sections[0];
  Material& bound = *section.material;
  // The three bits are distinct, so their sum equals their union.
  EXPECT_EQ(GetMaterialStateFlags(bound, 0), 0x100u + 0x400u + 0x1u);
  EXPECT_NE(section.flags & MeshSection::kAnimatedStages, 0u);
  // One animated stage marks its section, then the mesh, and enters the mesh in the scene's list.
  EXPECT_NE(mesh->flags & Mesh::kAnimated, 0u);
  ASSERT_EQ(scene_.animatedMeshes.size(), 1u);
  EXPECT_NE(section.flags & MeshSection::kEmissive, 0u);
  EXPECT_NE(section.flags & MeshSection::kMoveable, 0u);
  EXPECT_EQ(bound.stages[0].frameTableCount, 4);
  EXPECT_FLOAT_EQ(bound.stages[0].framePeriod, 0.1f);
  EXPECT_EQ(bound.flags & Material::kTexturesNotLoaded, 0u);
  EXPECT_EQ(instance.vertexTotal64, 3);
  EXPECT_EQ(instance.indexTotal, 3);
  ReleaseInstanceContents(instance);
  EXPECT_TRUE(scene_.animatedMeshes.empty());
}

// Two failures: a material that cannot be made during a full load, and a mesh bound by hand to a
// library without its material. Neither may disturb the mesh loaded first.
TEST_F(MeshBindingTest, BindingFailuresLeaveNothingBehind) {
  WriteBytes("good.kvm", UnitTriangle("GOOD").Build());
  KvmWriter unsafeTexture;
  // The texture path climbs out of the content folder, which makes the material, and with it the
  // whole load, fail.
  unsafeTexture.AddMaterial(KvmWriter::PlainMaterial("ESCAPE", "../../etc/passwd"));
  unsafeTexture.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 0));
  WriteBytes("escape.kvm", unsafeTexture.Build());

  Instance instance(&scene_);
  ASSERT_EQ(LoadMeshFile(instance, "good.kvm", nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadMeshFile(instance, "escape.kvm", nullptr, nullptr, 0), -1);
  EXPECT_EQ(LastErrorText(), "Error loading global material ESCAPE");
  EXPECT_EQ(instance.meshes.size(), 1u);

  // A local library that lacks the section's material.
  std::int32_t size = 0;
  MaterialLibrary* local = nullptr;
  ASSERT_EQ(LoadMeshFile(instance, "good.kvm", &size, &local, kPartialMeshLoad), 0);
  // A partial load hands the local library to the caller, who has to delete it.
  std::unique_ptr<MaterialLibrary> owned(local);
  MaterialLibrary empty;
  EXPECT_EQ(BindMesh(*instance.meshes.back(), empty), -1);
  EXPECT_EQ(LastErrorText(), "Material global/local mismatch.");
  ReleaseMesh(*instance.meshes.back());
  ReleaseInstanceContents(instance);
  // Drops materials that no mesh uses, so a use left behind by a failed binding would keep its
  // material listed.
  PurgeUnusedMaterials(GlobalMaterialLibrary());
  EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
}

TEST_F(MeshBindingTest, VertexAccessCountsThroughSections) {
  KvmWriter writer;
  writer.AddMaterial(KvmWriter::PlainMaterial("M"));
  std::vector<Vector3> six(6), eight(8);
  // x holds the vertex number within its section and y the section, so a wrong lookup is visible
  // in the values.
  for (int i = 0; i < 6; ++i) six[static_cast<std::size_t>(i)] = {static_cast<float>(i), 0, 0};
  for (int i = 0; i < 8; ++i) eight[static_cast<std::size_t>(i)] = {static_cast<float>(i), 1, 0};
  writer.AddSection(KvmWriter::StreamSection(six, {0, 1, 2}, 0));
  writer.AddSection(KvmWriter::StreamSection(eight, {0, 1, 2}, 0));
  Instance instance(&scene_);
  Mesh* mesh = LoadInto(instance, writer);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(GetMeshVertexTotal(*mesh), 14);
  // Vertex numbers run on through the sections: 10 - 6 = 4, the fifth vertex of the second
  // section, at 4 * 64 bytes.
  EXPECT_EQ(GetMeshVertexPointer(*mesh, 10, 1), mesh->sections[1].vertices.data() + 4 * 64);
  // The last vertex is 13, so 14 is the first number out of range.
  EXPECT_EQ(GetMeshVertexPointer(*mesh, 14, 1), nullptr);
  EXPECT_EQ(GetMeshVertexPointer(*mesh, 0, 7), nullptr);
  EXPECT_EQ(GetMeshVertexPointer(*mesh, 5, 0x10000), nullptr);  // a 128-byte stride would leave the section
  const float y = 5.0f;
  // Null components are left as they are: x stays 4 while y becomes 5.
  SetMeshVertexPosition(*mesh, 10, nullptr, &y, nullptr);
  float x = 0, gotY = 0;
  GetMeshVertexPosition(*mesh, 10, &x, &gotY, nullptr);
  EXPECT_EQ(x, 4.0f);
  EXPECT_EQ(gotY, 5.0f);
  SetMeshVertexColor(*mesh, 0xFF102030u);
  std::uint32_t colour = 0;
  // Vertex 13 is the last one of the second section, so the colour must have reached past the
  // first.
  GetMeshVertexColor(*mesh, 13, colour);
  EXPECT_EQ(colour, 0xFF102030u);
  SetMeshZBias(*mesh, 2.0f);
  EXPECT_NE(mesh->sections[1].flags & MeshSection::kZBias, 0u);
  SetMeshZBias(*mesh, 0.0f);
  EXPECT_EQ(mesh->sections[0].flags & MeshSection::kZBias, 0u);
  EXPECT_EQ(mesh->sections[1].flags & MeshSection::kZBias, 0u);
  ReleaseInstanceContents(instance);
}

TEST_F(MeshBindingTest, FaceAndMeshBounds) {
  Instance instance(&scene_);
  Mesh* mesh = LoadInto(instance, TriangleMesh({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {0, 2, 1}));
  ASSERT_NE(mesh, nullptr);
  // Values that cannot be right are put in first, so the results below must come from the call.
  mesh->faces[0].centre = {};
  mesh->faces[0].axis = 9;
  ComputeMeshFaceBounds(*mesh);
  // The centre is the mean of the corners, (0 + 3 + 0) / 3 = 1 on x and y. The farthest corner,
  // (3, 0, 0), is sqrt(2 * 2 + 1 * 1) away, which is the radius.
  EXPECT_FLOAT_EQ(mesh->faces[0].centre.x, 1.0f);
  EXPECT_FLOAT_EQ(mesh->faces[0].centre.y, 1.0f);
  EXPECT_FLOAT_EQ(mesh->faces[0].radius, std::sqrt(5.0f));
  EXPECT_EQ(mesh->faces[0].axis, 4);

  ComputeMeshBounds(*mesh, true);
  EXPECT_TRUE(std::isfinite(mesh->radius));
  for (const Vector3& corner : mesh->box) EXPECT_TRUE(std::isfinite(corner.x + corner.y + corner.z));

  Mesh empty;
  empty.radius = 2.0f;
  ComputeMeshBounds(empty, true);  // no vertices: nothing to divide by, bounds kept
  EXPECT_EQ(empty.radius, 2.0f);
  ReleaseInstanceContents(instance);
}

// A view looking along +z from the origin, far clip 1000, a huge sphere and
// no planes unless a case sets them.
View TestView() {
  View view;
  view.sphereRadius = 1e6f;
  view.farDistance = 1000.0f;
  // With a zero normal the plane equation gives -1e6 for every point, and negative means inside.
  for (Plane& plane : view.worldPlanes) plane = {0, 0, 0, -1e6f};
  return view;
}

TEST_F(MeshBindingTest, SphereAndLodTests) {
  struct Case {
    float distance;
    std::int32_t planeCount;
    bool noLod;
    std::uint32_t expected;
  };
  // The multiplier 1.5 stretches the range 20..100 to 30..150. The near end is excluded and the
  // far end included: 30 is out, 31 and 150 are in, 151 is out.
  const Case cases[] = {
      {30.0f, 6, false, Mesh::kOutOfRange}, {31.0f, 6, false, Mesh::kInside},   {150.0f, 6, false, Mesh::kInside},
      {151.0f, 6, false, Mesh::kOutOfRange}, {5000.0f, 6, true, Mesh::kOutOfRange},  // past the far clip
      {5000.0f, 4, true, Mesh::kInside},                                             // four planes: no distance test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " planes " << c.planeCount);
    Mesh mesh;
    mesh.radius = 0.5f;
    mesh.lodIn = 20.0f;
    mesh.lodOut = 100.0f;
    mesh.planeCount = c.planeCount;
    View view = TestView();
    view.lodMultiplier = 1.5f;
    EXPECT_EQ(TestMeshAgainstView(mesh, view, {0, 0, c.distance}, c.noLod) & Mesh::kViewTestBits, c.expected);
  }
}

TEST_F(MeshBindingTest, PlaneAndBoxTests) {
  View view = TestView();
  view.worldPlanes[0] = {1, 0, 0, -10};  // outside where x > 10
  view.worldPlanes[1] = {0, 1, 0, -10};
  Mesh mesh;
  mesh.radius = 1.0f;
  // The signed distance to the first plane is compared with the radius 1: -10 is inside, 0.5 cuts,
  // 2 is outside.
  EXPECT_EQ(TestMeshAgainstView(mesh, view, {0, 0, 0}, true) & Mesh::kViewTestBits, Mesh::kInside);
  EXPECT_EQ(TestMeshAgainstView(mesh, view, {10.5f, 0, 0}, true) & Mesh::kViewTestBits, Mesh::kCutsPlane);
  EXPECT_EQ(TestMeshAgainstView(mesh, view, {12, 0, 0}, true) & Mesh::kViewTestBits, Mesh::kOutside);

  // Four corners beyond the first plane, all eight beyond the second: the
  // first plane decides (cuts) and the second is not tested.
  Vector3 corners[8];
  for (int c = 0; c < 8; ++c) corners[c] = {c < 4 ? 11.0f : 9.0f, 20.0f, 0.0f};
  EXPECT_EQ(TestMeshBoxAgainstView(mesh, view, corners) & Mesh::kViewTestBits, Mesh::kCutsPlane);
  // The same mesh is used again, so the result of the call before must not linger in this one.
  for (Vector3& corner : corners) corner = {0, 0, 0};
  EXPECT_EQ(TestMeshBoxAgainstView(mesh, view, corners) & Mesh::kViewTestBits, Mesh::kInside);
}

}  // namespace
