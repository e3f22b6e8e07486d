// One frame of texture animation over a busy scene: the clock of 50
// animated stages, then the frame counters of 2,000 mesh sections that use
// them (target: under 50 microseconds).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/mesh.h"

namespace {

// Steps one library's animation clock and then lets the sections pick up their frames, in that
// order on each pass. Materials, stages and sections are set up once, and the library works on
// stages that the materials own.
constexpr int kMaterials = 50;
constexpr int kSections = 2000;

void BM_TextureAnimationFrame(benchmark::State& state) {
  MaterialLibrary library;
  std::vector<Material> materials(kMaterials);
  for (int m = 0; m < kMaterials; ++m) {
    Material& material = materials[static_cast<std::size_t>(m)];
    AllocMaterialStages(material, 2);
    SetMaterialFirstStage(material, 0, 99);
    SetMaterialStageCount(material, 2, 99);
    TextureStage& animated = material.stages[1];
    animated.frameCount = 4;
    animated.frameTable = {0, 1, 2, 3};
    animated.frameTableCount = 4;
    animated.animMode = 1 + m % 3;  // loop, once, ping-pong
    // Periods run from 0.05 to 0.09 seconds against a step of 1/60, so a frame lasts about 3 to
    // 5.4 steps and many passes change no frame.
    animated.framePeriod = 0.05f + 0.01f * static_cast<float>(m % 5);
    // The stage is registered by address, so the materials vector has its full size from the start
    // and must not grow afterwards.
    AddAnimatedStage(library, &animated);
  }
  std::vector<MeshSection> sections(kSections);
  for (int s = 0; s < kSections; ++s) {
    // The remainder shares the materials out evenly, 2000 / 50 = 40 sections each.
    sections[static_cast<std::size_t>(s)].material = &materials[static_cast<std::size_t>(s % kMaterials)];
    sections[static_cast<std::size_t>(s)].flags |= MeshSection::kAnimatedStages;
  }
  for (auto _ : state) {
    AdvanceTextureAnimations(library, 1.0f / 60.0f);
    for (MeshSection& section : sections) AnimateSectionTextures(section);
    benchmark::DoNotOptimize(sections.front().frameCounter);
  }
  // The materials are destroyed before the library, so its list of their stages is emptied first.
  library.animatedStages.clear();
}
BENCHMARK(BM_TextureAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
