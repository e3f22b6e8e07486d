// Reflection mappers on the null device: setup by type with their views and
// targets, tracking and reflector lists, and the mappers a scene file's
// blocks make (bad blocks traced and skipped), bound to materials and
// released with the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/meshfile.h"
#include "engine/meshes/meshops.h"
#include "engine/reflections/mapperupdate.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/textures/texturelist.h"
#include "engine/views/viewops.h"
#include "testtrace.h"

namespace {

// The mapper list and texture list are shared by the whole process, not owned by a scene, so each
// test has to start from an empty mapper list. Scenes come from small text files written by the
// test itself.
class ReflectionMapperTest : public EngineContentTest {
 protected:
  // The triangle file must exist before a test calls Load, because each block made by Instance
  // names tri.kvm.
  void SetUp() override {
    EngineContentTest::SetUp();
    WriteBytes("tri.kvm", UnitTriangle().Build());
  }
  void TearDown() override {
    // Scene-drawn mappers outlive scenes: their targets leave the texture
    // list with them.
    for (auto& mapper : ReflectionMappers()) ReleaseMapperTarget(*mapper);
    EngineContentTest::TearDown();
    // Emptied for the sake of the next test: mapper indices follow the list's size, and the scene
    // file test expects exactly two entries.
    ReflectionMappers().clear();
  }

