/*
 * Walks the scene's flagged meshes face by face, drops faces by material, slope and edge length,
 * and passes the rest to the ground mesh. A single digest runs through the whole collection,
 * taking the legal faces as they are accepted and the trigger panels' faces at the end. The mesh
 * may already hold triangles on entry: the test for missing ground looks at its total count.
 */
#include "world/ground/scenepolygons.h"

#include <cmath>
#include <cstring>

#include "engine/instances/instanceops.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/trace.h"
#include "world/ground/geometrydigest.h"

namespace {

// Faces facing up less steeply than this (normal y) are walls or ceilings.
constexpr double kLowestNormalY = 0.001;

GroundPoint Point(const Vector3& v) { return {v.x, static_cast<double>(v.y), v.z}; }

// The face's normal (f0 - f1) x (f2 - f1) points up steeply enough.
bool FacesUp(const Vector3& f0, const Vector3& f1, const Vector3& f2) {
  // Widened to double before subtracting, so that corners far from the origin lose no digits to
  // float rounding.
  const double ux = static_cast<double>(f0.x) - f1.x, uy = static_cast<double>(f0.y) - f1.y,
               uz = static_cast<double>(f0.z) - f1.z;
  const double vx = static_cast<double>(f2.x) - f1.x, vy = static_cast<double>(f2.y) - f1.y,
               vz = static_cast<double>(f2.z) - f1.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A face without area has no normal and would divide by zero. The limit drops faces steeper than
  // about 89.94 degrees; winding matters, since swapping f0 and f2 turns the normal over.
  return length != 0.0 && ny / length >= kLowestNormalY;
}

bool TooLong(const Vector3& f0, const Vector3& f1, const Vector3& f2) {
  // Squares are compared, so no root is needed; an edge of exactly the limit still passes.
  constexpr double kLimit = kLongestGroundEdge * kLongestGroundEdge;
  return GroundPoint::DistanceSquared(Point(f0), Point(f1)) > kLimit ||
         GroundPoint::DistanceSquared(Point(f1), Point(f2)) > kLimit ||
         GroundPoint::DistanceSquared(Point(f2), Point(f0)) > kLimit;
}

// The terrain material of consecutive faces, looked up again only when the
// scene material's name changes. It starts out remembering the empty name
// with no material.
class MaterialCache {
 public:
  // Keeps a reference: the lookup must outlive the cache.
  explicit MaterialCache(const GroundMaterialLookup& lookup) : lookup_(lookup) {}

  // The result may refer to the cache's own record, which the next call with another name
  // overwrites, so use it before asking again.
  const GroundMaterial& For(const Material* sceneMaterial) {
    static const GroundMaterial kNone;
    if (sceneMaterial == nullptr) return kNone;
    char name[Material::kNameSize] = {};
    // The last byte stays zero, so the name is terminated even when the source fills its whole
    // field.
    std::memcpy(name, sceneMaterial->name, Material::kNameSize - 1);
    if (std::strcmp(name, name_) != 0) {
      // The name is remembered even when the lookup finds no terrain, so a run of unmatched faces
      // asks only once.
      std::memcpy(name_, name, sizeof name_);
      material_ = lookup_ ? lookup_(name_) : GroundMaterial{};
    }
    return material_;
  }

 private:
  const GroundMaterialLookup& lookup_;
  char name_[Material::kNameSize] = {};
  GroundMaterial material_;
};

std::uint8_t SmoothingKey(const GroundMaterial& material, std::int32_t filterMethod) {
  if (filterMethod == 1) return material.legal ? 1 : 0;
  if (filterMethod == 2) return material.filterId;
  // Under other methods the key is the same for each face and separates nothing; the material
  // index travels beside it in the spec.
  return 255;
}

void CollectMesh(const Mesh& sceneMesh, const GroundSource& source, MaterialCache& materials,
                 GeometryDigest& digest, GroundMesh& mesh) {
  const auto faces = static_cast<std::int32_t>(sceneMesh.faces.size());
  for (std::int32_t f = 0; f < faces; ++f) {
    const GroundMaterial& material = materials.For(GetFaceMaterial(sceneMesh, f));
    if (material.index < 0 || material.dryGrip == 0.0f) continue;
    const TriangleSpec spec{SmoothingKey(material, source.filterMethod), material.index};
    Vector3 f0, f1, f2;
    GetFaceVertices(sceneMesh, f, &f0, &f1, &f2);
    // NaN compares false, so TooLong alone would let a broken corner through. Walls also leave
    // here, before the length test, and are not traced.
    if (!IsFinite(f0) || !IsFinite(f1) || !IsFinite(f2) || !FacesUp(f0, f1, f2)) continue;
    if (TooLong(f0, f1, f2)) {
      TRACE(1, "Ground face %d of mesh %s has an edge over %.0f m and is left out", f, sceneMesh.name,
            kLongestGroundEdge);
      continue;
    }
    mesh.AddSplitTriangle(Point(f0), Point(f1), Point(f2), spec);
    // Folds the whole face, not its split pieces, and only after each test has passed. Ground that
    // is not legal enters the mesh without changing the digest.
    if (material.legal) digest.Fold(f0, f1, f2);
  }
}

void FoldInstance(const Instance& instance, GeometryDigest& digest) {
  for (const auto& sceneMesh : instance.meshes) {
    const auto faces = static_cast<std::int32_t>(sceneMesh->faces.size());
    for (std::int32_t f = 0; f < faces; ++f) {
      Vector3 f0, f1, f2;
      GetFaceVertices(*sceneMesh, f, &f0, &f1, &f2);
      digest.Fold(f0, f1, f2);
    }
  }
}

}  // namespace

std::int32_t CollectScenePolygons(const GroundSource& source, GroundMesh& mesh, bool* groundFound) {
  GeometryDigest digest;
  MaterialCache materials(source.materials);
  const std::int32_t objects = source.scene != nullptr ? GetMeshCount(*source.scene) : 0;
  for (std::int32_t n = 0; n < objects; ++n) {
    const Instance* object = GetMesh(*source.scene, n);
    if (object == nullptr) continue;
    for (const auto& sceneMesh : object->meshes)
      if ((sceneMesh->flags & Mesh::kHatTarget) != 0) CollectMesh(*sceneMesh, source, materials, digest, mesh);
  }
  for (const Instance* panel : source.triggerPanels)
    if (panel != nullptr) FoldInstance(*panel, digest);

  // Must be read before the placeholder triangle below is added, or it would report ground every
  // time.
  if (groundFound != nullptr) *groundFound = mesh.TriangleCount() > 0;
  if (mesh.TriangleCount() == 0) {
    TRACE(1, "Cannot seem to find any HAT polys in \"%s\".  Possible reasons:", source.sceneName.c_str());
    TRACE(1, " 1) There is no meshes with HATTarget=true");
    TRACE(1,
          " 2) There is a typo in the SCN file (for example, a missing bracket ... is there %d total Instances?)",
          objects);
    TRACE(1, " 3) None of the materials used on the HAT meshes match with any terrains in the TDF file");
    mesh.AddTriangle({0.0f, 0.0, 0.0f}, {0.01f, 0.0, 0.0f}, {0.0f, 0.0, 0.01f}, TriangleSpec{0, 0});
  }
  return digest.Value();
}
