// Scene files: keys and blocks, the actor registry, includes, archives and
// search paths, and the faults a scene file can carry.
#include <gtest/gtest.h>

#include <string>

#include "enginecontentfixture.h"
#include "reportederrors.h"
#include "engine/groups/groupops.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/scenefiles/scenefile.h"
#include "foundation/archives/maswriter.h"

namespace {

// Writes small scene files, loads them through LoadScene or through the bare reader LoadSceneFile,
// and checks the scene that results, the error text and the global lists of scenes, materials,
// archives and search paths. SetUp puts down two one-triangle meshes, wall.kvm and kerb.kvm, which
// most of the scene texts name. LoadText leaves a loaded scene with its caller and hands only the
// pointer of a failed load to loose_. Tests that use a local Scene with LoadSceneFile must release
// its instances themselves.
class SceneFileTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    WriteBytes("wall.kvm", UnitTriangle("WALLPAINT").Build());
    WriteBytes("kerb.kvm", UnitTriangle("KERBPAINT").Build());
  }

  // Loads the text as a scene file into a fresh scene; the load's result.
  int LoadText(const std::string& text, Scene*& scene) {
    // The same name is written on each call, so expected messages can name test.scn, and a later
    // CountSceneProgressSteps("test.scn") sees the last text loaded.
    MakeFile("test.scn", text);
    const int result = LoadScene(nullptr, &scene, "test.scn", 0);
    // If the failed load left a null pointer, loose_ becomes empty and its deleter never runs.
    if (result != 0) loose_.reset(scene);
    return result;
  }

  struct SceneDeleter {
    void operator()(Scene* scene) const { UnloadScene(nullptr, scene); }
  };
  std::unique_ptr<Scene, SceneDeleter> loose_;
};

// Keys on a MESHFILE line belong to that mesh alone. The same two keys on a line of their own
// below kerb.kvm leave that mesh without the collision bit and with a lodOut of 100000 instead of
// 150.
TEST_F(SceneFileTest, MeshLineKeysApplyToTheMeshOfTheirLine) {
  Scene* scene = nullptr;
  ASSERT_EQ(LoadText("INSTANCE=Wall\n{\n"
                     "  MESHFILE=wall.kvm COLLTARGET=TRUE LODOUT=(150)\n"
                     "  MESHFILE=kerb.kvm\n"
                     "  COLLTARGET=TRUE LODOUT=(150)\n"
                     "  POS=(1, 2, 3)\n"
                     "  PLANES=9\n"
                     "  MESHFILE=wall.kvm VISIBLE=FALSE ZBUFFER=FALSE REFLECT=NOLOD\n"
                     "}\n",
                     scene),
            0)
      << LastErrorText();
  ASSERT_EQ(scene->staticInstances.size(), 1u);
  Instance& wall = *scene->staticInstances[0];
  EXPECT_STREQ(wall.name, "WALL");
  ASSERT_EQ(wall.meshes.size(), 3u);
  EXPECT_NE(wall.meshes[0]->flags & Mesh::kCollTarget, 0u);
  EXPECT_NE(wall.flags & Instance::kCollTarget, 0u);
  EXPECT_FLOAT_EQ(wall.meshes[0]->lodOut, 150.0f);
  EXPECT_EQ(wall.meshes[1]->flags & Mesh::kCollTarget, 0u);
  EXPECT_FLOAT_EQ(wall.meshes[1]->lodOut, 100000.0f);
  // The text asks for nine planes before this mesh's line, yet the mesh is expected to hold six.
  EXPECT_EQ(wall.meshes[2]->planeCount, 6);
  // VISIBLE=FALSE and ZBUFFER=FALSE each set a negative bit, while the single key REFLECT=NOLOD
  // sets two bits, so all four must be present.
  EXPECT_EQ(wall.meshes[2]->flags & (Mesh::kHidden | Mesh::kNoZBuffer | Mesh::kReflect | Mesh::kReflectNoLod),
            Mesh::kHidden | Mesh::kNoZBuffer | Mesh::kReflect | Mesh::kReflectNoLod);
  float x = 0, y = 0, z = 0;
  GetInstancePose(wall, &x, &y, &z, nullptr, nullptr, nullptr);
  // Had POS=(1, 2, 3) survived, this sum would be 1 + 2 = 3.
  EXPECT_EQ(x + y, 0.0f);  // the later mesh file's pose wins over POS
  EXPECT_EQ(SceneList().size(), 1u);
}

