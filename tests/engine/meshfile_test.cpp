// Mesh files: the writer's layout read back, the header forms, partial
// loads, naming, and a damaged file per fault.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include "enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/kvmformat.h"
#include "engine/meshes/meshfile.h"
#include "engine/meshes/meshops.h"
#include "foundation/files/headerscramble.h"

namespace {

// Builds mesh files in memory, writes them out and loads them with LoadMeshFile, checking both
// what arrives and what a refused file leaves unchanged. Offsets inside a file count from
// kvm::kBlockStart, where the mesh record lies; the material section follows the block. The
// helpers below turn these offsets into byte positions, so that a test can read or overwrite a
// single field. Load puts its meshes into the shared instance_, which lets a test count them
// across several loads, while tests that loop over layouts use a fresh instance per round.
class MeshFileTest : public EngineContentTest {
 protected:
  int Load(const char* path, std::uint32_t flags = 0) { return LoadMeshFile(instance_, path, nullptr, nullptr, flags); }

  // Must stay ahead of instance_, which takes its address. Members are destroyed in reverse order,
  // so the scene outlives the instance.
  Scene scene_;
  Instance instance_{&scene_};
};

// Reads a record of the built file at a byte position.
template <typename T>
T At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  T value;
  // Copied rather than cast, since a record may start at a byte position that does not suit its
  // alignment. The caller keeps the position plus the record's size within the bytes.
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Callers mostly name T, because it sets how many bytes are overwritten: a literal such as 100
// would otherwise go in as an int, whatever the field's type.
template <typename T>
void PutAt(std::vector<std::uint8_t>& bytes, std::size_t at, const T& value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

kvm::MeshRecord MeshRecordOf(const std::vector<std::uint8_t>& bytes) { return At<kvm::MeshRecord>(bytes, kvm::kBlockStart); }

std::size_t SectionAt(const std::vector<std::uint8_t>& bytes, int n) {
  // The offset in the mesh record is relative to the block, not to the file, hence the added block
  // start.
  return kvm::kBlockStart + MeshRecordOf(bytes).sectionOffset + static_cast<std::size_t>(n) * sizeof(kvm::SectionRecord);
}

std::size_t MaterialsAt(const std::vector<std::uint8_t>& bytes) {
  // The word at kHeaderSize is the length of the block, so adding it to the block's start gives
  // the first byte after it.
  return kvm::kBlockStart + At<std::uint32_t>(bytes, kvm::kHeaderSize);
}

// The level block l (0..2) of the first material.
std::size_t LevelAt(const std::vector<std::uint8_t>& bytes, int l) {
  // The 4 skips the material count that opens the section. Each level holds its first stage at
  // byte 0 and its stage count at byte 4.
  return MaterialsAt(bytes) + 4 + offsetof(kvm::MaterialRecord, levels) + l * sizeof(kvm::MaterialLevelRecord);
}

// Per-vertex bytes with a recognisable pattern: vertex i, byte k -> (i * 7 + k).
std::vector<std::uint8_t> Pattern(int vertices, int bytesPerVertex, int seed) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(vertices * bytesPerVertex));
  // The pattern runs on through the whole stream and wraps at 256: with seed 31, byte 40 holds 40
  // * 7 + 31 = 311 - 256 = 55. As 7 is odd it repeats only every 256 bytes, so neighbouring
  // vertices differ and a shifted copy is noticed.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
  // Positions must be finite floats: give every vertex a small one.
  return out;
}

// Overwrites the first 12 bytes of each vertex and leaves the rest of the pattern. Without this
// some pattern bytes could form a NaN, which the loader refuses in a position. Vertex 3, for
// example, becomes (3, 6, -1).
void FinitePositions(std::vector<std::uint8_t>& data, int vertices, int stride) {
  for (int i = 0; i < vertices; ++i) {
    const float p[3] = {static_cast<float>(i), 2.0f * static_cast<float>(i), -1.0f};
    std::memcpy(data.data() + static_cast<std::size_t>(i * stride), p, sizeof p);
  }
}

