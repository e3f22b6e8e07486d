// The built-in primitive meshes: their shapes, the header kept in each
// block, and primitives placed in a scene with the shared "PrimMat".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/meshes/kvmformat.h"
#include "engine/primitives/primitive.h"
#include "engine/primitives/primitiveblocks.h"
#include "foundation/files/headerscramble.h"

namespace {

// Creates the built-in primitives through CreatePrimitive and checks the resulting meshes as raw
// vertex bytes and indices, then the refusal of unknown types and the sharing of one material.
// VectorAt copies a vector out of those bytes with memcpy, which needs no alignment; it reads the
// position at offset 0 of a vertex and the normal at offset 12. Each test fills its own scene,
// which TearDown unloads before the content fixture goes down.
Vector3 VectorAt(const std::uint8_t* bytes) {
  Vector3 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

class PrimitivesTest : public EngineContentTest {
 protected:
  void TearDown() override {
    UnloadScene(nullptr, scene_);
    EngineContentTest::TearDown();
  }
  // Nothing in the fixture deletes the scene; it is handed to UnloadScene in TearDown.
  Scene* scene_ = new Scene;
};

TEST_F(PrimitivesTest, EveryTypeHasItsShape) {
  struct Case {
    std::int32_t type;
    const char* name;
    std::int32_t vertices;
    std::int32_t triangles;
    float extent;  // the largest coordinate
  };
  const Case cases[] = {
      {kPrimitiveTri, "TRI", 6, 2, 0.5f},          {kPrimitiveQuad, "QUAD", 8, 4, 0.5f},
      {kPrimitiveBox, "BOX", 24, 12, 0.508f},      {kPrimitivePyramid, "PYRAMID", 26, 12, 0.499f},
      {kPrimitiveDiamond, "DIAMOND", 24, 8, 0.498f},
  };
  // Types start at 1 while the block table starts at 0, so the lookup below subtracts one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kept header reads back as the mesh file's.
    const PrimitiveBlock& block = kPrimitiveBlocks[c.type - 1];
    std::uint8_t header[16];
    // The header is stored scrambled, so it is decoded into a local copy before being compared.
    UnscrambleHeader16(block.bytes + kPrimitiveHeaderOffset, header);
    EXPECT_EQ(std::memcmp(header, kvm::kHeaderText, 16), 0);

    Instance* instance = nullptr;
    ASSERT_EQ(CreatePrimitive(scene_, &instance, "placeholder", nullptr, c.type, 0), 0) << LastErrorText();
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->name, "PLACEHOLDER");
    EXPECT_NE(instance->flags & Instance::kMoveable, 0u);
    // Instances from earlier rounds stay in the scene, so the newest is looked for at the end of
    // the list rather than by the list's size.
    EXPECT_EQ(scene_->moveableInstances.back(), instance);
    ASSERT_EQ(instance->meshes.size(), 1u);
    Mesh& mesh = *instance->meshes[0];
    EXPECT_STREQ(mesh.name, c.name);
    EXPECT_EQ(mesh.lodIn, 0.0f);
    EXPECT_EQ(mesh.lodOut, 100000000.0f);
    ASSERT_EQ(mesh.sections.size(), 1u);
    MeshSection& section = mesh.sections[0];
    ASSERT_EQ(section.vertexCount, c.vertices);
    ASSERT_EQ(section.indexCount, c.triangles * 3);
    ASSERT_EQ(section.Stride(), 64);
    float largest = 0.0f;
    for (std::int32_t v = 0; v < section.vertexCount; ++v) {
      const std::uint8_t* vertex = section.VertexBytes(v);
      const Vector3 p = VectorAt(vertex);
      largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
      EXPECT_NEAR(VectorAt(vertex + 12).Length(), 1.0f, 1e-5f);
      // Both start at values the checks below reject, so they pass only on what was read from the
      // vertex. The colours lie at bytes 24 and 28, the texture coordinates at 32, within a stride
      // of 64.
      std::uint32_t diffuse = 0, specular = 1;
      std::memcpy(&diffuse, vertex + 24, 4);
      std::memcpy(&specular, vertex + 28, 4);
      EXPECT_EQ(diffuse, 0xFFFFFFFFu);
      EXPECT_EQ(specular, 0u);
      float uv[2];
      std::memcpy(uv, vertex + 32, sizeof uv);
      // The second texture coordinate runs from 0 down to -1, not up to 1.
      EXPECT_TRUE(uv[0] >= 0.0f && uv[0] <= 1.0f && uv[1] <= 0.0f && uv[1] >= -1.0f) << uv[0] << ", " << uv[1];
    }
    EXPECT_FLOAT_EQ(largest, c.extent);
    // Every triangle's front faces the way its corners' normal points.
    for (std::int32_t t = 0; t < c.triangles; ++t) {
      Vector3 corner[3];
      for (int k = 0; k < 3; ++k) corner[k] = VectorAt(section.VertexBytes(section.indices[static_cast<std::size_t>(t * 3 + k)]));
      Vector3 front;
      // The edge to the third corner comes first. Swapping the two operands would reverse the
      // front and turn the sign of every dot product below.
      front.Cross(corner[2] - corner[0], corner[1] - corner[0]);
      const Vector3 normal = VectorAt(section.VertexBytes(section.indices[static_cast<std::size_t>(t * 3)]) + 12);
      EXPECT_GT(front.Dot(normal), 0.0f) << "triangle " << t;
    }
  }
}