  // A gtest ASSERT needs a void function, so a failed load is only recorded here and the test goes
  // on. Callers must check the returned pointer before using it.
  Scene* Load(const std::string& text) {
    MakeFile("test.scn", text);
    Scene* scene = nullptr;
    EXPECT_EQ(LoadScene(nullptr, &scene, "test.scn", Scene::kNoReport), 0) << LastErrorText();
    return scene;
  }
  // Tests derive from this class, so inside them the plain name Instance finds this function and
  // hides the engine's type. That is why they write ::Instance for the type.
  static std::string Instance(const char* name, bool moveable = false) {
    return std::string("INSTANCE=") + name + "\n{\n" + (moveable ? "MOVEABLE=TRUE\n" : "") +
           "MESHFILE=tri.kvm\n}\n";
  }
};

TEST_F(ReflectionMapperTest, SetupByTypeMakesViewsAndTarget) {
  struct Case {
    std::uint32_t type;
    std::int32_t viewCount;
    // Includes the type bit itself: 0x210 is the type 0x10 with 0x200 added by the setup, while
    // the other two types gain nothing.
    std::uint32_t addedFlags;
    std::uint32_t meshMask;
    const char* firstView;
    float nearClip;
    float farClip;
    std::uint32_t clearColour;
    // In radians. The six-view type has 1.5707964, a quarter turn, so its six square views meet
    // edge to edge and cover every direction; the single-view types open to about 170 degrees.
    float fieldOfView;
    std::uint32_t targetKind;
  };
  const Case cases[] = {
      {0x10, 1, 0x210, 0x8000000, "REFVIEW", 1.0f, 750.0f, 0, 2.967236f, 0x4c},
      {0x20, 1, 0x20, 0, "REFVIEW", 1.0f, 1000.0f, 0x808080, 2.967236f, 0x4c},
      {0x40, 6, 0x40, 0, "REFVIEW00", 0.3f, 2000.0f, 0x808080, 1.5707964f, 0x5c},
  };
  Scene* scene = Load(Instance("ROAD"));
  ASSERT_NE(scene, nullptr);
  // The mappers pile up over the loop although all are called MAP: creation does not refuse a
  // duplicate name, and each new one takes the next index.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReflectionMapper* mapper = nullptr;
    // Read before the creation, since a new mapper's index is the length the list had until then.
    const auto index = static_cast<std::int32_t>(ReflectionMappers().size());
    ASSERT_EQ(CreateReflectionMapper(scene, "MAP", c.type, 64, nullptr, nullptr, &mapper), 0) << LastErrorText();
    EXPECT_EQ(mapper->index, index);
    EXPECT_EQ(mapper->viewCount, c.viewCount);
    EXPECT_EQ(mapper->flags, c.addedFlags | ReflectionMapper::kTargetAllocated);
    EXPECT_EQ(mapper->meshMask, c.meshMask);
    ASSERT_EQ(mapper->views.size(), static_cast<std::size_t>(c.viewCount));
    const View& view = *mapper->views.front();
    EXPECT_STREQ(view.name, c.firstView);
    float nearClip = 0, farClip = 0, fovX = 0, fovY = 0;
    GetViewClip(view, &nearClip, &farClip);
    GetViewFOV(view, &fovX, &fovY);
    EXPECT_FLOAT_EQ(nearClip, c.nearClip);
    EXPECT_FLOAT_EQ(farClip, c.farClip);
    EXPECT_FLOAT_EQ(fovX, c.fieldOfView);
    EXPECT_EQ(view.clearColour, c.clearColour);
    EXPECT_EQ(view.flags & (View::kRunCallbacks | View::kDrawShadows | View::kDrawProjectors), 0u);
    EXPECT_NE(view.flags & View::kFieldsOfViewLocked, 0u);
    EXPECT_NE(view.flags & View::kActive, 0u);
    // At the far plane a square view reaches farClip * tan(fov / 2) to each side, and the square
    // root of 2 takes that to the corner. For the six-view type this is 1.41421 * 2000 * 1, about
    // 2828.
    EXPECT_FLOAT_EQ(mapper->reach, std::sqrt(2.0f) * farClip * std::tan(c.fieldOfView / 2.0f));
    // The target is listed under its numbered name and is what materials sample.
    char name[16];
    // The index is padded to three digits, so index 0 gives RMAP000TEX: ten characters and the
    // terminator, which fit in the 16 bytes.
    std::snprintf(name, sizeof name, "RMAP%.3dTEX", index);
    ASSERT_NE(mapper->target, nullptr);
    EXPECT_EQ(EngineTextureList().Find(name), mapper->target);
    EXPECT_EQ(mapper->surface, mapper->target);
    // Only the low 16 bits are compared, because higher bits carry further options: a scene-drawn
    // mapper's target has 0x10000 set as well.
    EXPECT_EQ(mapper->target->kind & 0xffff, c.targetKind);
    EXPECT_EQ(mapper->target->width, 64);
    // All views of a mapper draw into one target. With six views the view's position in the list
    // is its cube face; a single view stays at face 0.
    for (std::size_t face = 0; face < mapper->views.size(); ++face) {
      EXPECT_EQ(mapper->views[face]->renderTarget, mapper->target);
      EXPECT_EQ(mapper->views[face]->cubeFace, c.viewCount == 6 ? static_cast<std::int32_t>(face) : 0);
    }
  }
  // A planar mapper of an owner scene switches the scene to reflections.
  ReflectionMapper* planar = nullptr;
  // Set beforehand so that the check below proves two things at once: the creation clears this
  // flag and sets the in-use flag.
  scene->flags |= Scene::kReflectionPlaneSet;
  ASSERT_EQ(CreateReflectionMapper(scene, "GLASS", 0x10, 0, scene, nullptr, &planar), 0);
  EXPECT_EQ(scene->flags & (Scene::kReflectionPlaneSet | Scene::kReflectionsInUse), Scene::kReflectionsInUse);
  // A texture size of 0 makes a mapper with its views but no target; AllocateMapperTarget can
  // supply one later.
  EXPECT_EQ(planar->target, nullptr);
}

