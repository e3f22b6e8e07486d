/*
 * Gathers triangles into sections by material and writes them out as the bytes of a mesh file.
 * AddBox and AddQuad break their shapes down to AddTriangle, which drops slivers and hands its
 * corners to the section SectionFor picks, where Corner merges equal positions. Picture frames,
 * the lit flag and bones are only stored, and take effect when Build runs. Build writes the mesh
 * twice: a draft is parsed to get faces, planes and bounds, and these go into the final file with
 * the same sections.
 */
#include "trackmesh.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/meshes/kvmwriter.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/meshblock.h"
#include "engine/meshes/meshops.h"
#include "trackmaterials.h"

namespace {

constexpr double kSmallestArea = 1e-4;  // square metres
// Indices are 16 bits wide, so a full section's highest index is 65534.
constexpr std::size_t kMostVertices = 65535;

TrackPoint Minus(const TrackPoint& p, const TrackPoint& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

TrackPoint CrossProduct(const TrackPoint& p, const TrackPoint& q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

double Dot(const TrackPoint& p, const TrackPoint& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

// The section's streams: positions with normals and white colours, and
// texture coordinates from the mesh's mapping of a position.
KvmWriter::Section StreamsOf(const std::vector<float>& positions, const std::vector<float>& normals,
                             const std::vector<std::uint16_t>& indices, std::uint32_t material,
                             const std::function<std::array<float, 2>(const float*)>& mapping) {
  // Three floats make one vertex, and normals must hold as many entries as positions.
  const std::size_t count = positions.size() / 3;
  KvmWriter::Section section;
  section.flags = kvm::kPositionStream | kvm::kTexCoordStream;
  section.vertexCount = static_cast<std::int32_t>(count);
  // Each vertex fills 28 bytes: position at 0, normal at 12, colour at 24. The stream starts
  // zeroed, so a larger record would keep zeros in the rest.
  section.streams[0].assign(count * kvm::kPositionBytes, 0);
  section.streams[2].assign(count * kvm::kTexCoordBytes, 0);
  const std::uint32_t white = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* vertex = section.streams[0].data() + i * kvm::kPositionBytes;
    std::memcpy(vertex, &positions[i * 3], 12);
    std::memcpy(vertex + 12, &normals[i * 3], 12);
    std::memcpy(vertex + 24, &white, 4);
    const std::array<float, 2> uv = mapping(&positions[i * 3]);
    std::memcpy(section.streams[2].data() + i * kvm::kTexCoordBytes, uv.data(), 8);
  }
  section.indices = indices;
  section.material = material;
  return section;
}

}  // namespace

void TrackMesh::AddTriangle(const std::string& material, const TrackPoint& a, const TrackPoint& b,
                            const TrackPoint& c, const TrackPoint& facing) {
  // The engine's front: (c - a) x (b - a) points to the viewer.
  TrackPoint normal = CrossProduct(Minus(c, a), Minus(b, a));
  // The cross product's length is twice the triangle's area, hence the half in the test. Returning
  // here also keeps the division by length below away from zero, and happens before SectionFor so
  // that a dropped triangle leaves no empty section behind.
  const double length = std::sqrt(Dot(normal, normal));
  if (length * 0.5 < kSmallestArea) return;
  const bool flip = Dot(normal, facing) < 0.0;
  const double scale = (flip ? -1.0 : 1.0) / length;
  const float n[3] = {static_cast<float>(normal.x * scale), static_cast<float>(normal.y * scale),
                      static_cast<float>(normal.z * scale)};
  Section& section = SectionFor(material);
  section.indices.push_back(Corner(section, a, n));
  // Swapping b and c reverses the winding to agree with the negated normal.
  section.indices.push_back(Corner(section, flip ? c : b, n));
  section.indices.push_back(Corner(section, flip ? b : c, n));
}

void TrackMesh::AddQuad(const std::string& material, const TrackPoint& a, const TrackPoint& b, const TrackPoint& c,
                        const TrackPoint& d, const TrackPoint& facing) {
  // Both halves share the diagonal a-c, so the quad should be convex. A quad with two equal
  // neighbouring corners loses one half to the area test and keeps the other.
  AddTriangle(material, a, b, c, facing);
  AddTriangle(material, a, c, d, facing);
}

// Counts what was kept, so triangles dropped for their area are not in it.
int TrackMesh::TriangleCount() const {
  std::size_t count = 0;
  for (const Section& section : sections_) count += section.indices.size() / 3;
  return static_cast<int>(count);
}

// The returned reference holds only until the next new section, since the vector may move its
// elements.
TrackMesh::Section& TrackMesh::SectionFor(const std::string& material) {
  for (Section& section : sections_) {
    // Room for three is asked for before any corner is added, so a triangle never straddles two
    // sections. A material that outgrows one section gets another under the same name.
    if (section.material == material && section.vertices.size() + 3 <= kMostVertices) return section;
  }
  sections_.push_back({});
  sections_.back().material = material;
  return sections_.back();
}

std::uint16_t TrackMesh::Corner(Section& section, const TrackPoint& p, const float normal[3]) {
  // Corners are matched after narrowing to float, so positions that differ only in the lost digits
  // become one vertex. The match is exact, without a tolerance, and ignores the normal: faces that
  // meet at a sharp edge within one material are shaded smoothly across it.
  const std::array<float, 3> key = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  const auto found = section.lookup.find(key);
  if (found != section.lookup.end()) {
    // A shared corner's normal is the sum of its faces' (normalised on use).
    float* n = section.vertices[found->second].normal;
    for (int k = 0; k < 3; ++k) n[k] += normal[k];
    return found->second;
  }
  const auto index = static_cast<std::uint16_t>(section.vertices.size());
  section.vertices.push_back({{key[0], key[1], key[2]}, {normal[0], normal[1], normal[2]}});
  section.lookup.emplace(key, index);
  return index;
}

void TrackMesh::AddBox(const std::string& material, const TrackPoint& low, const TrackPoint& high) {
  const TrackPoint centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  const auto corner = [&](int k) {
    // Bits 1, 2 and 4 of k choose the high side in x, y and z: corner 5 is high x, low y, high z.
    return TrackPoint{(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z};
  };
  // Each row goes round its face in order, as AddQuad needs; the rows pair up as low and high z,
  // then y, then x.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& face : faces) {
    TrackPoint middle{};
    for (const int k : face) {
      const TrackPoint p = corner(k);
      middle = {middle.x + p.x / 4, middle.y + p.y / 4, middle.z + p.z / 4};
    }
    const TrackPoint outward{2 * middle.x - centre.x, 2 * middle.y - centre.y, 2 * middle.z - centre.z};
    AddQuad(material, corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3]), outward);
  }
}

