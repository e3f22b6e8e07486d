/*
 * Collects sections, faces, planes, bones and materials in memory and serialises them into the
 * mesh file layout. Build reserves room for the mesh record and section table, appends the arrays
 * while noting their offsets, then writes the finished records over the reserved room. AddFacesFor
 * and FitBounds work from sections already added and Build calls neither, so the caller runs them
 * after adding sections. StreamSection, PlainMaterial and RenderSourceStage return ready-filled
 * parts for the caller to add.
 */
#include "engine/meshes/kvmwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/meshes/faceaxis.h"
#include "foundation/files/headerscramble.h"
#include "engine/boundedname.h"

namespace {

// Copies the value's bytes as they lie in memory, so T has to be a number or a plain record
// without pointers.
template <typename T>
void Append(std::vector<std::uint8_t>& out, const T& value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &value, sizeof(T));
}

void AppendBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Overwrites without growing the buffer: the bytes from at to at + sizeof(T) must already exist.
template <typename T>
void Put(std::vector<std::uint8_t>& out, std::size_t at, const T& value) {
  std::memcpy(out.data() + at, &value, sizeof(T));
}

std::uint32_t Offset(const std::vector<std::uint8_t>& out, std::size_t base) {
  return static_cast<std::uint32_t>(out.size() - base);
}

void AlignTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// The index is shared with Section::streams and SectionRecord::streamOffsets, so the three must
// keep the same order.
constexpr std::uint32_t kStreamFlags[5] = {kvm::kPositionStream, kvm::kSecondStream, kvm::kTexCoordStream,
                                           kvm::kFourthStream, kvm::kTangentStream};
// Streams are laid out one after another from the position stream on.
constexpr int kStreamOrder[5] = {0, 4, 2, 1, 3};

Vector3 PositionOf(const KvmWriter::Section& section, int n) {
  // The second stream can accompany interleaved vertices, so its flag alone does not make a
  // section stream-form. Vertex 3 starts at byte 96 of the position stream, or at byte 384 of
  // interleaved data.
  const bool streamForm = (section.flags & (kvm::kAnyStream & ~kvm::kSecondStream)) != 0;
  const std::vector<std::uint8_t>& data = streamForm ? section.streams[0] : section.vertices;
  const std::size_t stride = streamForm ? kvm::kPositionBytes : kvm::kInterleavedBytes;
  Vector3 p;
  std::memcpy(&p, data.data() + static_cast<std::size_t>(n) * stride, 12);
  return p;
}

}  // namespace

KvmWriter::KvmWriter() {
  record_.flags = 0x20;  // triangle lists
  record_.lodOut = 100000.0f;
  // Separate from the number of plane records, which Build stores in planeCount2.
  record_.planeCount = 6;
}

void KvmWriter::SetName(const char* name) { CopyBoundedName(record_.name, name); }

// The returned index is the one AddFacesFor takes and stores in its faces.
int KvmWriter::AddSection(Section section) {
  sections_.push_back(std::move(section));
  return static_cast<int>(sections_.size()) - 1;
}

void KvmWriter::AddFace(const kvm::FaceRecord& face) { faces_.push_back(face); }
void KvmWriter::AddPlane(const kvm::PlaneRecord& plane) { planes_.push_back(plane); }
void KvmWriter::AddBone(const std::array<std::uint8_t, kvm::kBoneBytes>& bone) { bones_.push_back(bone); }
void KvmWriter::AddMaterial(Material material) { materials_.push_back(std::move(material)); }

void KvmWriter::AddFacesFor(int sectionIndex) {
  const Section& section = sections_.at(static_cast<std::size_t>(sectionIndex));
  // Indices left over after the last full triple are ignored: 7 indices make two faces.
  for (std::size_t i = 0; i + 2 < section.indices.size(); i += 3) {
    kvm::FaceRecord face{};
    Vector3 v[3];
    for (int k = 0; k < 3; ++k) {
      face.indices[k] = section.indices[i + static_cast<std::size_t>(k)];
      v[k] = PositionOf(section, face.indices[k]);
    }
    // Front faces run clockwise seen from the side their normal points to.
    Vector3 n;
    // Swapping the two edges would flip the normal, and with it the axis code and the plane.
    n.Cross(v[2] - v[0], v[1] - v[0]);
    n.NormaliseSafe();
    face.axis = FaceAxisCode(n);
    face.section = sectionIndex;
    // Read before the push below, so it is the index this face's own plane is about to get.
    face.plane = static_cast<std::int32_t>(planes_.size());
    const Vector3 centre = {(v[0].x + v[1].x + v[2].x) * 0.33333334f, (v[0].y + v[1].y + v[2].y) * 0.33333334f,
                            (v[0].z + v[1].z + v[2].z) * 0.33333334f};
    float largest = 0.0f;
    // Compares squared distances, so a single square root at the end gives the distance to the
    // farthest corner.
    for (const Vector3& corner : v) largest = std::max(largest, (corner - centre).LengthSquared());
    face.centre[0] = centre.x;
    face.centre[1] = centre.y;
    face.centre[2] = centre.z;
    face.radius = std::sqrt(largest);
    // With d = -n.v0, n.p + d is 0 on the plane: normal (0, 0, 1) through z = 5 gives d = -5.
    planes_.push_back({{n.x, n.y, n.z}, -n.Dot(v[0])});
    faces_.push_back(face);
  }
}