TEST_F(SceneFileTest, TopLevelSettings) {
  struct Case {
    const char* line;
    std::uint32_t flags;
    std::int32_t fogMode;
  };
  // EXP2X must give mode 0: a reader that matched only the beginning of the word would take it for
  // EXP2 and give 4.
  const Case cases[] = {
      {"GROUPMETHOD=LINKSINGLE", Scene::kLinkSingle, 0}, {"GROUPMETHOD=DYNAMICALLY", Scene::kDynamicGroups, 0},
      {"FOGMODE=EXP", 0, 3}, {"FOGMODE=EXP2", 0, 4}, {"FOGMODE=EXP2X", 0, 0}, {"FOGMODE=LINEAR", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Scene* scene = nullptr;
    ASSERT_EQ(LoadText(std::string(c.line) + "\n", scene), 0);
    // The mask keeps the two grouping bits only, so other flags a loaded scene carries do not
    // matter here.
    EXPECT_EQ(scene->flags & (Scene::kLinkSingle | Scene::kDynamicGroups), c.flags);
    EXPECT_EQ(scene->fogMode, c.fogMode);
    // LoadText does not keep loaded scenes, so each turn unloads its own.
    UnloadScene(nullptr, scene);
  }
  Scene* scene = nullptr;
  ASSERT_EQ(LoadText("AMBIENTCOLOR=(255, 0, 51)\nFOGIN=-5\nFOGOUT=(nan)\nREFLECTPLANE=(0, 0, 2, 1)\n"
                     "VIEW=Main\n{\nFOV=(60, 45)\nVIEW=Mirror\n{\nSIZE=(0.5,0.5)\n}\n}\n",
                     scene),
            0);
  // Colour parts are divided by 255: 255 gives 1.0 and 51 gives 0.2.
  EXPECT_FLOAT_EQ(scene->ambient.r, 1.0f);
  EXPECT_FLOAT_EQ(scene->ambient.b, 0.2f);
  EXPECT_EQ(scene->fogIn, -5.0f);        // stored as written
  EXPECT_EQ(scene->fogOut, 100000.0f);   // not a number: ignored
  // The plane was written with the normal (0, 0, 2); scaled to unit length, its c becomes 2 / 2 =
  // 1.
  EXPECT_EQ(scene->reflectionPlane.c, 1.0f);
  // A view nested in another goes into its parent's subViews and not into the scene's list, so the
  // count stays at one although the text has two VIEW blocks.
  ASSERT_EQ(scene->views.size(), 1u);
  View& main = *scene->views[0];
  EXPECT_STREQ(main.name, "MAIN");
  // The second FOV number is the vertical angle, turned from degrees into radians: 45 * 0.01745433
  // is about 0.785.
  EXPECT_FLOAT_EQ(main.fovVertical, 45.0f * 0.01745433f);
  ASSERT_EQ(main.subViews.size(), 1u);
  EXPECT_STREQ(main.subViews[0]->name, "MIRROR");
  EXPECT_EQ(main.subViews[0]->parent, &main);
  EXPECT_TRUE(scene->blocks.empty());
}

TEST_F(SceneFileTest, FailuresAndTheirMessages) {
  // VEHICLE has to be known, or the unknown-response case would not get as far as complaining
  // about PITS.
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  struct Case {
    const char* fault;
    std::string text;
    std::string message;
  };
  // Names read out of a scene file come back in upper case, as in GONE.KVM, while test.scn keeps
  // the case that was passed to LoadScene. The self-include message says TEST.SCN because that
  // name was read from the INCLUDEFILE line.
  const Case cases[] = {
      {"instance without meshes", "INSTANCE=Empty\n{\nPOS=(1,2,3)\n}\n",
       "Instance EMPTY has no meshes.\n\rCheck scene file entries for errors."},
      {"light without type", "LIGHT=Sun\n{\nCOLOR=(1,2,3)\n}\n", "Scene file test.scn: light SUN has no valid TYPE"},
      {"unknown actor", "INSTANCE=Car\n{\nMESHFILE=wall.kvm\nACTOR=DRIVER\n}\n", "Could not find actor DRIVER"},
      {"unknown response", "INSTANCE=Line\n{\nMESHFILE=wall.kvm\nRESPONSE=(VEHICLE, PITS)\n}\n",
       "Could not find response PITS"},
      {"missing mesh file", "INSTANCE=Gone\n{\nMESHFILE=gone.kvm\n}\n", "Error loading mesh file GONE.KVM to memory"},
      {"mesh file outside", "INSTANCE=Out\n{\nMESHFILE=../wall.kvm\n}\n",
       "Scene file test.scn: MESHFILE names a file outside the data folders: ../WALL.KVM"},
      {"include outside", "INCLUDEFILE=/etc/passwd\n",
       "Scene file test.scn: INCLUDEFILE names a file outside the data folders: /ETC/PASSWD"},
      {"archive outside", "MASFILE=..\\up.mas\n",
       "Scene file test.scn: MASFILE names a file outside the data folders: ..\\UP.MAS"},
      {"search path outside", "SEARCHPATH=/tmp\n",
       "Scene file test.scn: SEARCHPATH names a file outside the data folders: /TMP"},
      {"missing archive", "MASFILE=none.mas\n", "Error opening MAS file NONE.MAS"},
      {"includes itself", "INCLUDEFILE=test.scn\n", "Scene file TEST.SCN is already being read (it includes itself)"},
  };
  ReportedErrors reported;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Emptied for each case, so that the last message checked below cannot come from the case
    // before.
    ReportedErrors::Messages().clear();
    Scene* scene = nullptr;
    // A good instance stands before each fault, so the load has already made a mesh and its
    // material when it fails. The checks on the material library would prove little without it.
    EXPECT_EQ(LoadText("INSTANCE=Before\n{\nMESHFILE=kerb.kvm\n}\n" + c.text, scene), -1);
    EXPECT_EQ(LastErrorText(), "Error initializing scene file test.scn");
    // The reader's own message went to the application's error callback
    // last; what the scene made before the fault is freed with it.
    ASSERT_FALSE(ReportedErrors::Messages().empty());
    EXPECT_EQ(ReportedErrors::Messages().back(), c.message);
    EXPECT_EQ(scene, nullptr);
    EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
  }
  EXPECT_TRUE(SceneList().empty());
  EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
}