void TrackMesh::SetPictureFrame(const TrackPoint& origin, const TrackPoint& across, const TrackPoint& down) {
  frame_ = PictureFrame{origin, across, down};
}

void TrackMesh::SetMaterialPictureFrame(const std::string& material, const TrackPoint& origin,
                                        const TrackPoint& across, const TrackPoint& down) {
  // Setting a frame again for the same material replaces the earlier one, also for faces already
  // added.
  materialFrames_[material] = PictureFrame{origin, across, down};
}

// A material's own frame wins over the mesh's frame, and the flat ground mapping is used only when
// neither is set.
std::function<std::array<float, 2>(const float*)> TrackMesh::Mapping(const std::string& material) const {
  const auto own = materialFrames_.find(material);
  if (own == materialFrames_.end() && !frame_) {
    // With a repeat of 4 m, the point x = 10, z = 6 gets the coordinates 2.5 and 1.5; height plays
    // no part.
    const float scale = 1.0f / textureRepeat_;
    return [scale](const float* p) { return std::array<float, 2>{p[0] * scale, p[2] * scale}; };
  }
  const PictureFrame frame = own != materialFrames_.end() ? own->second : *frame_;
  // The share of each edge's length the point lies along it.
  const auto share = [](const TrackPoint& offset, const TrackPoint& edge) {
    // A point 1 m along a 2 m edge gives 0.5. The edge must have some length, or this divides by
    // zero.
    return static_cast<float>(Dot(offset, edge) / Dot(edge, edge));
  };
  // The frame is captured by value, so the mapping does not depend on the mesh's members after it
  // is returned.
  return [frame, share](const float* p) {
    const TrackPoint offset{p[0] - frame.origin.x, p[1] - frame.origin.y, p[2] - frame.origin.z};
    return std::array<float, 2>{share(offset, frame.across), share(offset, frame.down)};
  };
}

