// The engine's content side: loading and binding a 100,000-triangle mesh
// (target: under 20 ms), a scene of 2,000 instances over 20 mesh files of
// trackside objects (under 200 ms), and 13 collision segments against a
// 20,000-face wall.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/meshes/meshfile.h"
#include "engine/scenes/sceneload.h"
#include "platform/process.h"
#include "tempfolder.h"

namespace {

// A grid of quads in the plane z = 0 facing +z with about `triangles`
// triangles, split into sections of at most 65,536 vertices.
KvmWriter GridMesh(int triangles, bool faces) {
  KvmWriter writer;
  writer.AddMaterial(KvmWriter::PlainMaterial("GRID", "grid.tga"));
  // A full section is 100 by 100 quads, so 101 * 101 = 10,201 vertices, well within what the
  // 16-bit indices can address. At 100,000 triangles the loop writes five such sections.
  const int quadsPerSection = 10000;
  int quadsLeft = triangles / 2;
  float y0 = 0.0f;
  while (quadsLeft > 0) {
    const int quads = std::min(quadsLeft, quadsPerSection);
    const int columns = 100;
    // Rounded up so that a partly filled last row still has its vertices: 12 quads give one row
    // and 202 vertices, of which the indices use 26.
    const int rows = (quads + columns - 1) / columns;
    std::vector<Vector3> positions;
    std::vector<std::uint16_t> indices;
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= columns; ++c)
        positions.push_back({static_cast<float>(c), y0 + static_cast<float>(r), 0.0f});
    for (int q = 0; q < quads; ++q) {
      // Each row holds one vertex more than it has quads, hence the stride of 101. Quad 205 lies
      // in row 2, column 5: a = 2 * 101 + 5 = 207, b = 208, c = 308, d = 309. The triangles a-c-b
      // and b-c-d wind the same way, so the whole grid faces one side.
      const auto a = static_cast<std::uint16_t>((q / columns) * (columns + 1) + q % columns);
      const auto b = static_cast<std::uint16_t>(a + 1);
      const auto c = static_cast<std::uint16_t>(a + columns + 1);
      const auto d = static_cast<std::uint16_t>(c + 1);
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
    const int section = writer.AddSection(KvmWriter::StreamSection(positions, indices, 0));
    if (faces) writer.AddFacesFor(section);
    quadsLeft -= quads;
    // The next section starts on the height where this one ended. The row on the border is stored
    // in both, since indices count from the start of their own section.
    y0 += static_cast<float>(rows);
  }
  writer.FitBounds();
  return writer;
}

void BM_LoadAndBindLargeMesh(benchmark::State& state) {
  TempFolder temp;
  const std::string path = temp / "big.kvm";
  GridMesh(100000, true).WriteFile(path);
  for (auto _ : state) {
    // A new scene and instance each round, so nothing is bound yet when the load starts. The
    // instance is declared second and therefore destroyed before the scene it points to. The
    // release is timed along with the load.
    Scene scene;
    Instance instance(&scene);
    if (LoadMeshFile(instance, path.c_str(), nullptr, nullptr, 0) != 0) state.SkipWithError("load failed");
    ReleaseInstanceContents(instance);
  }
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
}
BENCHMARK(BM_LoadAndBindLargeMesh)->Unit(benchmark::kMillisecond);

void BM_LoadSceneOfManyInstances(benchmark::State& state) {
  TempFolder temp;
  const std::string previous = platform::WorkingFolder();
  // The mesh and scene files below are written and loaded by relative name, so the working folder
  // must change first. It is put back before `temp` goes out of scope, and later benchmarks start
  // where they expect.
  platform::ChangeWorkingFolder(temp.path());
  for (int m = 0; m < 20; ++m) {
    // Trackside objects: a few dozen triangles each, with their faces.
    KvmWriter writer = GridMesh(24, true);
    // GRID occurs in all twenty files, PAINT0 to PAINT19 in one file each, so loading meets both
    // repeated and distinct material names.
    writer.AddMaterial(KvmWriter::PlainMaterial(("PAINT" + std::to_string(m)).c_str()));
    writer.WriteFile("mesh" + std::to_string(m) + ".kvm");
  }
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += "INSTANCE=Object" + std::to_string(i) + "\n{\nPOS=(" + std::to_string(i) + ", 0, 0)\n";
    // The meshes are dealt out in turn: Object45 stands at x = 45 and names mesh5.kvm, and each
    // file serves 100 instances.
    text += "MESHFILE=mesh" + std::to_string(i % 20) + ".kvm COLLTARGET=TRUE\n}\n";
  }
  WriteWholeFile("many.scn", text);
  for (auto _ : state) {
    Scene* loaded = nullptr;
    if (LoadScene(nullptr, &loaded, "many.scn", 0) != 0) state.SkipWithError("scene failed");
    UnloadScene(nullptr, loaded);
  }
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  platform::ChangeWorkingFolder(previous);
}
BENCHMARK(BM_LoadSceneOfManyInstances)->Unit(benchmark::kMillisecond);

void BM_CollisionPointsAgainstWall(benchmark::State& state) {
  TempFolder temp;
  GridMesh(20000, true).WriteFile(temp / "wall.kvm");
  KvmWriter car;
  car.AddMaterial(KvmWriter::PlainMaterial("CAR"));
  car.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}, 0));
  car.WriteFile(temp / "car.kvm");
  Scene scene;
  Instance* wall = nullptr;
  Instance* body = nullptr;
  CreateInstance(&scene, &wall, "wall", (temp / "wall.kvm").c_str(), 0, 0);
  CreateInstance(&scene, &body, "car", (temp / "car.kvm").c_str(), 0, kCreateMoveable);
  wall->meshes[0]->flags |= Mesh::kCollTarget;
  float segments[13 * 8] = {};
  for (int i = 0; i < 13; ++i) {
    // Eight floats a segment: the start in 0 to 2, the end in 3 to 5, the last two left at zero.
    // Segment 6 runs from (2, 1, 1) to (2.25, 1.25, -1) and so passes through the plane z = 0 at
    // (2.125, 1.125).
    float* s = segments + 8 * i;
    s[0] = static_cast<float>(i % 4);
    s[1] = static_cast<float>(i / 4);
    s[2] = 1.0f;
    s[3] = s[0] + 0.25f;
    s[4] = s[1] + 0.25f;
    s[5] = -1.0f;
  }
  SetInstanceCollisionPoints(*body, segments, 13);
  float x = 0.0f;
  for (auto _ : state) {
    SetInstancePosition(*body, x, 40.0f, 0.0f);
    // The car slides along the wall in half-metre steps up to x = 90.5, then returns to 0. The
    // segments reach at most 3.25 further, to 93.75, so they stay over the wall's 100 columns in
    // every round.
    x = x > 90.0f ? 0.0f : x + 0.5f;
    TestInstanceCollision(*body, *wall, kTestFaces);
    benchmark::DoNotOptimize(body->collision->contactCount);
  }
  for (std::vector<Instance*>* list : {&scene.moveableInstances, &scene.staticInstances})
    while (!list->empty()) ReleaseInstance(*list->back());
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
}
BENCHMARK(BM_CollisionPointsAgainstWall)->Unit(benchmark::kMicrosecond);

}  // namespace