TEST_F(ReflectionMapperTest, SixFacesTurnAndBorderedFacesAreInset) {
  Scene* scene = Load(Instance("ROAD"));
  ASSERT_NE(scene, nullptr);
  ReflectionMapper* mapper = nullptr;
  // The border option is passed in the same word as the type bits, so the mapper is still a
  // six-view one.
  ASSERT_EQ(CreateReflectionMapper(scene, "ROOM", 0x40 | ReflectionMapper::kBorderedFaces, 32, nullptr, nullptr,
                                   &mapper),
            0);
  const float quarter = 3.14159265f / 2.0f;
  // Angles about x, y and z per face: 0 and 1 turn a quarter either way about y, 2 and 3 about x,
  // 4 looks straight ahead and 5 turns half round, 2 * 1.5708 = 3.1416.
  const float offsets[6][3] = {{0, -quarter, 0}, {0, quarter, 0}, {quarter, 0, 0},
                               {-quarter, 0, 0}, {0, 0, 0},      {0, 2 * quarter, 0}};
  for (std::int32_t face = 0; face < 6; ++face) {
    const View& view = *GetMapperView(*mapper, face);
    EXPECT_EQ(std::string(view.name), "REFVIEW0" + std::to_string(face));
    EXPECT_FLOAT_EQ(view.angleOffset.x, offsets[face][0]);
    EXPECT_FLOAT_EQ(view.angleOffset.y, offsets[face][1]);
    EXPECT_FLOAT_EQ(view.angleOffset.z, offsets[face][2]);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    GetViewRect(view, &x, &y, &w, &h);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // One pixel is left free on each side: 32 - 2 = 30, starting at 1.
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 30);
  }
  // Valid faces are 0 to 5; an index past the last gives null, so a caller can test the result
  // instead of the view count.
  EXPECT_EQ(GetMapperView(*mapper, 6), nullptr);
}

TEST_F(ReflectionMapperTest, TargetAllocationRefusalsAndReuse) {
  Scene* scene = Load(Instance("ROAD"));
  ASSERT_NE(scene, nullptr);
  // This mapper is initialised but never went through creation, so it has no views. Allocation
  // refuses it, since nothing would draw into the texture.
  ReflectionMapper bare;
  InitReflectionMapper(bare);
  EXPECT_EQ(AllocateMapperTarget(bare, false), -1);
  EXPECT_EQ(LastErrorText(), "No vornView allocated - no use for a texture.");
  // Asked to reuse a frame it never had, a mapper makes a fresh one.
  ReflectionMapper* mapper = nullptr;
  ASSERT_EQ(CreateReflectionMapper(scene, "LATE", 0x20, 0, nullptr, nullptr, &mapper), 0);
  ASSERT_EQ(mapper->target, nullptr);
  ASSERT_EQ(AllocateMapperTarget(*mapper, true), 0) << LastErrorText();
  ASSERT_NE(mapper->target, nullptr);
  // The mapper was created with size 0, and the late allocation falls back to a width of 128.
  EXPECT_EQ(mapper->target->width, 128);
  EXPECT_EQ(mapper->views.front()->renderTarget, mapper->target);
  // Releasing the target also empties the view list, so views taken from the mapper earlier must
  // not be used after this call.
  ReleaseMapperTarget(*mapper);
  EXPECT_EQ(mapper->target, nullptr);
  EXPECT_TRUE(mapper->views.empty());
}