TEST_F(PrimitivesTest, NoVertexOfTheBoxHasAZeroCoordinate) {
  Instance* box = nullptr;
  ASSERT_EQ(CreatePrimitive(scene_, &box, "body", nullptr, kPrimitiveBox, 0), 0);
  MeshSection& section = box->meshes[0]->sections[0];
  for (std::int32_t v = 0; v < section.vertexCount; ++v) {
    const Vector3 p = VectorAt(section.VertexBytes(v));
    EXPECT_TRUE(p.x != 0.0f && p.y != 0.0f && p.z != 0.0f) << "vertex " << v;
    // Each vertex moves outwards by the signs of its coordinates.
    const Vector3 outwards = {std::copysign(1.0f, p.x), std::copysign(1.0f, p.y), std::copysign(1.0f, p.z)};
    // A corner at (0.5, -0.5, 0.5) moves to (0.6, -0.6, 0.6), and its squared length grows from
    // 0.75 to 1.08. A zero coordinate has no side of its own, yet copysign would still push it one
    // way.
    EXPECT_GT((p + outwards * 0.1f).LengthSquared(), p.LengthSquared());
  }
}

TEST_F(PrimitivesTest, AnUnknownTypeAddsNothing) {
  // 0 and 6 are the nearest values outside the five types. A refused type must leave the instance
  // pointer null and both scene lists empty.
  for (std::int32_t type : {0, 6, -1}) {
    SCOPED_TRACE(type);
    Instance* instance = nullptr;
    EXPECT_EQ(CreatePrimitive(scene_, &instance, "odd", nullptr, type, 0), -1);
    EXPECT_EQ(LastErrorText(), "Wrong KVM version for primitive");
    EXPECT_EQ(instance, nullptr);
    EXPECT_TRUE(scene_->moveableInstances.empty());
    EXPECT_TRUE(scene_->staticInstances.empty());
  }
}

TEST_F(PrimitivesTest, PrimitivesShareOneMaterialWhateverTheirTextures) {
  Instance* first = nullptr;
  Instance* second = nullptr;
  // The textures have to exist before the primitives that name them are created.
  for (const char* file : {"TYRE.TGA", "ROOF.TGA"}) MakeFile(file, SmallTga());
  ASSERT_EQ(CreatePrimitive(scene_, &first, "wheel", "TYRE.TGA", kPrimitiveBox, 0), 0) << LastErrorText();
  ASSERT_EQ(CreatePrimitive(scene_, &second, "roof", "ROOF.TGA", kPrimitiveQuad, 0), 0);
  int named = 0;
  // The comparison adds 1 for each match across the global library, so a total of 1 shows that the
  // second primitive reused the material of the first.
  for (const Material* material : GlobalMaterialLibrary().materials) named += std::strcmp(material->name, "PRIMMAT") == 0;  // names are kept upper-cased
  EXPECT_EQ(named, 1);
  EXPECT_EQ(first->meshes[0]->sections[0].material, second->meshes[0]->sections[0].material);
  EXPECT_STREQ(first->meshes[0]->sections[0].material->name, "PRIMMAT");
  EXPECT_EQ(scene_->moveableInstances.size(), 2u);
}

}  // namespace
