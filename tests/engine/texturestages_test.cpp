// Texture stages: loading by kind (files, numbered frames, per-text copies,
// generated lookups, videos), sharing and release on the null device; the
// frame a section shows as the animations run; the per-instance frame
// operations; the material calls that load and replace stage textures; the
// specular lookup's texels on GL.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materialops.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/textureanimation.h"
#include "engine/materials/texturestageops.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/reflectionmapper.h"
#include "enginecontentfixture.h"
#include "gfxdevice/vornopengl.h"
#include "headlessglfolder.h"
#include "reportederrors.h"
#include "smalltga.h"

namespace {

// Loads stages by hand and looks at the textures they get. The stages are locals of each test, so
// a test that loads several frames must also empty the library's list of animated stages, which
// refers to them by address.
class TextureStagesTest : public EngineContentTest {
 protected:
  // A failed ASSERT leaves the test body early, so textures may still be loaded here. They go
  // before the base fixture takes down what they were loaded with.
  void TearDown() override {
    ReleaseAllTextures();
    EngineContentTest::TearDown();
  }

  // The stage comes back named but not loaded: its textures stay null until LoadStageTexture. A
  // count above 1 asks for numbered files, so "flag.tga" with 3 frames means flag00 to flag02.
  static TextureStage FileStage(const char* name, std::int32_t frames = 1) {
    TextureStage stage;
    SetStageTexture(stage, name, 0);
    stage.frameCount = frames;
    return stage;
  }
  // Reads the count from the first texture of the array, not from the stage, so the list shows
  // what was really allocated. A stage without textures gives an empty list.
  static std::vector<std::string> FrameNames(const TextureStage& stage) {
    std::vector<std::string> names;
    for (std::int32_t n = 0; stage.textures != nullptr && n < stage.textures->frameCount; ++n)
      names.emplace_back(stage.textures[n].textureName);
    return names;
  }
};

TEST_F(TextureStagesTest, FilesFramesAndTextsByTheirNames) {
  for (const char* file : {"flag00.tga", "flag01.tga", "flag02.tga", "num.tga"}) MakeFile(file, SmallTga());
  MakeFile("flag01.dds", SmallTga());  // the DDS name is tried first
  // The name goes in with its extension, and stageName is what the stage holds after loading: the
  // extension is gone, and a numbered stage carries the name of its first frame.
  struct Case {
    const char* what;
    const char* name;
    std::int32_t frames;
    std::uint32_t flags;
    const char* text;
    const char* stageName;
    std::vector<std::string> textures;
  };
  // The per-text copy puts the text between name and extension, padded on the left to four
  // characters: "num" with "12" becomes "NUM  12.TGA". Texture names are upper case whatever the
  // case of the file.
  const Case cases[] = {
      {"single file", "stone.tga", 1, 0, "", "stone", {"STONE.TGA"}},
      {"numbered frames", "flag.tga", 3, 0, "", "flag00", {"FLAG00.TGA", "FLAG01.DDS", "FLAG02.TGA"}},
      {"per-text copy", "num.tga", 1, TextureStage::kPerText, "12", "num", {"NUM  12.TGA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureStage stage = FileStage(c.name, c.frames);
    stage.flags |= c.flags;
    ASSERT_EQ(LoadStageTexture(stage, "M", c.text, 1.0f, false), 0) << LastErrorText();
    EXPECT_STREQ(stage.textureName, c.stageName);
    EXPECT_EQ(FrameNames(stage), c.textures);
    // The array has one user, the stage, and the stage's surface starts at the first frame.
    EXPECT_EQ(stage.textures->refCount, 1);
    EXPECT_EQ(stage.surface, stage.textures);
    ReleaseStageTextures(stage, false);
  }
  EXPECT_EQ(EngineTextureList().Count(), 0);
  EXPECT_EQ(GlobalMaterialLibrary().animatedStages.size(), 1u);  // the flag's stage joined the list
  // Releasing the textures did not take the stage off the list. Its entry refers to a stage that
  // ended with its loop pass, so the list must be emptied before the animations next run over it.
  GlobalMaterialLibrary().animatedStages.clear();
}

TEST_F(TextureStagesTest, SharingByNameAndRelease) {
  MakeFile("num.tga", SmallTga());
  TextureStage first = FileStage("stone.tga");
  // Differs from the first name in case alone, and the material names differ too; neither keeps
  // the two stages from sharing one texture.
  TextureStage second = FileStage("STONE.TGA");
  ASSERT_EQ(LoadStageTexture(first, "A", "", 1.0f, false), 0);
  ASSERT_EQ(LoadStageTexture(second, "B", "", 1.0f, false), 0);
  EXPECT_EQ(second.textures, first.textures);
  EXPECT_EQ(first.textures->refCount, 2);
  // Per-text stages always get textures of their own.
  TextureStage plain = FileStage("num.tga");
  // Both get the same text "12" as well, so the comparison of the two below shows that even equal
  // per-text names are not shared.
  TextureStage texts[2] = {FileStage("num.tga"), FileStage("num.tga")};
  ASSERT_EQ(LoadStageTexture(plain, "C", "", 1.0f, false), 0);
  for (TextureStage& text : texts) {
    text.flags |= TextureStage::kPerText;
    ASSERT_EQ(LoadStageTexture(text, "C", "12", 1.0f, false), 0);
    EXPECT_NE(text.textures, plain.textures);
  }
  EXPECT_NE(texts[0].textures, texts[1].textures);
  // One shared stone, one plain num and two per-text copies make 4 textures for five stages.
  EXPECT_EQ(EngineTextureList().Count(), 4);

  // Kept aside because the release clears the stage's own pointer. It may be read while the second
  // stage still uses the texture; after the second release it serves only as a key for Contains.
  Texture* shared = first.textures;
  ReleaseStageTextures(first, true);
  EXPECT_EQ(first.textures, nullptr);
  EXPECT_EQ(shared->refCount, 1);
  EXPECT_TRUE(EngineTextureList().Contains(shared));
  ReleaseStageTextures(second, true);
  EXPECT_FALSE(EngineTextureList().Contains(shared));
  for (TextureStage* stage : {&plain, &texts[0], &texts[1]}) ReleaseStageTextures(*stage, false);
  EXPECT_EQ(EngineTextureList().Count(), 0);
}

// Whatever the reason, a failed load returns -1, reports its message once and leaves nothing half
// done: no textures, no video, no video flag, and nothing on the texture list.
TEST_F(TextureStagesTest, FailuresLeaveTheStageWithoutTextures) {
  MakeFile("flag00.tga", SmallTga());
  MakeFile("flag01.tga", SmallTga());
  struct Case {
    const char* what;
    TextureStage stage;
    const char* material;
    const char* message;
  };
  TextureStage video = FileStage("screen.bik");
  // Mode 7 makes the stage a video stage, so the name is opened as a movie and not looked up as a
  // picture.
  video.animMode = 7;
  // For the missing frame, flag00 and flag01 exist and flag02 does not, so the load fails after
  // frames were found; the count of 0 below shows they are not left behind. The last case asks for
  // 256 + 1 = 257 frames and is turned down with a message that gives both numbers.
  Case cases[] = {
      {"a frame missing", FileStage("flag.tga", 3), "POLE", "Error loading texture flag for material POLE"},
      {"no material name", FileStage("missing.tga"), "", "Error loading texture missing"},
      {"a video that does not open", video, "SCREEN", "Error initializing video file screen.bik"},
      {"frames beyond the limit", FileStage("flag.tga", kMaxStageFrames + 1), "POLE",
       "Error loading texture flag: 257 frames, at most 256"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the messages compared below are those of this load alone.
    ReportedErrors reported;
    EXPECT_EQ(LoadStageTexture(c.stage, c.material, "", 1.0f, true), -1);
    EXPECT_EQ(LastErrorText(), c.message);
    EXPECT_EQ(ReportedErrors::Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(c.stage.textures, nullptr);
    EXPECT_EQ(c.stage.video, nullptr);
    EXPECT_EQ(c.stage.flags & TextureStage::kVideoFed, 0u);
    EXPECT_EQ(EngineTextureList().Count(), 0);
  }
  // The stages live in the array above. An entry still on the list would outlast them.
  GlobalMaterialLibrary().animatedStages.clear();
}

// Some kinds need no file: 9 and 14 build a lookup texture under a name of its own, while 15 and
// an unknown kind such as 99 load successfully with no texture and a frame count of 0.
TEST_F(TextureStagesTest, GeneratedAndTexturelessKinds) {
  struct Case {
    std::int32_t kind;
    float power;
    const char* name;  // null: no texture
    std::int32_t frameCount;
  };
  // The power is part of the generated name, so each power has its own texture. NaN and infinity
  // fall back to 1.0, which also gives them a name that a second load can find again.
  for (const Case& c : {Case{9, 8.0f, "SPECPOWER8.0", 1}, Case{9, std::numeric_limits<float>::quiet_NaN(),
                                                                "SPECPOWER1.0", 1},
                        Case{9, std::numeric_limits<float>::infinity(), "SPECPOWER1.0", 1},
                        Case{14, 1.0f, "CUBENORMALIZER", 1}, Case{15, 1.0f, nullptr, 0}, Case{99, 1.0f, nullptr, 0}}) {
    SCOPED_TRACE(c.kind);
    TextureStage stage;
    stage.kind = c.kind;
    ASSERT_EQ(LoadStageTexture(stage, "M", "", c.power, false), 0);
    EXPECT_EQ(stage.frameCount, c.frameCount);
    if (c.name == nullptr) {
      EXPECT_EQ(stage.textures, nullptr);
      continue;
    }
    ASSERT_NE(stage.textures, nullptr);
    EXPECT_STREQ(stage.textures->textureName, c.name);
    // A second material asking for the same kind and power meets the first one's texture, because
    // the generated name leaves the material out.
    TextureStage again;
    again.kind = c.kind;
    ASSERT_EQ(LoadStageTexture(again, "N", "", c.power, false), 0);
    EXPECT_EQ(again.textures, stage.textures);
    EXPECT_EQ(stage.textures->refCount, 2);
    ReleaseStageTextures(again, false);
    ReleaseStageTextures(stage, false);
  }
  EXPECT_EQ(EngineTextureList().Count(), 0);
}

// The per-text name is built in a field of fixed size. A long base name loses the end of its
// extension, and the load still succeeds because the file is found by its own full name.
TEST_F(TextureStagesTest, PerTextNamesAreCutToTheField) {
  const std::string base(58, 'b');
  MakeFile(base + ".tga", SmallTga());
  TextureStage stage = FileStage((base + ".tga").c_str());
  stage.flags |= TextureStage::kPerText;
  ASSERT_EQ(LoadStageTexture(stage, "M", "12", 1.0f, false), 0) << LastErrorText();
  // 58 letters, four characters of padded text and the dot make 63, and the terminating zero fills
  // the field; the letters of the extension no longer fit.
  EXPECT_EQ(std::string(stage.textures->textureName), UpperName(base + "  12."));
  ReleaseStageTextures(stage, false);
}

// One animated stage on a material drawn by one section of one mesh; the
// stage's frames are an unlisted array made by the test.
class StageAnimationTest : public TextureStagesTest {
 protected:
  // Builds the smallest chain the animation code walks: instance, mesh, section, material, stage.
  // The back pointers are plain addresses, so each must be set by hand. Moving the mesh pointer
  // into the instance leaves the mesh where it is, so the section's pointer to it stays good.
  void SetUp() override {
    TextureStagesTest::SetUp();
    AllocMaterialStages(material_, 1);
    SetMaterialFirstStage(material_, 0, 99);
    SetMaterialStageCount(material_, 1, 99);
    auto mesh = std::make_unique<Mesh>();
    mesh->instance = &instance_;
    mesh->sections.resize(1);
    MeshSection& section = mesh->sections[0];
    section.material = &material_;
    section.mesh = mesh.get();
    // Marks the section as one whose stages animate, which the real loader is not here to do.
    section.flags |= MeshSection::kAnimatedStages;
    instance_.meshes.push_back(std::move(mesh));
  }
  // The order matters. The library lets go of the stage before the material ends, and the stage's
  // pointer is cleared before the array is deleted, because the frames belong to the test and must
  // not be released through the stage as well.
  void TearDown() override {
    RemoveAnimatedStage(GlobalMaterialLibrary(), &Stage());
    Stage().textures = nullptr;
    TextureList::DeleteArray(frames_);
    TextureStagesTest::TearDown();
  }

  TextureStage& Stage() { return material_.stages[0]; }
  MeshSection& Section() { return instance_.meshes[0]->sections[0]; }
  // Puts a new animation on the one stage. The table maps the section's counter to a frame, and
  // its count is stored separately, so the two are set together. The section's counter is left
  // alone; callers that need a known start set it themselves.
  void Animate(std::int32_t mode, std::int32_t frames, std::vector<std::int32_t> table, float period = 0.1f) {
    TextureStage& stage = Stage();
    stage.animMode = mode;
    stage.frameCount = frames;
    stage.frameTable = std::move(table);
    stage.frameTableCount = static_cast<std::int32_t>(stage.frameTable.size());
    stage.framePeriod = period;
    // The stage still points at the old array until the new one is assigned below, so nothing may
    // draw or step in between.
    TextureList::DeleteArray(frames_);
    frames_ = TextureList::NewArray(frames);
    stage.textures = frames_;
    AddAnimatedStage(GlobalMaterialLibrary(), &stage);
  }
  // The frame the section shows (-1: none).
  std::int32_t Shown() {
    // Asks the same question drawing asks, so the answer includes every fallback for bad counters
    // and tables. The cast holds because the surfaces here are textures from the test's own array,
    // each of which knows its place in it.
    const Surface* surface = GetStageTextureSurface(material_, Section(), Stage());
    return surface != nullptr ? static_cast<const Texture*>(surface)->frameIndex : -1;
  }
  // Runs the clock until the stage's next frame is due, then steps the section.
  void NextFrame() {
    // With the usual period of 0.1 s a frame falls due after about three ticks of 0.04 s. The
    // limit of 100 ticks, 4 s in all, keeps a stage that never falls due from hanging the test.
    for (int n = 0; n < 100 && (Stage().flags & TextureStage::kFrameDue) == 0; ++n)
      AdvanceTextureAnimations(GlobalMaterialLibrary(), 0.04f);
    AnimateSectionTextures(Section());
    // One more tick after the step, so that the next call does not begin in the very tick the
    // section was stepped with.
    AdvanceTextureAnimations(GlobalMaterialLibrary(), 0.04f);
  }
  bool InstanceShown() {
    std::int32_t shown = 0, rendered = 0;
    GetInstanceShown(instance_, &shown, &rendered);
    return shown != 0 && rendered != 0;
  }

  // The scene stands before the instance because the instance is constructed with its address.
  Scene scene_;
  Instance instance_{&scene_};
  Material material_;
  // Owned by the test and on no texture list, so ReleaseAllTextures does not free it; Animate and
  // TearDown do.
  Texture* frames_ = nullptr;
};

TEST_F(StageAnimationTest, ModesRunTheirFrames) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::int32_t frames;
    std::vector<std::int32_t> shown;
    bool hidden;
  };
  // Ping-pong turns at both ends without showing the end frame twice, so four frames repeat every
  // six steps: 0 1 2 3 2 1. The bit 0x100 on top of the loop mode leaves frame 0 out after the
  // first round, so the step after 3 goes to 1.
  const Case cases[] = {
      {"loop", 1, 3, {0, 1, 2, 0, 1, 2, 0}, false},
      {"once and hold", 2, 3, {0, 1, 2, 2, 2}, false},
      {"ping-pong", 3, 4, {0, 1, 2, 3, 2, 1, 0, 1, 2}, false},
      {"once then hide", 4, 3, {0, 1, 2}, true},
      {"first frame once", 0x101, 4, {0, 1, 2, 3, 1, 2, 3, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int32_t> table;
    // The table maps every counter to itself, so the frames shown are the counter's own path.
    for (std::int32_t n = 0; n < c.frames; ++n) table.push_back(n);
    Animate(c.mode, c.frames, table);
    // The counter belongs to the section, not to the stage, and Animate does not reset it. The
    // instance is shown again too, since the case that hides it would otherwise affect the one
    // after it.
    Section().frameCounter = 0;
    ShowInstance(instance_, 1, 1, 0);
    std::vector<std::int32_t> shown{Shown()};
    while (shown.size() < c.shown.size()) {
      NextFrame();
      shown.push_back(Shown());
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(InstanceShown());
    // For the hiding mode the last frame is still visible and it takes one further step to hide
    // the instance; in the other modes that step changes nothing about it.
    NextFrame();
    EXPECT_EQ(!InstanceShown(), c.hidden);
  }
}

TEST_F(StageAnimationTest, FramesOutsideTheTableShowTheFirstTexture) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> table;
    std::int32_t counter;
  };
  // The tables {2, 1} tell two fallbacks apart: a counter outside them gives texture 0, not the
  // first entry, which would be 2. The entry 7 lies past three frames, and -2 before them.
  const Case cases[] = {
      {"entry past the frames", {0, 7, 1}, 1},
      {"negative entry", {0, 1, -2}, 2},
      {"counter past the table", {2, 1}, 5},
      {"counter far back", {2, 1}, std::numeric_limits<std::int32_t>::min()},
      {"several frames, no table", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Animate(1, 3, c.table);
    Section().frameCounter = c.counter;
    EXPECT_EQ(Shown(), 0);
    // Stepping from a bad counter must also end at some texture, whichever one it is.
    NextFrame();
    EXPECT_GE(Shown(), 0);
  }
}

TEST_F(StageAnimationTest, AStageWithoutAPeriodStands) {
  for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Animate(1, 3, {0, 1, 2}, period);
    Section().frameCounter = 0;
    // Ten ticks of 0.5 s are 5 s, fifty periods of the usual length, so a stage that could move
    // would have done so.
    for (int n = 0; n < 10; ++n) {
      AdvanceTextureAnimations(GlobalMaterialLibrary(), 0.5f);
      AnimateSectionTextures(Section());
    }
    EXPECT_EQ(Section().frameCounter, 0) << period;
    // A zero or negative period must leave the timer finite; a NaN period is allowed to spoil it,
    // as long as no frame falls due.
    EXPECT_TRUE(std::isfinite(Stage().frameTimer) || std::isnan(period)) << period;
    EXPECT_EQ(Stage().flags & TextureStage::kFrameDue, 0u) << period;
  }
}

TEST_F(StageAnimationTest, InstanceOperationsStopHoldAndSetFrames) {
  Animate(1, 3, {0, 1, 2});
  Material other;
  // Without a material the call reaches the section whatever it is drawn with; the number is an
  // offset from the material's first stage.
  SetTextureAnimFrame(instance_, 2, nullptr, 0);
  EXPECT_EQ(Shown(), 2);
  SetTextureAnimFrame(instance_, 3, nullptr, 0);  // beyond the table: unchanged
  SetTextureAnimFrame(instance_, 1, &other, 0);   // a material the instance does not use
  SetTextureAnimFrame(instance_, 1, &material_, 4);  // no stage at that offset
  EXPECT_EQ(Shown(), 2);

  // Sets the frame and stops the section in one call, so the due frame that follows does not move
  // the counter.
  SetInstanceStageFrame(instance_, &material_, 0);
  EXPECT_EQ(Shown(), 0);
  NextFrame();
  EXPECT_EQ(Section().frameCounter, 0);  // stopped

  // Clearing lifts both states, stopped and held, and the loop goes on from the frame it stood at:
  // 0, then 1.
  ClearInstanceStageOverride(instance_, nullptr, 0);
  EXPECT_EQ(Section().flags & (MeshSection::kAnimationStopped | MeshSection::kAnimationHeld), 0u);
  NextFrame();
  EXPECT_EQ(Shown(), 1);

  // Holding puts the section back to frame 0 and keeps the clock from moving it, but
  // SetTextureAnimFrame still can.
  SetInstanceStageOverride(instance_, nullptr, 0);
  EXPECT_EQ(Shown(), 0);
  SetTextureAnimFrame(instance_, 2, &material_, 0);
  NextFrame();
  EXPECT_EQ(Shown(), 2);  // held: the program's frame stays

  Stage().animMode = 0x101;
  ClearInstanceStageOverride(instance_, &material_, 0);
  EXPECT_EQ(Section().frameCounter, 1);  // the start frame of a stage whose first frame shows once
}

TEST_F(TextureStagesTest, MaterialStageTexturesStayWithinTheStages) {
  MakeFile("board.tga", SmallTga());
  MakeFile("other.tga", SmallTga());
  Material* material = nullptr;
  ASSERT_EQ(FindOrMakeMaterial(GlobalMaterialLibrary(), "board", &material, 0, 0, "board.tga"), 0);
  // A level that claims more stages than the material has loads the one it has.
  SetMaterialStageCount(*material, 9, 99);
  ASSERT_EQ(LoadMaterialTextures(*material), 0) << LastErrorText();
  Texture* board = material->stages[0].textures;
  ASSERT_NE(board, nullptr);
  EXPECT_STREQ(board->textureName, "BOARD.TGA");
  EXPECT_EQ(material->flags & Material::kTexturesNotLoaded, 0u);

  struct Case {
    std::int32_t first;
    std::int32_t offset;
  };
  // The stage is first plus offset, and with one stage only 0 is valid. The sums here are 1, -1, 5
  // and -1, and the last one does not fit in 32 bits, so a plain sum would wrap round.
  for (const Case& c : {Case{0, 1}, Case{0, -1}, Case{5, 0}, Case{-3, 2}, Case{0x7FFFFFFF, 1}}) {
    SetMaterialFirstStage(*material, c.first, 99);
    EXPECT_EQ(SetMaterialStageTexture(*material, c.offset, "other.tga"), -1) << c.first << " " << c.offset;
  }
  SetMaterialFirstStage(*material, 0, 99);
  // A replacement that cannot be loaded leaves both the old texture and the old name in place.
  EXPECT_EQ(SetMaterialStageTexture(*material, 0, "missing.tga"), -1);
  EXPECT_EQ(material->stages[0].textures, board);
  EXPECT_STREQ(material->stages[0].textureName, "board");
  ASSERT_EQ(SetMaterialStageTexture(*material, 0, "other.tga"), 0) << LastErrorText();
  EXPECT_STREQ(material->stages[0].textures->textureName, "OTHER.TGA");
  EXPECT_FALSE(EngineTextureList().Contains(board));  // its last user let go
  // Names that climb out of the data folders are refused here too.
  EXPECT_EQ(SetMaterialStageTexture(*material, 0, "../outside.tga"), -1);

  ReleaseLibraryMaterial(GlobalMaterialLibrary(), material, true);
  EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
  EXPECT_EQ(EngineTextureList().Count(), 0);
}

TEST_F(TextureStagesTest, RenderSourceAndLighting) {
  MakeFile("mirror.tga", SmallTga());
  Material* material = nullptr;
  ASSERT_EQ(FindOrMakeMaterial(GlobalMaterialLibrary(), "mirror", &material, 0, TextureStage::kSamplesRenderSource,
                               "mirror.tga"),
            0);
  ASSERT_EQ(LoadMaterialTextures(*material), 0);
  Surface target;
  ReflectionMapper mapper;
  mapper.surface = &target;
  // Connecting the mapper counts one use of it and turns the stage into kind 16. From then on the
  // stage shows the mapper's surface instead of the texture loaded from mirror.tga.
  SetMaterialRenderSource(*material, &mapper);
  EXPECT_EQ(mapper.useCount, 1);
  EXPECT_EQ(material->stages[0].kind, 16);
  MeshSection section;
  EXPECT_EQ(GetStageTextureSurface(*material, section, material->stages[0]), &target);

  Light light;
  light.colour1 = {0.5f, 0.5f, 0.5f, 1.0f};
  light.colour2 = {1.0f, 1.0f, 1.0f, 1.0f};
  light.intensity1 = light.intensity2 = 1.0f;
  // The colour 0xFF8000 is red 1, green 128/255 and blue 0. Under a first light colour of 0.5, red
  // gives 0.5 and green about 0.251, hence the wider tolerance for green.
  SetMaterialColor(*material, kDiffuseColour, 0xFF8000);
  CombineMaterialColours(*material, nullptr, &light);
  EXPECT_FLOAT_EQ(material->lighting[0], 0.5f);
  EXPECT_NEAR(material->lighting[1], 0.25f, 1e-3f);
  EXPECT_FLOAT_EQ(material->lighting[3], 1.0f);
  Matrix4 quarterTurn = Matrix4::Identity();
  quarterTurn.m[0][0] = quarterTurn.m[1][1] = 0.0f;
  quarterTurn.m[0][1] = 1.0f;
  quarterTurn.m[1][0] = -1.0f;
  // With true the matrix is applied: the x direction ends on the y axis, as (0, -1).
  const float* block = ComputeMaterialLightDirection(*material, {1.0f, 0.0f, 0.0f}, true, quarterTurn);
  EXPECT_FLOAT_EQ(block[8], 0.0f);
  EXPECT_FLOAT_EQ(block[9], -1.0f);
  // With false the matrix is left out and the sign turns round, so y goes from -1 to 1; the
  // quarter turn would have moved it to x. The result is read through the earlier pointer, which
  // points at storage the material keeps.
  ComputeMaterialLightDirection(*material, {0.0f, -1.0f, 0.0f}, false, quarterTurn);
  EXPECT_FLOAT_EQ(block[9], 1.0f);

  // The material gives back its use of the mapper, which is a local here and must not be referred
  // to after the test.
  ReleaseLibraryMaterial(GlobalMaterialLibrary(), material, true);
  EXPECT_EQ(mapper.useCount, 0);
}

class GlTextureStagesTest : public HeadlessGlInFolderTest {
 protected:
  // Textures hold objects of the GL device, so they go while the base fixture still has it.
  void TearDown() override {
    ReleaseAllTextures();
    HeadlessGlInFolderTest::TearDown();
  }
};

// The lookup is one row of 1024 texels holding (n / 1024) to the given power, the same value in
// all four bytes. For power 8, texel 512 is 1/256 and texel 1023 about 0.9922; times 256 these
// come to 1 and 254, or 0xFE.
TEST_F(GlTextureStagesTest, SpecularLookupTexels) {
  TextureStage stage;
  stage.kind = 9;
  ASSERT_EQ(LoadStageTexture(stage, "M", "", 8.0f, false), 0);
  ASSERT_NE(stage.textures, nullptr);
  Texture& texture = *stage.textures;
  EXPECT_STREQ(texture.textureName, "SPECPOWER8.0");
  EXPECT_EQ(texture.width, 1024);
  EXPECT_EQ(texture.height, 1);
  // The lock gives the pointer to the texels, which is good only until the unlock below.
  ASSERT_GT(device_->LockSurface(&texture, 0, Surface::kSystemTexture, 0), 0);
  const auto* texels = static_cast<const std::uint32_t*>(texture.lockPointer);
  EXPECT_EQ(texels[0], 0u);
  EXPECT_EQ(texels[512], 0x01010101u);
  EXPECT_EQ(texels[1023], 0xFEFEFEFEu);
  device_->UnlockSurface(&texture, 0, Surface::kSystemTexture, 0);
  ReleaseStageTextures(stage, false);
}

TEST_F(GlTextureStagesTest, FramesLoadTheirPictures) {
  // Three different colours, so that frames loaded in the wrong order or from one file would show.
  const std::uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int n = 0; n < 3; ++n) {
    const std::string name = "lamp0" + std::to_string(n) + ".tga";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the stage loads it.
    std::ofstream(name, std::ios::binary) << SmallTga(colours[n], 4);
  }
  TextureStage stage;
  SetStageTexture(stage, "lamp.tga", 0);
  stage.frameCount = 3;
  ASSERT_EQ(LoadStageTexture(stage, "LAMP", "", 1.0f, false), 0) << LastErrorText();
  for (int n = 0; n < 3; ++n) {
    Texture& frame = stage.textures[n];
    EXPECT_EQ(frame.width, 4);
    ASSERT_GT(device_->LockSurface(&frame, 0, Surface::kSystemTexture, 0), 0) << n;
    EXPECT_EQ(static_cast<const std::uint32_t*>(frame.lockPointer)[0], colours[n]) << n;
    device_->UnlockSurface(&frame, 0, Surface::kSystemTexture, 0);
  }
  ReleaseStageTextures(stage, false);
  // The stage joined the list because it has several frames, and it is a local of this test.
  GlobalMaterialLibrary().animatedStages.clear();
  EXPECT_EQ(EngineTextureList().Count(), 0);
}

}  // namespace
