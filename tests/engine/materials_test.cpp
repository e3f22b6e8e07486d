// Materials and libraries: reading, lookups, setters, stages and release.
#include <gtest/gtest.h>

#include "enginecontentfixture.h"
#include "engine/materials/materialops.h"
#include "engine/materials/texturestageops.h"
#include "foundation/engine/enginefiledata.h"

namespace {

// Builds material sections with KvmWriter, reads them back through ReadMaterialLibrary and checks
// what the library keeps, then drives the setters and the release calls directly. Read copies the
// writer's bytes into a file buffer that ends with the call, so what the tests look at afterwards
// has to be held by the library itself. Most tests use a library or material of their own. The
// release test works on the global library, where the order of loading textures, adding uses and
// releasing decides the outcome.
class MaterialsTest : public EngineContentTest {
 protected:
  // Reads the writer's material section into the library.
  int Read(MaterialLibrary& library, const KvmWriter& writer) {
    const std::vector<std::uint8_t> bytes = writer.BuildMaterials();
    EngineFileData file(static_cast<std::int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), file.data.get());
    return ReadMaterialLibrary(library, "test", &file);
  }
};

// An equal name is no error: the read returns 0 and the second GLASS is dropped, which the
// specular power of 1 rather than 9 shows.
TEST_F(MaterialsTest, ReaderKeepsFirstOfEqualNamesAndFileFlags) {
  KvmWriter writer;
  KvmWriter::Material blended = KvmWriter::PlainMaterial("GLASS");
  blended.record.sourceBlend = 5;
  blended.record.destBlend = 6;  // factors alone do not make it blended
  writer.AddMaterial(blended);
  KvmWriter::Material second = KvmWriter::PlainMaterial("GLASS");
  second.record.specularPower = 9.0f;
  writer.AddMaterial(second);
  MaterialLibrary library;
  ASSERT_EQ(Read(library, writer), 0);
  ASSERT_EQ(library.materials.size(), 1u);
  Material& glass = *library.materials[0];
  EXPECT_EQ(glass.specularPower, 1.0f);
  EXPECT_EQ(glass.flags & Material::kBlended, 0u);
  EXPECT_EQ(glass.flags & (Material::kListed | Material::kTexturesNotLoaded), 0x3u);
  // Unlike the reader, the setter derives kBlended from the factors: 2 and 1 leave it clear, 5 and
  // 6 set it.
  SetMaterialBlend(glass, 2, 1);
  EXPECT_EQ(glass.flags & Material::kBlended, 0u);
  SetMaterialBlend(glass, 5, 6);
  EXPECT_NE(glass.flags & Material::kBlended, 0u);
}

// The period is 1 / rate for a positive finite rate, so 10 gives 0.1. Zero, negative and infinite
// rates give 0.
TEST_F(MaterialsTest, StageRecordsAndRates) {
  struct Case {
    float rate;
    float period;
  };
  for (const Case& c : {Case{10.0f, 0.1f}, Case{0.0f, 0.0f}, Case{-4.0f, 0.0f},
                        Case{std::numeric_limits<float>::infinity(), 0.0f}}) {
    KvmWriter writer;
    KvmWriter::Material material = KvmWriter::PlainMaterial("ANIM", "anim.tga");
    KvmWriter::Stage& stage = material.stages[0];
    stage.head.frameCount = 3;
    // The table has its own length: four entries play three frames, with frame 1 shown twice.
    stage.frameTable = {0, 1, 2, 1};
    stage.animMode = 3;
    stage.rate = c.rate;
    stage.tail.factor = 0.5f;
    // A zero here is replaced on reading: it comes back as 1.
    stage.tail.parameterD = 0.0f;
    stage.tail.kind = 15;
    stage.tail.blendMode = 6;
    writer.AddMaterial(material);
    MaterialLibrary library;
    ASSERT_EQ(Read(library, writer), 0);
    const TextureStage& read = library.materials[0]->stages[0];
    EXPECT_FLOAT_EQ(read.framePeriod, c.period);
    EXPECT_EQ(read.frameTableCount, 4);
    EXPECT_EQ(read.frameTable, (std::vector<std::int32_t>{0, 1, 2, 1}));
    // 0.5 * 255 = 127.5 is cut to 127, and that byte, 0x7F, fills all four channels.
    EXPECT_EQ(read.factorColour, 0x7F7F7F7Fu);
    EXPECT_EQ(read.parameterD, 1.0f);
    EXPECT_EQ(read.stageStates.colourPreset, 14);
    EXPECT_EQ(read.stageStates.alphaPreset, 6);
  }
}

// A stage factor far outside 0..1 (as a damaged file may hold) still reads:
// its grey level is the low byte of the factor held to the int32 range.
TEST_F(MaterialsTest, HugeStageFactorReads) {
  struct Case {
    float factor;
    std::uint32_t colour;
  };
  // Scaled by 255, 6.8e22 is held to 0x7FFFFFFF, whose low byte is FF, and -6.8e22 to 0x80000000,
  // whose low byte is 00. A plain cast of such floats to int32 would be undefined.
  for (const Case& c : {Case{6.8e22f, 0xFFFFFFFFu}, Case{-6.8e22f, 0u}, Case{1.0f, 0xFFFFFFFFu}}) {
    KvmWriter writer;
    KvmWriter::Material material = KvmWriter::PlainMaterial("HUGE", "huge.tga");
    material.stages[0].tail.factor = c.factor;
    writer.AddMaterial(material);
    MaterialLibrary library;
    ASSERT_EQ(Read(library, writer), 0) << c.factor;
    EXPECT_EQ(library.materials[0]->stages[0].factorColour, c.colour) << c.factor;
  }
}