void KvmWriter::FitBounds() {
  Vector3 low{1e30f, 1e30f, 1e30f};
  Vector3 high{-1e30f, -1e30f, -1e30f};
  bool any = false;
  for (const Section& section : sections_) {
    for (int n = 0; n < section.vertexCount; ++n) {
      const Vector3 p = PositionOf(section, n);
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
      any = true;
    }
  }
  // Without vertices the bounds collapse to the origin instead of keeping the 1e30 start values.
  if (!any) low = high = Vector3{};
  const Vector3 centre = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
  record_.centre[0] = centre.x;
  record_.centre[1] = centre.y;
  record_.centre[2] = centre.z;
  // Half the box's diagonal, so the sphere encloses the whole box: a box from 0 to 2 on each axis
  // gives about 1.73.
  record_.radius = (high - centre).Length();
  for (int c = 0; c < 8; ++c) {
    // Bits 0, 1 and 2 of the corner number choose high x, y and z; corner 5 is high x, low y, high
    // z.
    const float corner[3] = {(c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z};
    std::copy(corner, corner + 3, record_.box[c]);
  }
}

std::vector<std::uint8_t> KvmWriter::BuildMaterials() const {
  std::vector<std::uint8_t> out;
  Append(out, static_cast<std::int32_t>(materials_.size()));
  for (const Material& material : materials_) {
    kvm::MaterialRecord record = material.record;
    // Taken from the list, whatever the caller's record says; the stage counts inside the levels
    // are written as given.
    record.stageCount = static_cast<std::int32_t>(material.stages.size());
    Append(out, record);
    for (const Stage& stage : material.stages) {
      Append(out, stage.head);
      // The animation values vary in length and carry no marker of their own, so a reader must
      // test the same two conditions in the same order. A stage meeting neither is its 76-byte
      // head followed directly by the 96-byte tail.
      if (stage.head.frameCount > 1) {
        Append(out, static_cast<std::int32_t>(stage.frameTable.size()));
        for (std::int32_t frame : stage.frameTable) Append(out, frame);
        Append(out, stage.animMode);
        Append(out, stage.rate);
      } else if ((stage.head.flags & 0x40000u) != 0) {
        Append(out, stage.animMode);
        Append(out, stage.rate);
      }
      Append(out, stage.tail);
    }
  }
  return out;
}

std::vector<std::uint8_t> KvmWriter::Build(bool scrambleHeader) const {
  // Bytes 16 to 19, the block size, stay zero until the block is complete.
  std::vector<std::uint8_t> out(kvm::kBlockStart, 0);
  std::memcpy(out.data(), kvm::kHeaderText, kvm::kHeaderSize);
  if (scrambleHeader) {
    std::uint8_t scrambled[16];
    ScrambleHeader16(reinterpret_cast<const std::uint8_t*>(kvm::kHeaderText), scrambled);
    std::memcpy(out.data(), scrambled, 16);
  }
  const std::size_t base = out.size();
  // Counts and offsets go into a copy, so building leaves the writer unchanged and can be
  // repeated.
  kvm::MeshRecord record = record_;
  out.resize(base + sizeof record);
  record.sectionCount = static_cast<std::int32_t>(sections_.size());
  // Offsets count from the block's start, not the file's: the section table is at 592, right after
  // the mesh record.
  record.sectionOffset = Offset(out, base);
  const std::size_t sectionAt = out.size();
  // Reserved now and filled in the loop below, once each section's data offsets are known. Two
  // sections take 264 bytes, which puts the faces at offset 856.
  out.resize(out.size() + sections_.size() * sizeof(kvm::SectionRecord));
  record.faceCount = static_cast<std::int32_t>(faces_.size());
  record.faceOffset = Offset(out, base);
  for (const kvm::FaceRecord& face : faces_) Append(out, face);
  record.planeCount2 = static_cast<std::int32_t>(planes_.size());
  record.planeOffset = Offset(out, base);
  for (const kvm::PlaneRecord& plane : planes_) Append(out, plane);
  record.boneCount = static_cast<std::int32_t>(bones_.size());
  record.boneOffset = Offset(out, base);
  for (const auto& bone : bones_) out.insert(out.end(), bone.begin(), bone.end());

  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    // Zeroed, so the offset of a stream the section lacks stays 0.
    kvm::SectionRecord sr{};
    sr.flags = section.flags;
    sr.vertexCount = section.vertexCount;
    sr.indexCount = static_cast<std::int32_t>(section.indices.size());
    sr.material = section.material;
    if ((section.flags & (kvm::kAnyStream & ~kvm::kSecondStream)) != 0) {
      // The order on disk differs from the index order: tangents come second although their index
      // is 4.
      for (int stream : kStreamOrder) {
        if ((section.flags & kStreamFlags[stream]) == 0) continue;
        sr.streamOffsets[stream] = Offset(out, base);
        AppendBytes(out, section.streams[static_cast<std::size_t>(stream)]);
      }
    } else {
      if ((section.flags & kvm::kSecondStream) != 0) {
        sr.streamOffsets[1] = Offset(out, base);
        AppendBytes(out, section.streams[1]);
      }
      sr.interleavedOffset = Offset(out, base);
      AppendBytes(out, section.vertices);
    }
    sr.indexOffset = Offset(out, base);
    for (std::uint16_t index : section.indices) Append(out, index);
    // An odd number of 16-bit indices would leave the next section's data off a 4-byte boundary; 3
    // indices take 6 bytes and get 2 of padding.
    AlignTo4(out);
    Put(out, sectionAt + s * sizeof(kvm::SectionRecord), sr);
  }
  Put(out, base, record);
  // Has to be taken before the materials are appended, since they lie outside the block; the 20
  // bytes before base are not counted either.
  Put(out, kvm::kHeaderSize, static_cast<std::uint32_t>(out.size() - base));
  const std::vector<std::uint8_t> materials = BuildMaterials();
  out.insert(out.end(), materials.begin(), materials.end());
  return out;
}