TEST_F(MeshFileTest, EachLayoutReadsBackAndInterleaves) {
  struct Case {
    const char* name;
    std::uint32_t streams;  // 0: interleaved 128-byte vertices
    std::int32_t stride;
    std::uint32_t layoutFlag;
  };
  // The stride is the sum of the streams that are kept: 32 + 32 = 64, or 32 + 24 + 32 = 88 with
  // tangents. The second and fourth streams are in the file but add nothing to the vertex.
  const Case cases[] = {
      {"positions and coordinates", kvm::kPositionStream | kvm::kTexCoordStream, 64, MeshSection::kVertices64},
      {"with tangents and dropped streams",
       kvm::kPositionStream | kvm::kTexCoordStream | kvm::kTangentStream | kvm::kSecondStream | kvm::kFourthStream, 88,
       MeshSection::kVertices88},
      {"interleaved", 0, 128, MeshSection::kVertices128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int kVertices = 100;
    KvmWriter writer;
    writer.AddMaterial(KvmWriter::PlainMaterial("PAINT"));
    KvmWriter::Section section;
    section.flags = c.streams;
    section.vertexCount = kVertices;
    // Bytes per vertex of each stream slot, in the same order as the flags in the next array.
    const int bytes[5] = {32, 8, 32, 32, 24};
    const std::uint32_t flags[5] = {kvm::kPositionStream, kvm::kSecondStream, kvm::kTexCoordStream,
                                    kvm::kFourthStream, kvm::kTangentStream};
    // Each slot gets its own seed, so streams that were swapped would not compare equal.
    for (int s = 0; s < 5; ++s)
      if ((c.streams & flags[s]) != 0) section.streams[static_cast<std::size_t>(s)] = Pattern(kVertices, bytes[s], s * 31);
    if (c.streams != 0) {
      FinitePositions(section.streams[0], kVertices, 32);
    } else {
      section.vertices = Pattern(kVertices, 128, 5);
      FinitePositions(section.vertices, kVertices, 128);
    }
    // One triangle at each end of the vertex range; 99 is the highest index that 100 vertices
    // allow.
    section.indices = {0, 1, 2, 97, 98, 99};
    const KvmWriter::Section written = section;
    writer.AddFacesFor(writer.AddSection(section));
    writer.Record().pose[0] = 5.0f;
    writer.Record().pose[4] = 0.5f;
    writer.FitBounds();
    WriteBytes("layout.kvm", writer.Build());

    Instance instance(&scene_);
    ASSERT_EQ(LoadMeshFile(instance, "layout.kvm", nullptr, nullptr, 0), 0) << LastErrorText();
    ASSERT_EQ(instance.meshes.size(), 1u);
    Mesh& mesh = *instance.meshes[0];
    ASSERT_EQ(mesh.sections.size(), 1u);
    const MeshSection& bound = mesh.sections[0];
    EXPECT_EQ(bound.Stride(), c.stride);
    EXPECT_NE(bound.flags & c.layoutFlag, 0u);
    // Once the streams are interleaved their bits must be gone, leaving only the flag for the
    // vertex layout.
    EXPECT_EQ(bound.flags & MeshSection::kStreamBits, 0u);
    ASSERT_EQ(bound.vertices.size(), static_cast<std::size_t>(kVertices * c.stride));
    for (int i = 0; i < kVertices; ++i) {
      const std::uint8_t* v = bound.vertices.data() + i * c.stride;
      if (c.streams == 0) {
        EXPECT_EQ(std::memcmp(v, written.vertices.data() + i * 128, 128), 0);
        continue;
      }
      EXPECT_EQ(std::memcmp(v, written.streams[0].data() + i * 32, 32), 0) << "vertex " << i;
      // Tangents sit between the positions and the coordinates, moving the latter from byte 32 to
      // 32 + 24 = 56.
      const int coordsAt = c.stride == 88 ? 56 : 32;
      if (c.stride == 88) {
        EXPECT_EQ(std::memcmp(v + 32, written.streams[4].data() + i * 24, 24), 0);
      }
      EXPECT_EQ(std::memcmp(v + coordsAt, written.streams[2].data() + i * 32, 32), 0);
    }
    EXPECT_EQ(bound.indices, written.indices);
    // Type 4 takes three indices per triangle, so six indices make two primitives and two faces.
    EXPECT_EQ(bound.primitiveType, 4);
    EXPECT_EQ(bound.primitiveCount, 2);
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.planes.size(), 2u);
    EXPECT_EQ(mesh.faces[1].indices[2], 99);
    float x = 0, ay = 0;
    // The file's pose reaches the instance: pose[0] comes out as x, pose[4] as the second angle.
    GetInstancePose(instance, &x, nullptr, nullptr, nullptr, &ay, nullptr);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(ay, 0.5f);
    ReleaseInstanceContents(instance);
  }
}