TEST_F(MaterialsTest, PerTextMaterialsAndLookup) {
  KvmWriter writer;
  KvmWriter::Material chrome = KvmWriter::PlainMaterial("CHROME", "chrome.tga");
  chrome.stages[0].head.flags = TextureStage::kPerText;
  writer.AddMaterial(chrome);
  writer.AddMaterial(KvmWriter::PlainMaterial("PAINT"));
  MaterialLibrary library;
  ASSERT_EQ(Read(library, writer), 0);
  Material* tagged = library.materials[0];
  // A per-text material gets a four-character tag after its name: 6 + 4 = 10.
  EXPECT_EQ(std::strlen(tagged->name), 10u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(tagged->textTag[i] >= '0' && tagged->textTag[i] <= '}');
  // Lookup ignores case and the tag, yet still needs the whole name, so CHROM finds nothing.
  EXPECT_EQ(FindMaterial(library, "chrome"), tagged);
  EXPECT_EQ(FindMaterial(library, "CHROM"), nullptr);
  EXPECT_EQ(FindMaterial(library, "paint"), library.materials[1]);
}

TEST_F(MaterialsTest, ColoursStagesAndLevels) {
  Material m;
  // Red is the high byte: 0x80 / 255 = 0.50196.
  SetMaterialColor(m, kAmbientColour, 0x804020);
  float r = 0, g = 0, b = 0;
  GetMaterialColor(m, kAmbientColour, r, g, b);
  EXPECT_FLOAT_EQ(r, 0.5019608f);
  EXPECT_FLOAT_EQ(g, 0.2509804f);
  EXPECT_FLOAT_EQ(b, 0.1254902f);
  // Colour kinds count from 1, the array from 0.
  m.colours[kDiffuseColour - 1] = {1.0f, 0.5f, 0.25f, 1.0f};
  std::uint32_t packed = 0;
  GetMaterialColorPacked(m, kDiffuseColour, packed);
  // Alpha comes first, and channels are cut, not rounded: 0.5 * 255 = 127.5 gives 7F, 0.25 * 255 =
  // 63.75 gives 3F.
  EXPECT_EQ(packed, 0xFFFF7F3Fu);

  // The material was never named, so the message ends in a space.
  EXPECT_EQ(AllocMaterialStages(m, 17), -1);
  EXPECT_EQ(LastErrorText(), "Too many textures stages specified for material ");
  EXPECT_EQ(AllocMaterialStages(m, 2), 0);
  // Once stages exist another non-zero count is refused; a count of 0 clears them.
  EXPECT_EQ(AllocMaterialStages(m, 1), -1);
  EXPECT_EQ(AllocMaterialStages(m, 0), 0);
  EXPECT_TRUE(m.stages.empty());

  // State set at level 1 is also what level 3 reports, until level 2 is set; level 1 then keeps
  // its own value.
  SetMaterialStateFlags(m, 0x123, 1);
  EXPECT_EQ(GetMaterialStateFlags(m, 3), 0x123u);
  SetMaterialStateFlags(m, 0x9, 2);
  EXPECT_EQ(GetMaterialStateFlags(m, 1), 0x123u);
  EXPECT_EQ(GetMaterialStateFlags(m, 3), 0x9u);
  EXPECT_EQ(GetMaterialShaderName(m, 4), nullptr);

  TextureStage stage;
  SetStageMipRequest(stage, 8, 0);
  EXPECT_EQ(stage.mipRequest, -1);
  EXPECT_EQ(stage.flags & 0xCu, 0x8u);
  // The second request has to clear the flag bit that the first one left.
  SetStageMipRequest(stage, 3, 5);
  EXPECT_EQ(stage.mipRequest, 1);
  EXPECT_EQ(stage.flags & 0xCu, 0u);
}

TEST_F(MaterialsTest, UsesAndRelease) {
  MaterialLibrary& global = GlobalMaterialLibrary();
  MakeFile("board.tga", SmallTga());
  Material* made = nullptr;
  ASSERT_EQ(FindOrMakeMaterial(global, "board", &made, 0, 0, "board.tga"), 0);
  EXPECT_STREQ(made->name, "BOARD");
  Material* again = nullptr;
  // The name alone finds the existing material, so no texture is needed here.
  FindOrMakeMaterial(global, "BOARD", &again, 0, 0, nullptr);
  EXPECT_EQ(again, made);
  ReleaseLibraryMaterial(global, made, false);  // textures never loaded: left alone
  ASSERT_EQ(global.materials.size(), 1u);
  LoadMaterialTextures(*made);
  // Two uses need two releases: the first leaves the material listed, the second removes it.
  AddMaterialPassUse(*made, 2);
  AddMaterialPassUse(*made, 2);
  ReleaseLibraryMaterial(global, made, false);
  EXPECT_EQ(global.materials.size(), 1u);
  ReleaseLibraryMaterial(global, made, false);
  EXPECT_TRUE(global.materials.empty());
}

}  // namespace