bool KvmWriter::WriteFile(const std::string& path, bool scrambleHeader) const {
  const std::vector<std::uint8_t> bytes = Build(scrambleHeader);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in its failed state, so this one test covers all the
  // steps; a partly written file is not removed.
  return static_cast<bool>(file.flush());
}

KvmWriter::Section KvmWriter::StreamSection(const std::vector<Vector3>& positions, std::vector<std::uint16_t> indices,
                                            std::uint32_t material) {
  Section section;
  section.flags = kvm::kPositionStream | kvm::kTexCoordStream;
  section.vertexCount = static_cast<std::int32_t>(positions.size());
  // Only the first 12 of each vertex's 32 bytes are filled below; the rest, and all texture
  // coordinates, stay zero.
  section.streams[0].assign(positions.size() * kvm::kPositionBytes, 0);
  section.streams[2].assign(positions.size() * kvm::kTexCoordBytes, 0);
  for (std::size_t i = 0; i < positions.size(); ++i)
    std::memcpy(section.streams[0].data() + i * kvm::kPositionBytes, &positions[i], 12);
  section.indices = std::move(indices);
  section.material = material;
  return section;
}

KvmWriter::Material KvmWriter::PlainMaterial(const char* name, const char* texture, const char* shader) {
  Material material;
  kvm::MaterialRecord& r = material.record;
  CopyBoundedName(r.name, name);
  const float white[4] = {1, 1, 1, 1};
  const float black[4] = {0, 0, 0, 1};
  std::copy(white, white + 4, r.diffuse);
  std::copy(white, white + 4, r.ambient);
  std::copy(black, black + 4, r.specular);
  std::copy(black, black + 4, r.emissive);
  r.sourceBlend = 2;
  r.destBlend = 1;
  r.specularPower = 1.0f;
  for (kvm::MaterialLevelRecord& level : r.levels) CopyBoundedName(level.shaderName, shader);
  // A null or empty texture name gives a material without stages.
  if (texture != nullptr && *texture != '\0') {
    Stage stage;
    CopyBoundedName(stage.head.textureName, texture);
    stage.head.mipRequest = 1;
    stage.head.frameCount = 1;
    stage.tail.kind = 1;
    stage.tail.blendMode = 1;
    stage.tail.factor = 1.0f;
    stage.tail.parameterD = 1.0f;
    material.stages.push_back(stage);
    // Every level has to count the stage itself, because BuildMaterials fills in only the
    // material's total.
    for (kvm::MaterialLevelRecord& level : r.levels) level.stageCount = 1;
  }
  return material;
}

// The image is named by the mapper in the tail, so textureName is not set. The caller adds the
// stage to a material and raises the levels' stage counts.
KvmWriter::Stage KvmWriter::RenderSourceStage(const char* mapper, std::int32_t kind, float amount) {
  Stage stage;
  stage.head.flags = kvm::kStageFileSamplesRenderSource;
  stage.head.mipRequest = 1;
  stage.head.frameCount = 1;
  stage.tail.kind = kind;
  stage.tail.blendMode = 1;
  stage.tail.factor = amount;
  stage.tail.parameterD = 1.0f;
  CopyBoundedName(stage.tail.renderSource, mapper);
  return stage;
}
