/*
 * Builds small meshes from corner positions and turns each into the bytes of one mesh block. The
 * shape functions fill a ShapeBuilder through Fan or Triangle, which append vertices and indices;
 * Block then packs these into a writer section, has a whole mesh file built in memory and cuts the
 * block out of it. Flat pieces share no vertices, so each keeps its own normal and the edges stay
 * hard.
 */
#include "primitiveshapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/meshes/kvmwriter.h"
#include "foundation/files/headerscramble.h"

namespace {

// All four bytes are equal, so copying it into a vertex does not depend on byte order.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The vertices and triangles of one shape as they are gathered.
class ShapeBuilder {
 public:
  // A flat piece: a fan of triangles over the corners (in order around the
  // piece), all with the piece's outward normal; the winding is chosen so
  // that the front faces that way.
  void Fan(const std::vector<Vector3>& corners, const Vector3& normal) {
    // Indices are 16-bit and count from the start of the shape, so a shape must stay within 65,536
    // vertices; the pyramid, the largest here, has 26.
    const auto first = static_cast<std::uint16_t>(positions_.size());
    for (const Vector3& corner : corners) {
      positions_.push_back(corner);
      normals_.push_back(normal);
    }
    // n corners give n - 2 triangles, all starting at the first corner: five corners give three.
    // Writing the test as k + 1 < size avoids the unsigned wrap of size - 1 on an empty list.
    for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
      std::uint16_t a = first, b = static_cast<std::uint16_t>(first + k), c = static_cast<std::uint16_t>(first + k + 1);
      Vector3 front;
      // For the quad's first triangle this is (1, 1, 0) x (1, 0, 0) = (0, 0, -1). Against the
      // normal +z the dot product is negative, so b and c swap; against -z they stay.
      front.Cross(positions_[c] - positions_[a], positions_[b] - positions_[a]);
      if (front.Dot(normal) < 0.0f) std::swap(b, c);
      indices_.insert(indices_.end(), {a, b, c});
    }
  }
  // The normal of the flat piece through three points, pointing away from
  // the shape's centre.
  static Vector3 OutwardNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n;
    n.Cross(b - a, c - a);
    n.NormaliseSafe();
    // The shape's centre is taken to be the origin, so a normal that points against the piece's
    // middle points inward and is turned round. A piece whose plane passes through the origin
    // gives no such sign, which is why flat shapes hand their normals to Fan themselves.
    const Vector3 middle = (a + b + c) * (1.0f / 3.0f);
    return n.Dot(middle) < 0.0f ? n * -1.0f : n;
  }
  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c) { Fan({a, b, c}, OutwardNormal(a, b, c)); }

  std::vector<std::uint8_t> Block(const char* name) const {
    KvmWriter writer;
    writer.SetName(name);
    kvm::MeshRecord& record = writer.Record();
    record.flags = 0x20;  // triangle lists
    record.lodIn = 0.0f;
    record.lodOut = 100000000.0f;
    ScrambleHeader16(reinterpret_cast<const std::uint8_t*>(kvm::kHeaderText), record.unused3);
    writer.AddSection(Section());
    writer.FitBounds();
    const std::vector<std::uint8_t> file = writer.Build();
    std::uint32_t size = 0;
    // The block's size is read from just behind the file header, and only that many bytes from
    // kBlockStart are returned, without the file header.
    std::memcpy(&size, file.data() + kvm::kHeaderSize, sizeof size);
    return {file.begin() + kvm::kBlockStart, file.begin() + kvm::kBlockStart + size};
  }

 private:
  // Texture coordinates spread over the shape's extent in the plane the
  // normal faces most.
  void Coordinates(std::size_t n, float& u, float& v) const {
    const Vector3& p = positions_[n];
    const Vector3& normal = normals_[n];
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    float across = p.x, up = p.y;
    // The axis the normal leans to most is left out of the coordinates: x gives (z, y), y gives
    // (x, z), z gives (x, y). Ties go to x, then y, so the diamond's faces, tilted equally to z
    // and one side axis, leave out the side axis.
    if (ax >= ay && ax >= az) {
      across = p.z;
    } else if (ay >= az) {
      up = p.z;
    }
    // The box reaches 0.508, so its corners would give 1.008 or -0.008 without the clamp. The top
    // edge gets v = 0 and the bottom edge v = -1.
    u = std::clamp(across + 0.5f, 0.0f, 1.0f);
    v = -std::clamp(0.5f - up, 0.0f, 1.0f);
  }

  KvmWriter::Section Section() const {
    KvmWriter::Section section;
    section.flags = kvm::kPositionStream | kvm::kTexCoordStream;
    section.vertexCount = static_cast<std::int32_t>(positions_.size());
    // Zero-filled first, because the loop writes only the first 28 bytes of each vertex: position
    // at 0, normal at 12, diffuse at 24.
    section.streams[0].assign(positions_.size() * kvm::kPositionBytes, 0);
    section.streams[2].assign(positions_.size() * kvm::kTexCoordBytes, 0);
    for (std::size_t n = 0; n < positions_.size(); ++n) {
      std::uint8_t* vertex = section.streams[0].data() + n * kvm::kPositionBytes;
      std::memcpy(vertex, &positions_[n], 12);
      std::memcpy(vertex + 12, &normals_[n], 12);
      std::memcpy(vertex + 24, &kWhite, 4);  // diffuse; specular stays 0
      float uv[2];
      Coordinates(n, uv[0], uv[1]);
      std::memcpy(section.streams[2].data() + n * kvm::kTexCoordBytes, uv, sizeof uv);
    }
    section.indices = indices_;
    section.material = 0;
    return section;
  }

  // Runs in step with normals_: entry n of both describes vertex n, and indices_ refers to that n.
  std::vector<Vector3> positions_;
  std::vector<Vector3> normals_;
  std::vector<std::uint16_t> indices_;
};