// The reader's own message (the scene load replaces it with its own).
std::string ReaderMessage(const std::string& file) {
  // Calling LoadSceneFile directly keeps the reader's text as the last error. The result stays
  // empty if the load succeeds.
  Scene scene;
  std::string message;
  if (LoadSceneFile(scene, file.c_str(), 0) != 0) GetError(nullptr, &message);
  // The loop ends only because ReleaseInstance takes the instance off its list; working from the
  // back covers whatever was loaded before a fault.
  for (std::vector<Instance*>* list : {&scene.moveableInstances, &scene.staticInstances})
    while (!list->empty()) ReleaseInstance(*list->back());
  return message;
}

TEST_F(SceneFileTest, NamesThatGiveNoFile) {
  MakeFile("real.scn", "INSTANCE=Real\n{\nMESHFILE=wall.kvm\n}\n");
  struct Case {
    const char* name;  // null: no name at all
    std::string message;
  };
  const Case cases[] = {
      {nullptr, "Invalid scene file name "},
      {"", "Invalid scene file name "},
      {"missing.scn", "Error opening scene file name missing.scn"},
  };
  // Loading and counting must refuse the same names with the same text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(none)");
    Scene scene;
    ClearError();
    EXPECT_EQ(LoadSceneFile(scene, c.name, 0), -1);
    EXPECT_EQ(LastErrorText(), c.message);
    EXPECT_TRUE(engineSwitches.globalLookup) << "loose files first again after a failed load";
    // Without this, the count could pass on the message left by the load just before it.
    ClearError();
    EXPECT_EQ(CountSceneProgressSteps(c.name, 0), -1);
    EXPECT_EQ(LastErrorText(), c.message);
  }
  // The scene load itself names no file when given none.
  Scene* scene = nullptr;
  // For a null name the reader's wording is expected, not the "Error initializing scene file" text
  // that other failed loads leave.
  EXPECT_EQ(LoadScene(nullptr, &scene, nullptr, 0), -1);
  loose_.reset(scene);
  EXPECT_EQ(LastErrorText(), "Invalid scene file name ");
  EXPECT_EQ(CountSceneProgressSteps("real.scn", 0), 1);
}