TEST_F(ReflectionMapperTest, TrackingInstancesAndReflectorLists) {
  Scene* scene = Load(Instance("ROAD") + Instance("CAR", true));
  ASSERT_NE(scene, nullptr);
  ::Instance* road = FindInstance(*scene, "ROAD");
  ::Instance* car = FindInstance(*scene, "CAR");
  ReflectionMapper* cube = nullptr;
  ReflectionMapper* planar = nullptr;
  ASSERT_EQ(CreateReflectionMapper(scene, "WORLDREF", 0x40, 0, nullptr, road, &cube), 0);
  // ROAD is not moveable, so following it does not mark the mapper as tracking something that
  // moves. The flag depends on the instance, not on whether there is one.
  EXPECT_EQ(cube->flags & ReflectionMapper::kTrackingMoves, 0u);
  // Attaching finds the mapper by name and replaces the instance it followed, here ROAD by the
  // moveable CAR, which turns the flag on.
  ASSERT_EQ(AttachReflectionMapper("WORLDREF", car), 0);
  EXPECT_EQ(cube->trackingInstance, car);
  EXPECT_NE(cube->flags & ReflectionMapper::kTrackingMoves, 0u);
  SetTrackingInstance(*cube, nullptr);
  EXPECT_EQ(cube->flags & ReflectionMapper::kTrackingMoves, 0u);
  // Mapper names are compared with case, so the lower-case spelling is an unknown mapper and gives
  // -1.
  EXPECT_EQ(AttachReflectionMapper("worldref", car), -1);
  EXPECT_EQ(LastErrorText(), "Reflection mapper worldref not found");
  EXPECT_EQ(FindReflectionMapper(nullptr), nullptr);

  // The same reflector twice is kept once; a non-reflector removed gives -2.
  EXPECT_EQ(AddReflector(*cube, "ROAD", *scene), 0);
  EXPECT_EQ(AddReflectorInstance(*cube, road), 0);
  // Added once by name and once by pointer, the road still appears once, and the second call also
  // returns 0. One removal is therefore enough to empty the list.
  EXPECT_EQ(cube->reflectors, std::vector<::Instance*>{road});
  EXPECT_EQ(RemoveReflectorInstance(*cube, car), -2);
  EXPECT_EQ(RemoveReflectorInstance(*cube, road), 0);
  EXPECT_TRUE(cube->reflectors.empty());
  EXPECT_EQ(AddReflector(*cube, "NOWHERE", *scene), -1);
  EXPECT_EQ(LastErrorText(), "Could not locate reflector instance NOWHERE");
  EXPECT_EQ(AddReflectorInstance(*cube, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Invalid reflector instance pointer");

  // A planar mapper takes only meshes flagged to reflect.
  ASSERT_EQ(CreateReflectionMapper(scene, "GLASS", 0x10, 0, nullptr, nullptr, &planar), 0);
  // A result of 0 does not mean the instance was listed: a planar mapper passes over one without a
  // reflecting mesh and still reports success. Look at the list to know.
  EXPECT_EQ(AddReflectorInstance(*planar, road), 0);
  EXPECT_TRUE(planar->reflectors.empty());
  car->meshes.front()->flags |= Mesh::kReflect;
  EXPECT_EQ(AddReflectorInstance(*planar, car), 0);
  EXPECT_EQ(planar->reflectors, std::vector<::Instance*>{car});

  // An instance released is no longer followed nor reflected.
  ASSERT_EQ(AttachReflectionMapper("WORLDREF", car), 0);
  ASSERT_EQ(AddReflectorInstance(*cube, car), 0);
  // At this point the car is followed by one mapper and listed as a reflector in both, so every
  // kind of reference has to be dropped. The pointer car is dead from here on.
  DestroyInstance(car);
  EXPECT_EQ(cube->trackingInstance, nullptr);
  EXPECT_EQ(cube->flags & ReflectionMapper::kTrackingMoves, 0u);
  EXPECT_TRUE(cube->reflectors.empty());
  EXPECT_TRUE(planar->reflectors.empty());
}

TEST_F(ReflectionMapperTest, SceneFileBlocksMakeMappers) {
  // Opened before the load, because the messages checked below are written while the blocks are
  // being read.
  ScopedTestTrace trace(temp_.path() + "/");
  Scene* scene = Load(Instance("ROAD") + Instance("CAR", true) +
                      "REFLECTIONMAPPER=WORLDREF\n{\nTEXTURESIZE=64\nUPDATERATE=0.5\nSTATICSWITCH=40\n"
                      "TRACKINGINS=CAR\nTEXTURESIZE=8\nREFLECTOR=ROAD\nREFLECTOR=GHOST\n}\n"
                      "REFLECTIONMAPPER=PITGLASS\n{\nTYPE=PLANAR\nTEXTURESIZE=16\n}\n"
                      "REFLECTIONMAPPER=HUGE\n{\nTEXTURESIZE=1000000\n}\n"
                      "REFLECTIONMAPPER=NEGATIVE\n{\nUPDATERATE=-1\n}\n");
  ASSERT_NE(scene, nullptr);
  // Four blocks give two mappers. HUGE and NEGATIVE are dropped whole for a bad value, while
  // WORLDREF survives its unknown reflector GHOST and just goes without it.
  ASSERT_EQ(ReflectionMappers().size(), 2u);
  ReflectionMapper* world = FindReflectionMapper("WORLDREF");
  ASSERT_NE(world, nullptr);
  // Settings after the tracking line are not settings.
  EXPECT_EQ(world->textureSize, 64);
  // The block has no TYPE line, so cubic is the default.
  EXPECT_EQ(world->flags & ReflectionMapper::kTypeBits, ReflectionMapper::kCubic);
  EXPECT_FLOAT_EQ(world->updateRate, 0.5f);
  EXPECT_FLOAT_EQ(world->staticSwitch, 40.0f);
  EXPECT_EQ(world->trackingInstance, FindInstance(*scene, "CAR"));
  EXPECT_NE(world->flags & ReflectionMapper::kTrackingMoves, 0u);
  EXPECT_EQ(world->reflectors, std::vector<::Instance*>{FindInstance(*scene, "ROAD")});
  ReflectionMapper* glass = FindReflectionMapper("PITGLASS");
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->flags & ReflectionMapper::kTypeBits, ReflectionMapper::kPlanar);
  EXPECT_EQ(glass->trackingInstance, nullptr);
  // The planar block PITGLASS switches the scene to reflections, as a planar mapper created with
  // an owner scene does.
  EXPECT_NE(scene->flags & Scene::kReflectionsInUse, 0u);
  const auto messages = trace.Messages();
  // Searches for a part of a line, so whatever else the trace puts around the message does not
  // matter.
  auto traced = [&](const char* text) {
    for (const std::string& line : messages)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(traced("reflector GHOST of mapper WORLDREF not found"));
  EXPECT_TRUE(traced("reflection mapper HUGE has texture size 1000000"));
  EXPECT_TRUE(traced("reflection mapper NEGATIVE"));

  // Unloading the scene releases the mappers and their targets.
  UnloadScene(nullptr, scene);
  // The pointers world and glass are no longer usable here, so the test looks only at the lists.
  EXPECT_TRUE(ReflectionMappers().empty());
  EXPECT_EQ(EngineTextureList().Find("RMAP000TEX"), nullptr);
}

TEST_F(ReflectionMapperTest, MaterialsNamingAMapperAreBoundAfterTheLoad) {
  Scene* scene = Load(Instance("ROAD"));
  ASSERT_NE(scene, nullptr);
  Material* stone = nullptr;
  for (Material* material : GlobalMaterialLibrary().materials)
    if (std::strcmp(material->name, "STONE") == 0) stone = material;
  ASSERT_NE(stone, nullptr);
  // The name is set by hand on a material that is already loaded, before its mapper exists. The
  // later load must therefore go over the materials in the library, not just those it brings in.
  stone->renderSourceName = "WORLDREF";
  MakeFile("more.scn", "REFLECTIONMAPPER=WORLDREF\n{\nTEXTURESIZE=16\n}\n");
  ASSERT_EQ(LoadSceneFile(*scene, "more.scn", Scene::kNoReport), 0) << LastErrorText();
  ReflectionMapper* mapper = FindReflectionMapper("WORLDREF");
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(stone->renderSource, mapper);
  // The use count is the number of materials bound to the mapper, here STONE alone.
  EXPECT_EQ(mapper->useCount, 1);
  // The material outlives the mapper, so releasing must also clear the material's pointer, or it
  // would be left pointing at a mapper that is gone.
  ReleaseSceneReflectionMappers();
  EXPECT_EQ(stone->renderSource, nullptr);
}

// A triangle whose material has, after its textured stage, a stage with the
// given file flags naming the given mapper (name bytes as given).
std::vector<std::uint8_t> SamplingMesh(const char* material, std::uint32_t stageFlags, const std::string& source) {
  KvmWriter writer;
  KvmWriter::Material record = KvmWriter::PlainMaterial(material, "stone.tga");
  KvmWriter::Stage stage;
  stage.head.flags = stageFlags;
  stage.head.frameCount = 1;
  stage.tail.kind = 11;
  // Copies no more than the field holds and adds no terminator. A name as long as the field thus
  // ends up without an end, which the ENDLESS case below relies on.
  std::memcpy(stage.tail.renderSource, source.data(), std::min(source.size(), sizeof stage.tail.renderSource));
  // Added behind the plain material's own stage, so the sampling stage is number 1 in the loaded
  // material.
  record.stages.push_back(stage);
  writer.AddMaterial(record);
  writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}, 0)));
  writer.FitBounds();
  return writer.Build();
}

