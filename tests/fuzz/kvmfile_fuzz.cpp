// Mesh files come with track and car content: loading one must never crash,
// overrun, hang or leak, whatever its bytes.
#include <cstdint>
#include <string>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/meshes/meshfile.h"
#include "fuzzinput.h"
#include "fuzzseeds.h"

namespace {

std::vector<std::uint8_t> SeedMesh(bool tangents, bool scrambled) {
  KvmWriter writer;
  KvmWriter::Material material = KvmWriter::PlainMaterial("SEED", "seed.tga");
  // The frame count must agree with the table below: two frames, two entries (0 and 1).
  material.stages[0].head.frameCount = 2;
  material.stages[0].frameTable = {0, 1};
  material.stages[0].rate = 4.0f;
  writer.AddMaterial(material);
  // A unit square of four corners, cut into two triangles that share the diagonal from corner 0 to
  // corner 2.
  KvmWriter::Section section =
      KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 2, 1, 0, 3, 2}, 0);
  if (tangents) {
    // The flag and the stream go together: 24 zeros for each of the four corners, 96 in all.
    section.flags |= 0x4;
    section.streams[4].assign(4 * 24, 0);
  }
  writer.AddFacesFor(writer.AddSection(section));
  writer.FitBounds();
  return writer.Build(scrambled);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string corpus = FuzzCorpusFolder(*argc, *argv);
  // An existing seed is kept, so a change to SeedMesh reaches an old corpus only once its seed
  // files are deleted.
  WriteFuzzSeed(corpus, "seed-streams.kvm", SeedMesh(false, false));
  WriteFuzzSeed(corpus, "seed-tangents.kvm", SeedMesh(true, true));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.kvm");
  Scene scene;
  Instance instance(&scene);
  // The result is ignored, so the cleanup below also runs after a refused file.
  LoadMeshFile(instance, path.c_str(), nullptr, nullptr, 0);
  ReleaseInstanceContents(instance);
  // The library is global and would otherwise carry one input's materials into the next run;
  // sections point at materials, so the instance is emptied first.
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  return 0;
}