TEST_F(SceneFileTest, IncludeCyclesAndDeepNestingFail) {
  // a.scn includes b.scn, which includes a.scn again while it is still being read. Instance B is
  // loaded before the cycle is found, so ReaderMessage has something to release.
  MakeFile("a.scn", "INCLUDEFILE=b.scn\n");
  MakeFile("b.scn", "INSTANCE=B\n{\nMESHFILE=wall.kvm\n}\nINCLUDEFILE=a.scn\n");
  EXPECT_EQ(ReaderMessage("a.scn"), "Scene file A.SCN is already being read (it includes itself)");

  std::string deep;
  // Every instance opens inside the one before, since the closing braces are all added afterwards;
  // that gives 10000 levels against a limit of 64.
  for (int i = 0; i < 10000; ++i) deep += "INSTANCE=I" + std::to_string(i) + "\n{\nMESHFILE=wall.kvm\n";
  for (int i = 0; i < 10000; ++i) deep += "}\n";
  MakeFile("deep.scn", deep);
  EXPECT_EQ(ReaderMessage("deep.scn"), "Scene file deep.scn: blocks nested deeper than 64");
  // Counting is not stopped by the nesting limit: it returns one step for each of the 10000
  // MESHFILE lines.
  EXPECT_EQ(CountSceneProgressSteps("deep.scn", 0), 10000);
  EXPECT_TRUE(GlobalMaterialLibrary().materials.empty());
}

TEST_F(SceneFileTest, IncludedFileKeepsTheOuterArchiveOpen) {
  MASWriter archive;
  // The mesh is put only into the archive, so a scene can find track.kvm only while pack.mas is
  // open.
  ASSERT_TRUE(archive.Add("track.kvm", [] {
    const std::vector<std::uint8_t> bytes = TriangleMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2}, "ASPHALT").Build();
    return std::string(bytes.begin(), bytes.end());
  }(), true));
  ASSERT_TRUE(archive.Add("inner.scn", "INSTANCE=Inner\n{\nMESHFILE=track.kvm\n}\n", false));
  ASSERT_TRUE(archive.Write("pack.mas"));
  MakeFolder("extra");
  // The order of the lines matters: Outer asks for track.kvm after the include has ended, so the
  // load fails if finishing inner.scn closes the archive that outer.scn opened.
  MakeFile("outer.scn",
           "SEARCHPATH=extra\nMASFILE=pack.mas\nINCLUDEFILE=inner.scn\nINSTANCE=Outer\n{\nMESHFILE=track.kvm\n}\n");
  // The later checks for a count of zero mean something only if both lists start out empty.
  ASSERT_EQ(SearchPathList(false).Count() + SearchPathList(true).Count(), 0);

  Scene scene;
  ASSERT_EQ(LoadSceneFile(scene, "outer.scn", 0), 0) << LastErrorText();
  EXPECT_NE(FindInstance(scene, "INNER"), nullptr);
  EXPECT_NE(FindInstance(scene, "OUTER"), nullptr);
  EXPECT_EQ(MASFileList(false).Count() + MASFileList(true).Count(), 0);
  EXPECT_EQ(SearchPathList(false).Count() + SearchPathList(true).Count(), 0);
  EXPECT_TRUE(engineSwitches.globalLookup);

  // Kept open for the scene's life with load flag 0x4000000.
  Scene* kept = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &kept, "outer.scn", Scene::kKeepArchives), 0);
  EXPECT_EQ(MASFileList(true).Count(), 1);
  UnloadScene(nullptr, kept);
  EXPECT_EQ(MASFileList(false).Count() + MASFileList(true).Count(), 0);
  EXPECT_EQ(SearchPathList(false).Count() + SearchPathList(true).Count(), 0);
  // This local scene never goes through UnloadScene, so its instances are released by hand.
  for (std::vector<Instance*>* list : {&scene.moveableInstances, &scene.staticInstances})
    while (!list->empty()) ReleaseInstance(*list->back());
}

