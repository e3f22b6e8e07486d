// The null device draws nothing, so it needs no shader of its own for a
// section: whatever shaders a mesh's material names, its sections bind to
// the built-in unlit shader at level 1 and the scene loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "enginecontentfixture.h"
#include "engine/instances/instanceops.h"
#include "gfxdevice/shader.h"

namespace {

class NullDeviceShadersTest : public EngineContentTest {};

// Builds one mesh file per case, loads them through a single scene, and then checks what each
// section was bound to.
TEST_F(NullDeviceShadersTest, ASectionNamingAnyShaderBindsToTheBuiltInOne) {
  struct Case {
    const char* material;
    const char* levelNames[3];
  };
  // The three names belong to levels 0 to 2. The first row names the built-in shader itself, while
  // the last includes one that does not exist, which must not make the load fail.
  const Case cases[] = {
      {"PLAIN", {"L0NOLIGHTING", "L0NOLIGHTING", "L0NOLIGHTING"}},
      {"ROADPAINT", {"L0NONDIRECTIONALT0", "L1DIFFUSET0", "L2SPECULARMAPT0"}},
      {"GLASS", {"NOSUCHSHADER", "L1USEVERTEXONLY", "L2USEVERTEXPIXEL"}},
  };
  std::string text;
  for (const Case& c : cases) {
    KvmWriter::Material material = KvmWriter::PlainMaterial(c.material, "paint.tga");
    for (int level = 0; level < 3; ++level) {
      // Bounded by the size of the record's field, so a longer name would be cut and still
      // terminated.
      std::snprintf(material.record.levels[level].shaderName, sizeof material.record.levels[level].shaderName, "%s",
                    c.levelNames[level]);
    }
    KvmWriter writer;
    writer.AddMaterial(material);
    writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}, 0)));
    writer.FitBounds();
    const std::string file = std::string(c.material) + ".kvm";
    WriteBytes(file, writer.Build());
    // The instance takes the material's name, which lets the second loop look it up with
    // FindInstance.
    text += "INSTANCE=" + std::string(c.material) + "\n{\n  MESHFILE=" + file + "\n}\n";
  }
  // The scene text and the texture shared by the three materials must exist before LoadScene runs.
  MakeFile("track.scn", text);
  MakeFile("paint.tga", SmallTga());

  Scene* scene = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &scene, "track.scn", 0), 0) << LastErrorText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    const Instance* instance = FindInstance(*scene, c.material);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->meshes.size(), 1u);
    const MeshSection& section = instance->meshes[0]->sections[0];
    ASSERT_NE(section.shader, nullptr);
    EXPECT_EQ(section.shader->name, "L0NOLIGHTING");
    // Level 1 is expected whichever names the levels carry.
    EXPECT_EQ(section.material->currentLevel, 1);
  }
}

}  // namespace