// A plain and a scrambled header both load. The files that are refused add no mesh, so the count
// ends at 2.
TEST_F(MeshFileTest, HeaderFormsAndVersion) {
  const std::vector<std::uint8_t> plain = UnitTriangle().Build();
  WriteBytes("plain.kvm", plain);
  WriteBytes("scrambled.kvm", UnitTriangle().Build(true));
  std::vector<std::uint8_t> unterminated = plain;
  // Overwrites the end mark of the version text, which the loader then refuses instead of reading
  // on past it.
  unterminated[15] = 'X';
  WriteBytes("unterminated.kvm", unterminated);

  EXPECT_EQ(Load("plain.kvm"), 0);
  EXPECT_EQ(Load("scrambled.kvm"), 0);
  EXPECT_EQ(Load("unterminated.kvm"), -1);
  EXPECT_EQ(LastErrorText(), "Wrong KVM version (or KVM version not allowed) for file unterminated.kvm");
  EXPECT_EQ(Load("missing.kvm"), -1);
  EXPECT_EQ(LastErrorText(), "Error loading mesh file missing.kvm to memory");
  EXPECT_EQ(instance_.meshes.size(), 2u);
}

TEST_F(MeshFileTest, MeshIsNamedAfterItsPathUnlessItsOwnNameMatches) {
  KvmWriter other = UnitTriangle();
  other.SetName("something else");
  KvmWriter same = UnitTriangle();
  same.SetName("track\\pit\\WALL");
  WriteBytes("TRACK/Pit/wall.kvm", other.Build());
  WriteBytes("TRACK/Pit/same.kvm", same.Build());
  ASSERT_EQ(Load("TRACK/Pit/wall.kvm"), 0) << LastErrorText();
  // The file's own name does not match, so the path without its extension is used, with its letter
  // case kept.
  EXPECT_STREQ(instance_.meshes.back()->name, "TRACK/Pit/wall");
  // Differs from the path in letter case only, which counts as a match, so the file's own name is
  // kept.
  same.SetName("TRACK/Pit/SAME");
  WriteBytes("TRACK/Pit/same.kvm", same.Build());
  ASSERT_EQ(Load("TRACK/Pit/same.kvm"), 0);
  EXPECT_STREQ(instance_.meshes.back()->name, "TRACK/PIT/SAME");  // binding upper-cases its own name
}

TEST_F(MeshFileTest, TwoFilesShareOneGlobalMaterial) {
  WriteBytes("a.kvm", UnitTriangle("SHARED").Build());
  WriteBytes("b.kvm", UnitTriangle("SHARED").Build());
  ASSERT_EQ(Load("a.kvm"), 0);
  ASSERT_EQ(Load("b.kvm"), 0);
  ASSERT_EQ(GlobalMaterialLibrary().materials.size(), 1u);
  Material* shared = GlobalMaterialLibrary().materials[0];
  EXPECT_EQ(instance_.meshes[0]->sections[0].material, shared);
  EXPECT_EQ(instance_.meshes[1]->sections[0].material, shared);
  // Each bound section adds one use. Releasing the instance takes both back, and the material
  // leaves the global library with the last.
  EXPECT_EQ(shared->useCount, 2);
  ReleaseInstanceContents(instance_);
  EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
}

// A partial load returns the block's size and a local material library and stops before binding.
// The sections therefore keep their separate streams, and the global library stays empty.
TEST_F(MeshFileTest, PartialLoadKeepsTheBlockUnbound) {
  WriteBytes("part.kvm", UnitTriangle().Build());
  std::int32_t size = 0;
  MaterialLibrary* local = nullptr;
  ASSERT_EQ(LoadMeshFile(instance_, "part.kvm", &size, &local, kPartialMeshLoad), 0);
  // The caller owns the library it was handed.
  std::unique_ptr<MaterialLibrary> owned(local);
  EXPECT_EQ(size, static_cast<std::int32_t>(At<std::uint32_t>(UnitTriangle().Build(), kvm::kHeaderSize)));
  ASSERT_EQ(local->materials.size(), 1u);
  EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
  ASSERT_EQ(instance_.meshes.size(), 1u);
  EXPECT_NE(instance_.meshes[0]->sections[0].flags & kvm::kPositionStream, 0u);  // still in stream form

  EXPECT_EQ(LoadMeshFile(instance_, "part.kvm", &size, nullptr, kPartialMeshLoad), -1);
  EXPECT_EQ(LastErrorText(), "Invalid partial mesh load return pointers for KVM file part.kvm");
  // The null library pointer makes the call fail, yet the mesh it read stays in the instance, so
  // the count rises from 1 to 2.
  EXPECT_EQ(instance_.meshes.size(), 2u);
}