TEST_F(SceneFileTest, HierarchyVisibilityGroupsAndResponses) {
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  // Actor names are compared without regard to case, so "vehicle" clashes with VEHICLE; the
  // message repeats the name as it was passed.
  EXPECT_EQ(RegisterActor("vehicle", nullptr, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Actor vehicle already exsits");
  EXPECT_EQ(RegisterResponse("TIMING", nullptr, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Response TIMING already exsits");
  // With this mask set, Hidden's VISGROUPS=4 shares no bit with 0x3, so that instance and its
  // child are skipped. Deeper names x.kvm, which the fixture does not write, and the load still
  // succeeds.
  SetGlobalLoadMask(~0x3u, 0);
  Scene* scene = nullptr;
  const int result = LoadText("INSTANCE=Car\n{\nMOVEABLE=TRUE\nACTOR=VEHICLE\nMESHFILE=wall.kvm\n"
                              "INSTANCE=Wheel\n{\nMESHFILE=kerb.kvm\n}\n"
                              "INSTANCE=Hidden\n{\nVISGROUPS=4\nINSTANCE=Deeper\n{\nMESHFILE=x.kvm\n}\n}\n"
                              "}\n"
                              "GROUP=Pits\n{\nINSTANCE=Ghost\n}\n"
                              "INSTANCE=Line\n{\nMESHFILE=wall.kvm\nRESPONSE=(VEHICLE, TIMING)\nSPECIAL2=7\n}\n"
                              "INSTANCE=Line2\n{\nMESHFILE=kerb.kvm\nRESPONSE=(vehicle, timing)\n}\n",
                              scene);
  // Undone before the first ASSERT, which would leave the test on failure and let the mask affect
  // later tests.
  SetGlobalLoadMask(~0x3u, 1);
  ASSERT_EQ(result, 0) << LastErrorText();
  ASSERT_EQ(scene->moveableInstances.size(), 1u);
  Instance& car = *scene->moveableInstances[0];
  ASSERT_EQ(car.children.size(), 1u);
  EXPECT_EQ(FindInstance(*scene, "WHEEL"), car.children[0].get());
  // The reader stores names in upper case and FindInstance compares them exactly, so the
  // lower-case name finds nothing.
  EXPECT_EQ(FindInstance(*scene, "wheel"), nullptr);
  EXPECT_EQ(FindInstance(*scene, "HIDDEN"), nullptr);
  EXPECT_NE(car.flags & Instance::kHierarchySphere, 0u);
  // Three vertices from Car's own triangle and three from Wheel's.
  EXPECT_EQ(car.vertexTotal64, 6);  // the hierarchy's totals sit on its root
  ASSERT_NE(car.actor, nullptr);
  Instance* line = FindInstance(*scene, "LINE");
  ASSERT_EQ(line->responses.size(), 1u);
  // Line2 writes (vehicle, timing) in lower case and must still meet the pair made for Line.
  EXPECT_EQ(scene->actorPairs.size(), 1u);  // one pair shared by both lines
  std::int32_t special = 0;
  GetInstanceUserData(*line, special, Instance::kUserWord2);
  EXPECT_EQ(special, 7);
  ASSERT_EQ(scene->groups.size(), 1u);
  EXPECT_STREQ(scene->groups[0]->name, "PITS");
  EXPECT_EQ(scene->groups[0]->instanceNames, std::vector<std::string>{"GHOST"});  // nothing to take
  // One step for each MESHFILE line, five in the text, with the x.kvm line under Hidden among
  // them.
  EXPECT_EQ(CountSceneProgressSteps("test.scn", 0), 5);
}

}  // namespace