// Null when the library has no such material, which is also how a test shows that a refused file
// left nothing behind.
Material* LibraryMaterial(const char* name) {
  for (Material* material : GlobalMaterialLibrary().materials)
    if (std::strcmp(material->name, name) == 0) return material;
  return nullptr;
}

TEST_F(ReflectionMapperTest, StagesSamplingAMapperNameItAndAreBound) {
  struct Case {
    const char* material;
    std::uint32_t stageFlags;
    const char* source;
    // Whether the stage should count as sampling, which the flags alone decide. MATT names a
    // mapper without a flag and does not sample; ELSEWHERE samples though its mapper does not
    // exist.
    bool samples;
  };
  // The file marks a sampling stage with 0x200; the bit the stage carries
  // in memory is accepted from a file too.
  const Case cases[] = {
      {"PAINT", 0x200, "WORLDREF", true},
      {"CHROME", 0x4000, "WORLDREF", true},
      {"MATT", 0, "WORLDREF", false},
      {"ELSEWHERE", 0x200, "NOSUCHMAP", true},
  };
  std::string text = Instance("ROAD") + "REFLECTIONMAPPER=WORLDREF\n{\nTEXTURESIZE=16\n}\n";
  for (const Case& c : cases) {
    WriteBytes(std::string(c.material) + ".kvm", SamplingMesh(c.material, c.stageFlags, c.source));
    text += std::string("INSTANCE=") + c.material + "\n{\nMESHFILE=" + c.material + ".kvm\n}\n";
  }
  Scene* scene = Load(text);
  ASSERT_NE(scene, nullptr);
  ReflectionMapper* mapper = FindReflectionMapper("WORLDREF");
  ASSERT_NE(mapper, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    Material* material = LibraryMaterial(c.material);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->stages.size(), 2u);
    EXPECT_EQ((material->stages[1].flags & TextureStage::kSamplesRenderSource) != 0, c.samples);
    EXPECT_EQ((material->flags & Material::kSamplesRenderSource) != 0, c.samples);
    // Without a sampling flag the name in the file is dropped. With one it is kept even if no
    // mapper has that name, so a later load can still bind it.
    EXPECT_EQ(material->renderSourceName, c.samples ? c.source : "");
    const bool bound = c.samples && std::strcmp(c.source, "WORLDREF") == 0;
    EXPECT_EQ(material->renderSource, bound ? mapper : nullptr);
  }
  // PAINT and CHROME are bound. ELSEWHERE names another mapper and MATT names none, so neither
  // counts.
  EXPECT_EQ(mapper->useCount, 2);
  // Nothing in this test sets the active flag by hand, unlike the update tests below, whose
  // mappers have no material using them.
  EXPECT_NE(mapper->flags & ReflectionMapper::kActive, 0u);

  // A mesh loaded after the scene (as the cars are) finds the mapper made.
  WriteBytes("late.kvm", SamplingMesh("LATE", 0x200, "WORLDREF"));
  ::Instance late(scene);
  // Here the order is reversed: the mapper exists first and the mesh is loaded on its own, so the
  // binding must happen in the mesh load too. This instance is a local, so its meshes are released
  // by hand at the end.
  ASSERT_EQ(LoadMeshFile(late, "late.kvm", nullptr, nullptr, 0), 0) << LastErrorText();
  EXPECT_EQ(LibraryMaterial("LATE")->renderSource, mapper);
  EXPECT_EQ(mapper->useCount, 3);

  // A name that fills its field without an end refuses the file.
  WriteBytes("endless.kvm", SamplingMesh("ENDLESS", 0x200, std::string(32, 'W')));
  ::Instance endless(scene);
  // The refusal must also leave no ENDLESS material in the library, although the rest of the file
  // is well formed.
  EXPECT_EQ(LoadMeshFile(endless, "endless.kvm", nullptr, nullptr, 0), -1);
  EXPECT_EQ(LibraryMaterial("ENDLESS"), nullptr);
  for (auto& mesh : late.meshes) ReleaseMesh(*mesh);
}

}  // namespace