TEST_F(MeshFileTest, PlaneCountAndShortStrips) {
  struct Case {
    std::int32_t planeCount;
    std::int32_t expectedPlanes;
    std::vector<std::uint16_t> stripIndices;
    std::int32_t expectedPrimitives;
  };
  // Plane counts are held to 0..6, so 9 becomes 6 and -3 becomes 0. A strip of n indices has n - 2
  // triangles but never fewer than 0: two indices give 0, four give 2.
  const Case cases[] = {{9, 6, {0, 1}, 0}, {-3, 0, {}, 0}, {4, 4, {0, 1, 2, 1}, 2}};
  for (const Case& c : cases) {
    KvmWriter writer = TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, c.stripIndices);
    // With no flags set the indices are read as a strip, which is primitive type 5.
    writer.Record().flags = 0;  // strips
    writer.Record().planeCount = c.planeCount;
    WriteBytes("strip.kvm", writer.Build());
    Instance instance(&scene_);
    ASSERT_EQ(LoadMeshFile(instance, "strip.kvm", nullptr, nullptr, 0), 0) << LastErrorText();
    EXPECT_EQ(instance.meshes[0]->planeCount, c.expectedPlanes);
    EXPECT_EQ(instance.meshes[0]->sections[0].primitiveType, 5);
    EXPECT_EQ(instance.meshes[0]->sections[0].primitiveCount, c.expectedPrimitives);
    ReleaseInstanceContents(instance);
  }
}

