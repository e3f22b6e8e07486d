#pragma once
// The byte layout of a mesh file: a 16-byte header text, the mesh block's
// size, the mesh block (a mesh record whose arrays are found by byte offsets
// from the block's start), then the material library section. All numbers
// are little-endian; these records are read and written with memcpy on the
// little-endian machines the program runs on.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

namespace kvm {

inline constexpr char kHeaderText[16] = "KARVEL_KVM_2.20";  // with its terminating zero
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kBlockStart = 20;  // header and the block size

// Stream flags of a section and the bytes one vertex takes in each stream.
inline constexpr std::uint32_t kPositionStream = 0x1;
inline constexpr std::uint32_t kSecondStream = 0x2;
inline constexpr std::uint32_t kTangentStream = 0x4;
inline constexpr std::uint32_t kTexCoordStream = 0x10;
inline constexpr std::uint32_t kFourthStream = 0x20;
inline constexpr std::uint32_t kAnyStream = 0x37;
inline constexpr std::uint32_t kPositionBytes = 32;
inline constexpr std::uint32_t kSecondBytes = 8;
inline constexpr std::uint32_t kTexCoordBytes = 32;
inline constexpr std::uint32_t kFourthBytes = 32;
inline constexpr std::uint32_t kTangentBytes = 24;
inline constexpr std::uint32_t kInterleavedBytes = 128;

struct MeshRecord {
  std::uint32_t flags;
  float radius;
  float box[8][3];
  float worldBox[8][3];
  float centre[3];
  float worldCentre[3];
  float lodIn;
  float lodOut;
  std::int32_t planeCount;
  std::uint32_t lodReference;
  std::uint8_t unused1[72];
  float pose[6];
  std::uint8_t unused2[12];
  std::uint32_t runtime[5];  // owner, animations, shadow, bucket, a word
  std::int32_t sectionCount;
  std::uint32_t sectionOffset;
  std::int32_t faceCount;
  std::uint32_t faceOffset;
  std::int32_t planeCount2;  // the number of plane records
  std::uint32_t planeOffset;
  std::int32_t boneCount;
  std::uint32_t boneOffset;
  char name[64];
  std::uint8_t unused3[20];
  float animated[27];
};
static_assert(sizeof(MeshRecord) == 592);
static_assert(offsetof(MeshRecord, centre) == 200 && offsetof(MeshRecord, lodIn) == 224 &&
              offsetof(MeshRecord, planeCount) == 232 && offsetof(MeshRecord, pose) == 312 &&
              offsetof(MeshRecord, runtime) == 348 && offsetof(MeshRecord, sectionCount) == 368 &&
              offsetof(MeshRecord, boneOffset) == 396 && offsetof(MeshRecord, name) == 400 &&
              offsetof(MeshRecord, animated) == 484);

struct SectionRecord {
  std::uint32_t flags;
  std::uint32_t streamOffsets[5];  // position, second, texture coordinates, fourth, tangent
  std::int32_t vertexCount;
  std::uint32_t interleavedOffset;
  std::int32_t indexCount;
  std::uint32_t indexOffset;
  std::uint32_t buffers[4];
  std::uint32_t material;  // index into the file's materials (low 16 bits)
  std::uint8_t runtime[72];
};
static_assert(sizeof(SectionRecord) == 132 && offsetof(SectionRecord, vertexCount) == 24 &&
              offsetof(SectionRecord, indexOffset) == 36 && offsetof(SectionRecord, material) == 56);

struct FaceRecord {
  std::uint16_t indices[3];
  std::uint16_t axis;
  std::int32_t section;
  std::int32_t plane;
  float centre[3];
  float radius;
};
static_assert(sizeof(FaceRecord) == 32);

struct PlaneRecord {
  float normal[3];
  float d;
};
static_assert(sizeof(PlaneRecord) == 16);

inline constexpr std::size_t kBoneBytes = 248;

// The fixed part of a material record on disk, up to its stage count.
struct MaterialLevelRecord {
  std::int32_t firstStage;
  std::int32_t stageCount;
  char shaderName[64];
  std::uint8_t stagePasses[8][24];
};
static_assert(sizeof(MaterialLevelRecord) == 264);

struct MaterialRecord {
  char name[64];
  std::uint32_t flags;
  float diffuse[4];
  float ambient[4];
  float specular[4];
  float emissive[4];
  std::int32_t sourceBlend;
  std::int32_t destBlend;
  float specularPower;
  MaterialLevelRecord levels[3];
  std::uint8_t deviceParams[32];
  std::int32_t stageCount;
};
static_assert(sizeof(MaterialRecord) == 64 + 4 + 64 + 12 + 792 + 32 + 4);

// The fixed head of a stage record, and its fixed tail after the optional
// animation values.
struct StageHeadRecord {
  char textureName[64];
  std::uint32_t flags;
  std::int32_t mipRequest;
  std::int32_t frameCount;
};
static_assert(sizeof(StageHeadRecord) == 76);

struct StageTailRecord {
  std::int32_t kind;
  std::int32_t blendMode;
  float factor;
  std::int32_t parameterA;
  std::int32_t parameterB;
  std::uint32_t colorKey;
  std::int32_t alphaReference;
  std::int32_t parameterC;
  float parameterD;
  // Stages that sample a render source: the reflection mapper's name,
  // zero-terminated (our own use of room the layout leaves free).
  char renderSource[32];
  std::uint8_t reserved[28];
};
static_assert(sizeof(StageTailRecord) == 96);
// A stage's flag on disk for "samples the material's render source"; in
// memory the stage and the material carry kSamplesRenderSource instead.
inline constexpr std::uint32_t kStageFileSamplesRenderSource = 0x200;

}  // namespace kvm