namespace {

// Counts the calls of a view callback in the int it is given.
void CountCall(View* /*view*/, void* count) { ++*static_cast<int*>(count); }
// The list keeps the address of count, so the integer must live for as long as the view may still
// be drawn.
void AddCounter(OwnedList<ViewCallback>& list, int& count) {
  list.push_back(std::make_unique<ViewCallback>());
  list.back()->function = CountCall;
  list.back()->context = &count;
}

class MapperUpdateTest : public ReflectionMapperTest {
 protected:
  // A scene with a reflector 10 units from the origin, viewed from there.
  void SetUp() override {
    ReflectionMapperTest::SetUp();
    scene_ = Load(Instance("ROAD") + Instance("CAR", true));
    ASSERT_NE(scene_, nullptr);
    road_ = FindInstance(*scene_, "ROAD");
    ASSERT_EQ(CreateView(scene_, &view_, "MAIN", 0), 0);
    SetViewRect(*view_, 0, 0, 320, 240, 0);
    SetViewClip(*view_, 1.0f, 1000.0f, 0);
    view_->flags |= View::kActive;
    // Comes after the rectangle, clip distances and active flag are set, so that pose and
    // projection are worked out from the final values.
    UpdateView(*view_, kUpdatePose | kUpdateProjection);
    Mesh& mesh = *road_->meshes.front();
    // The mesh's world values are overwritten directly, so the distance from the origin is exactly
    // 10, within the detail range 0 to 100 set below.
    mesh.worldCentre = {0.0f, 0.0f, 10.0f};
    mesh.radius = 1.0f;
    mesh.lodIn = 0.0f;
    mesh.lodOut = 100.0f;
  }
  // The mapper stays in the shared list; the caller only gets a reference. It is made active by
  // hand, as no material uses it, and its update rate of 0 lets updates follow each other at once.
  ReflectionMapper& Make(std::uint32_t type) {
    ReflectionMapper* mapper = nullptr;
    EXPECT_EQ(CreateReflectionMapper(scene_, "MAP", type, 16, nullptr, nullptr, &mapper), 0) << LastErrorText();
    mapper->flags |= ReflectionMapper::kActive;
    mapper->updateRate = 0.0f;
    EXPECT_EQ(AddReflectorInstance(*mapper, road_), 0);
    return *mapper;
  }