// A damaged file per row: its message, the meshes loaded before kept.
TEST_F(MeshFileTest, DamagedFilesFailCleanly) {
  // The message tells which half of the file was refused, the mesh block or the material section
  // after it.
  const char* const kMeshMessage = "Error reading mesh from KVM file bad.kvm";
  const char* const kMaterialMessage = "Error reading material lib from KVM file bad.kvm";
  using Patch = std::function<void(std::vector<std::uint8_t>&)>;
  struct Case {
    const char* fault;
    Patch patch;
    const char* message;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row changes one field of a good file. Several values are picked for their arithmetic:
  // 0xFFFFFFF0 plus a stream's size wraps round to a small number in 32 bits, and a first stage or
  // count of 0x7FFFFFFF overflows when the other is added. A range check therefore has to compare
  // without such a sum, or do it in a wider type. Negative counts must be refused before they are
  // turned into unsigned sizes.
  const Case cases[] = {
      {"block longer than the file",
       [](auto& b) { PutAt(b, kvm::kHeaderSize, static_cast<std::uint32_t>(b.size() - kvm::kBlockStart + 1)); },
       kMeshMessage},
      {"block smaller than the mesh record", [](auto& b) { PutAt<std::uint32_t>(b, kvm::kHeaderSize, 100); },
       kMeshMessage},
      {"section array outside the block",
       [](auto& b) { PutAt<std::uint32_t>(b, kvm::kBlockStart + 372, 0xFFFFFF00u); }, kMeshMessage},
      {"negative face count", [](auto& b) { PutAt<std::int32_t>(b, kvm::kBlockStart + 376, -1); }, kMeshMessage},
      {"huge bone count", [](auto& b) { PutAt<std::int32_t>(b, kvm::kBlockStart + 392, 0x7FFFFFFF); }, kMeshMessage},
      {"vertex count past the block",
       [](auto& b) { PutAt<std::int32_t>(b, SectionAt(b, 0) + 24, 1 << 20); }, kMeshMessage},
      {"stream offset past the block",
       [](auto& b) { PutAt<std::uint32_t>(b, SectionAt(b, 0) + 4, 0xFFFFFFF0u); }, kMeshMessage},
      {"index beyond the vertices",
       [](auto& b) {
         const auto s = At<kvm::SectionRecord>(b, SectionAt(b, 0));
         // Indices are 16 bits wide, so byte 2 is the second one. The triangle has vertices 0 to
         // 2, which makes 3 the first bad value.
         PutAt<std::uint16_t>(b, kvm::kBlockStart + s.indexOffset + 2, 3);
       },
       kMeshMessage},
      {"face naming no section",
       [](auto& b) { PutAt<std::int32_t>(b, kvm::kBlockStart + MeshRecordOf(b).faceOffset + 8, 1); }, kMeshMessage},
      {"face naming no plane",
       [](auto& b) { PutAt<std::int32_t>(b, kvm::kBlockStart + MeshRecordOf(b).faceOffset + 12, -2); }, kMeshMessage},
      {"material index beyond the library", [](auto& b) { PutAt<std::uint32_t>(b, SectionAt(b, 0) + 56, 1); },
       kMeshMessage},
      {"mesh name without its end", [](auto& b) { std::memset(b.data() + kvm::kBlockStart + 400, 'A', 64); },
       kMeshMessage},
      {"radius not a number", [nan](auto& b) { PutAt(b, kvm::kBlockStart + 4, nan); }, kMeshMessage},
      {"vertex position not a number",
       [nan](auto& b) {
         const auto s = At<kvm::SectionRecord>(b, SectionAt(b, 0));
         // Position vertices take 32 bytes, so byte 36 is the y of the second vertex. A check of
         // the first vertex or of x alone would miss it.
         PutAt(b, kvm::kBlockStart + s.streamOffsets[0] + 36, nan);
       },
       kMeshMessage},
      {"material count beyond the bytes left", [](auto& b) { PutAt<std::int32_t>(b, MaterialsAt(b), 1000); },
       kMaterialMessage},
      {"material section cut", [](auto& b) { b.resize(MaterialsAt(b) + 100); }, kMaterialMessage},
      {"seventeen stages",
       [](auto& b) { PutAt<std::int32_t>(b, MaterialsAt(b) + 4 + sizeof(kvm::MaterialRecord) - 4, 17); },
       kMaterialMessage},
      {"level stage count past the stage table",
       [](auto& b) { PutAt<std::int32_t>(b, LevelAt(b, 0) + 4, 0x7FFFFFFF); }, kMaterialMessage},
      {"level first stage past the stage table",
       [](auto& b) { PutAt<std::int32_t>(b, LevelAt(b, 1), 0x7FFFFFFF); }, kMaterialMessage},
      {"negative level first stage", [](auto& b) { PutAt<std::int32_t>(b, LevelAt(b, 2), -1); }, kMaterialMessage},
      {"negative level stage count",
       [](auto& b) { PutAt<std::int32_t>(b, LevelAt(b, 0) + 4, std::numeric_limits<std::int32_t>::min()); },
       kMaterialMessage},
      {"frame table beyond the file",
       [](auto& b) {
         // The first stage record follows directly after the material count and the first material
         // record.
         const std::size_t stage = MaterialsAt(b) + 4 + sizeof(kvm::MaterialRecord);
         PutAt<std::int32_t>(b, stage + 72, 3);            // frames
         // More than 268 million entries, far beyond the bytes left, so the count must be checked
         // before memory is taken for the table.
         PutAt<std::int32_t>(b, stage + 76, 0x10000000);  // frame table count
       },
       kMaterialMessage},
  };
  WriteBytes("good.kvm", UnitTriangle().Build());
  // This mesh and its material STONE are what every failed load below has to leave in place.
  ASSERT_EQ(Load("good.kvm"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Built anew for each row, so faults do not add up. The name OTHER sets its material apart
    // from the one already loaded.
    std::vector<std::uint8_t> bytes = UnitTriangle("OTHER").Build();
    c.patch(bytes);
    WriteBytes("bad.kvm", bytes);
    EXPECT_EQ(Load("bad.kvm"), -1);
    EXPECT_EQ(LastErrorText(), c.message);
    // Has to stop the test on failure, as the next line reads the first mesh.
    ASSERT_EQ(instance_.meshes.size(), 1u);
    EXPECT_STREQ(instance_.meshes[0]->sections[0].material->name, "STONE");
  }
  // Only STONE is left: none of the refused files got its OTHER material into the global library.
  EXPECT_EQ(GlobalMaterialLibrary().materials.size(), 1u);
}

}  // namespace
