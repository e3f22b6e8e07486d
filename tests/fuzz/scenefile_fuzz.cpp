// Scene files come with track content: reading one must never crash, recurse
// without bound, hang, leak or leave archives and search paths behind, and
// its shadow lines make shadows or are skipped.
#include <cstdint>
#include <string>

#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "foundation/files/searchpaths.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "fuzzinput.h"
#include "fuzzseeds.h"

namespace {

const char kSeedScene[] =
    "// seed\nSEARCHPATH=.\nAMBIENTCOLOR=(100, 100, 100)\nFOGMODE=LINEAR\nFOGIN=10\nFOGOUT=(500)\n"
    "VIEW=Main\n{\nFOV=(60, 45)\nCLIPPLANES=(0.1, 1000)\n}\n"
    "GROUPMETHOD=LINKSINGLE\n"
    "GROUP=Pits\n{\nTYPE=STORAGE\nINSTANCE=Wall\nLINK=Lane\nLINK=Nowhere\nADJACENT=Lane\nLIGHT=Sun\n}\n"
    "GROUP=Lane\n{\nINSTANCE=Missing\nLINK=Pits\nADJACENT=Pits\n}\n"
    "INSTANCE=Wall\n{\nPOS=(1, 2, 3)\nRESPONSE=(VEHICLE, TIMING)\nMESHFILE=wall.kvm COLLTARGET=TRUE LODOUT=(150)\n"
    "INSTANCE=Child\n{\nMESHFILE=wall.kvm\n}\n}\n"
    "LIGHT=Sun\n{\nTYPE=DIRECTIONAL\nDIR=(0, -1, 0)\n}\n";

// Shadow lines as the generated circuits and cars write them.
const char kShadowSeed[] =
    "LIGHT=Sun\n{\nTYPE=DIRECTIONAL\nDIR=(0.3, -1, 0.2)\n}\n"
    "INSTANCE=Road\n{\nMESHFILE=wall.kvm SHADOWRECEIVER=(TRUE)\nMESHFILE=wall.kvm SHADOWRECEIVER=(TRUE, TEXTURE)\n}\n"
    "INSTANCE=Wall\n{\nMESHFILE=wall.kvm SHADOWCASTER=(STATIC, NONE, 128, 128)\n}\n"
    "INSTANCE=Car\n{\nMOVEABLE=TRUE\nMESHFILE=wall.kvm SHADOWOBJECT=(TRUE, NONE, 64, 64)\n"
    "INSTANCE=Wheel\n{\nMESHFILE=wall.kvm SHADOWCASTER=(DYNAMIC, TEXTURE, 32, 32, wall.tga)\n}\n}\n";

// Reflection mappers of every type, with tracking and reflector lines.
const char kMapperSeed[] =
    "INSTANCE=Car\n{\nMOVEABLE=TRUE\nMESHFILE=wall.kvm\n}\n"
    "REFLECTIONMAPPER=WORLDREF\n{\nTYPE=CUBIC\nTEXTURESIZE=16\nUPDATERATE=0.5\nTRACKINGINS=Car\nREFLECTOR=Car\n}\n"
    "REFLECTIONMAPPER=Glass\n{\nTYPE=PLANAR\nTEXTURESIZE=8\nSTATICSWITCH=20\n}\n";

// Scenes load with every shadow list and receiver set on, so the shadow
// lines make shadows: the null device gets the projection shaders such a
// scene needs.
constexpr std::uint32_t kShadowFlags = 0xF0000;
void MakeShadowShaders() {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.CreateShaderResources();
  device.combinedLevel = 0x101;
  for (const char* name : {"L0SHADOWPROJECT", "L0SHADOWPROJECTAMBIENT"})
    device.CreateShader(name, 1, "", "default", "default", "", true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string corpus = FuzzCorpusFolder(*argc, *argv);
  WriteFuzzSeed(corpus, "seed.scn", std::vector<std::uint8_t>(kSeedScene, kSeedScene + sizeof kSeedScene - 1));
  WriteFuzzSeed(corpus, "shadows.scn", std::vector<std::uint8_t>(kShadowSeed, kShadowSeed + sizeof kShadowSeed - 1));
  WriteFuzzSeed(corpus, "mappers.scn", std::vector<std::uint8_t>(kMapperSeed, kMapperSeed + sizeof kMapperSeed - 1));
  MakeShadowShaders();
  // The mesh the seed names, beside the inputs, which are read from there.
  KvmWriter writer;
  writer.AddMaterial(KvmWriter::PlainMaterial("WALL"));
  writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}, 0)));
  const std::vector<std::uint8_t> mesh = writer.Build();
  WriteFuzzInput(mesh.data(), mesh.size(), "wall.kvm");
  // The files a scene names are found along the search path of the folder.
  AddSearchPath(FuzzFolder().c_str(), true);
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.scn");
  Scene* scene = nullptr;
  LoadScene(nullptr, &scene, path.c_str(), kShadowFlags);
  UnloadScene(nullptr, scene);
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  return 0;
}