std::vector<std::uint8_t> TrackMesh::Build(const std::string& name) const {
  // The materials in order of first use; sections name them by index.
  std::vector<std::string> materials;
  std::vector<KvmWriter::Section> sections;
  for (const Section& section : sections_) {
    std::uint32_t index = 0;
    while (index < materials.size() && materials[index] != section.material) ++index;
    // Sections split from one material find the same entry again, so the material is written once.
    if (index == materials.size()) materials.push_back(section.material);
    std::vector<float> positions, normals;
    for (const Vertex& vertex : section.vertices) {
      const float length = std::sqrt(vertex.normal[0] * vertex.normal[0] + vertex.normal[1] * vertex.normal[1] +
                                     vertex.normal[2] * vertex.normal[2]);
      for (int k = 0; k < 3; ++k) {
        positions.push_back(vertex.position[k]);
        // Opposite faces sharing a corner can cancel its summed normal; it then stays zero instead
        // of dividing by zero.
        normals.push_back(length > 0.0f ? vertex.normal[k] / length : 0.0f);
      }
    }
    sections.push_back(StreamsOf(positions, normals, section.indices, index, Mapping(section.material)));
  }
  // A first writing gives the planes; the loader's own parse and bounds then
  // give the faces and the mesh's box, centre and radius.
  KvmWriter draft;
  for (const KvmWriter::Section& section : sections) draft.AddFacesFor(draft.AddSection(section));
  const std::vector<std::uint8_t> draftBytes = draft.Build();
  Mesh mesh;
  std::string fault;
  std::uint32_t blockSize = 0;
  // The block's size is the first value after the file header.
  std::memcpy(&blockSize, draftBytes.data() + kvm::kHeaderSize, sizeof blockSize);
  RebaseMeshBlock(draftBytes.data() + kvm::kBlockStart, blockSize, mesh, fault);
  ComputeMeshFaceBounds(mesh);
  ComputeMeshBounds(mesh, true);

  KvmWriter writer;
  writer.SetName(name.c_str());
  // Added in the order of the list, because each section already holds its material's index in it.
  for (const std::string& material : materials) writer.AddMaterial(TrackMaterial(material));
  // The sections go in unchanged and in the draft's order, so the section and plane numbers in the
  // parsed faces still fit here.
  for (const KvmWriter::Section& section : sections) writer.AddSection(section);
  for (const MeshFace& face : mesh.faces) {
    kvm::FaceRecord record{};
    std::copy(std::begin(face.indices), std::end(face.indices), record.indices);
    record.axis = face.axis;
    record.section = face.section;
    record.plane = face.plane;
    record.centre[0] = face.centre.x;
    record.centre[1] = face.centre.y;
    record.centre[2] = face.centre.z;
    record.radius = face.radius;
    writer.AddFace(record);
  }
  for (const Plane& plane : mesh.planes) writer.AddPlane({{plane.a, plane.b, plane.c}, plane.d});
  kvm::MeshRecord& record = writer.Record();
  if (lit_) record.flags |= Mesh::kLit;
  record.radius = mesh.radius;
  for (int c = 0; c < 8; ++c) {
    record.box[c][0] = mesh.box[c].x;
    record.box[c][1] = mesh.box[c].y;
    record.box[c][2] = mesh.box[c].z;
  }
  record.centre[0] = mesh.centre.x;
  record.centre[1] = mesh.centre.y;
  record.centre[2] = mesh.centre.z;
  for (const auto& bone : bones_) writer.AddBone(bone);
  return writer.Build();
}