ShapeBuilder Tri() {
  ShapeBuilder shape;
  const std::vector<Vector3> corners = {{0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}};
  // The same corners are added once per side, so each side has its own normal and winding.
  shape.Fan(corners, {0, 0, 1});
  shape.Fan(corners, {0, 0, -1});
  return shape;
}

ShapeBuilder Quad() {
  ShapeBuilder shape;
  const std::vector<Vector3> corners = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  shape.Fan(corners, {0, 0, 1});
  shape.Fan(corners, {0, 0, -1});
  return shape;
}

ShapeBuilder Box() {
  constexpr float h = 0.508f;
  ShapeBuilder shape;
  // Each side: the axis its normal lies on and that normal's sign.
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      std::vector<Vector3> corners;
      // The corners run in the same order for both signs; Fan sorts out the winding from the
      // normal.
      for (const auto& [s, t] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        float c[3];
        c[axis] = sign * h;
        // The other two axes follow cyclically: for axis 1, s goes to z and t to x.
        c[(axis + 1) % 3] = s * h;
        c[(axis + 2) % 3] = t * h;
        corners.push_back({c[0], c[1], c[2]});
      }
      Vector3 normal;
      (&normal.x)[axis] = sign;
      shape.Fan(corners, normal);
    }
  }
  return shape;
}

// The base is two loose triangles; the sides are fans split along their
// base edges (two sides in thirds, one in halves, one as two loose halves).
ShapeBuilder Pyramid() {
  constexpr float c = 0.492f, base = 0.485f;
  // Apex and base lie on opposite sides of z = 0, which keeps the origin inside, as OutwardNormal
  // needs.
  const Vector3 apex{0.0f, 0.0f, -0.499f};
  const Vector3 corners[4] = {{-c, -c, base}, {c, -c, base}, {c, c, base}, {-c, c, base}};
  ShapeBuilder shape;
  shape.Triangle(corners[0], corners[1], corners[2]);
  shape.Triangle(corners[0], corners[2], corners[3]);
  auto along = [](const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; };
  for (int side = 0; side < 4; ++side) {
    const Vector3& a = corners[side];
    const Vector3& b = corners[(side + 1) % 4];
    const Vector3 normal = ShapeBuilder::OutwardNormal(apex, a, b);
    if (side < 2) {
      // The apex has to come first: a fan started at `a` would make triangles from points on one
      // straight edge, with no area.
      shape.Fan({apex, a, along(a, b, 1.0f / 3.0f), along(a, b, 2.0f / 3.0f), b}, normal);
    } else if (side == 2) {
      shape.Fan({apex, a, along(a, b, 0.5f), b}, normal);
    } else {
      shape.Fan({apex, a, along(a, b, 0.5f)}, normal);
      shape.Fan({apex, along(a, b, 0.5f), b}, normal);
    }
  }
  return shape;
}

ShapeBuilder Diamond() {
  constexpr float r = 0.498f;
  const Vector3 tips[2] = {{0, 0, r}, {0, 0, -r}};
  const Vector3 corners[4] = {{r, r, 0}, {-r, r, 0}, {-r, -r, 0}, {r, -r, 0}};
  ShapeBuilder shape;
  // Two tips times four edges give eight triangles with 24 separate vertices.
  for (const Vector3& tip : tips)
    for (int k = 0; k < 4; ++k) shape.Triangle(tip, corners[k], corners[(k + 1) % 4]);
  return shape;
}

}  // namespace

std::vector<PrimitiveShape> BuildPrimitiveShapes() {
  return {{"Tri", Tri().Block("Tri")},
          {"Quad", Quad().Block("Quad")},
          {"Box", Box().Block("Box")},
          {"Pyramid", Pyramid().Block("Pyramid")},
          {"Diamond", Diamond().Block("Diamond")}};
}