  Scene* scene_ = nullptr;
  ::Instance* road_ = nullptr;
  View* view_ = nullptr;
};

TEST_F(MapperUpdateTest, StillMappersDrawOnceMovingOnesEveryUpdate) {
  ReflectionMapper& mapper = Make(0x20);
  int draws = 0;
  AddCounter(mapper.views.front()->postCallbacks, draws);
  for (int n = 0; n < 3; ++n) UpdateMapper(mapper, *scene_, *view_);
  // Neither the mapper nor what it follows moves, so after the first update the drawn flag makes
  // the other two do nothing.
  EXPECT_EQ(draws, 1);
  EXPECT_NE(mapper.flags & ReflectionMapper::kDrawn, 0u);
  SetTrackingInstance(mapper, FindInstance(*scene_, "CAR"));
  for (int n = 0; n < 3; ++n) UpdateMapper(mapper, *scene_, *view_);
  // Following the moveable car, each of the three updates draws again: 1 + 3 = 4.
  EXPECT_EQ(draws, 4);
  // An inactive mapper and one within its update interval draw nothing.
  mapper.updateRate = 1000.0f;
  UpdateMapper(mapper, *scene_, *view_);
  // Back to 0, so that the next update is held off by the missing active flag alone and not by the
  // interval.
  mapper.updateRate = 0.0f;
  mapper.flags &= ~ReflectionMapper::kActive;
  UpdateMapper(mapper, *scene_, *view_);
  EXPECT_EQ(draws, 4);
}

TEST_F(MapperUpdateTest, ReflectorMeshesQueuedByMaskReachAndDetailDistances) {
  ReflectionMapper& mapper = Make(0x40);
  // Distances are measured from this point, so the mesh lies at 10, far inside the mapper's reach
  // of about 2828.
  mapper.position = {};
  Mesh& mesh = *road_->meshes.front();
  struct Case {
    const char* name;
    float lodIn;
    float lodOut;
    std::uint32_t visGroupMask;
    std::uint32_t viewGroupMask;
    std::int32_t queued;
  };
  // The detail range includes its lower end and excludes its upper one: at distance 10, lodIn 10
  // is queued and lodOut 10 is not. An instance mask of 0 passes although it shares no bit with
  // the view's mask; 0x2 against 0x1 does not.
  const Case cases[] = {
      {"within its distances", 0.0f, 100.0f, 0, 0xFFFFFFFFu, 1},
      {"exactly at its detail-in distance", 10.0f, 100.0f, 0, 0xFFFFFFFFu, 1},
      {"exactly at its detail-out distance", 0.0f, 10.0f, 0, 0xFFFFFFFFu, 0},
      {"nearer than its detail-in distance", 11.0f, 100.0f, 0, 0xFFFFFFFFu, 0},
      {"outside the view's group mask", 0.0f, 100.0f, 0x2, 0x1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh.lodIn = c.lodIn;
    mesh.lodOut = c.lodOut;
    road_->visGroupMask = c.visGroupMask;
    view_->groupMask = c.viewGroupMask;
    EXPECT_EQ(QueueReflectorMeshes(mapper, *scene_, *view_), c.queued);
  }
  // A mesh ignoring detail distances is drawn however near.
  mesh.lodIn = 11.0f;
  mesh.flags |= Mesh::kReflectNoLod;
  // The last row left 0x2 here, which would still keep the mesh out. The view's mask stays at 0x1,
  // and an instance mask of 0 passes that as well.
  road_->visGroupMask = 0;
  EXPECT_EQ(QueueReflectorMeshes(mapper, *scene_, *view_), 1);
  // Beyond the reach of the probe point, nothing.
  mapper.reach = 1.0f;
  mesh.worldCentre = {0.0f, 0.0f, 500.0f};
  EXPECT_EQ(QueueReflectorMeshes(mapper, *scene_, *view_), 0);
}

TEST_F(MapperUpdateTest, SceneDrawnSixFaceMapNeverDrawsFaceThree) {
  // The scene-drawn option goes in with the type, so RenderScene updates this mapper itself and
  // the test never calls UpdateMapper.
  ReflectionMapper& mapper = Make(0x40 | ReflectionMapper::kSceneDrawn);
  EXPECT_NE(mapper.target->kind & 0x10000, 0u);
  int faces[6] = {};
  for (int face = 0; face < 6; ++face) AddCounter(GetMapperView(mapper, face)->preCallbacks, faces[face]);
  int mainView = 0;
  AddCounter(view_->preCallbacks, mainView);
  RenderScene(*scene_, false);
  EXPECT_EQ(mainView, 0) << "the mapper stands for the view's own pass";
  for (int face = 0; face < 6; ++face) EXPECT_EQ(faces[face], face == 3 ? 0 : 1) << face;
  // With the scene's flag the view draws itself and the mapper does not.
  scene_->flags |= 0x20;
  RenderScene(*scene_, false);
  // The second pass adds one call to the main view and none to face 0, which keeps its 1 from the
  // first pass.
  EXPECT_EQ(mainView, 1);
  EXPECT_EQ(faces[0], 1);
}

}  // namespace
