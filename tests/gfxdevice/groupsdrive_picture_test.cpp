// A drive round Kestrel Ridge on headless GL, once with the circuit's
// visibility groups and once with the same scene read without them (the
// static instances then sorted into the cull tree, as a session loads them):
// at a driver's eye over the middle of every stretch, looking on along the
// circuit, both draw the same picture (every channel within 1/255), while
// the groups let fewer instances be tested. The eye stays below the walls'
// top, so it stands inside its stretch's group and the linked groups are
// what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/meshops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"
#include "tempfolder.h"

namespace {

constexpr const char* kScene = "GameData/Locations/KestrelRidge/KestrelRidge.scn";
constexpr float kEyeHeight = 0.8f;  // below the 1 m walls

struct Pose {
  Vector3 eye;
  Vector3 ahead;
};

struct Drive {
  std::vector<Picture> pictures;
  std::int64_t instancesTested = 0;
  int eyeGroupsFound = 0;
};

// The mean of a stretch's ground vertices: near the middle of its road.
bool StretchMiddle(Scene& scene, int stretch, Vector3& middle) {
  char name[24];
  std::snprintf(name, sizeof name, "GROUND%02d", stretch);
  Instance* ground = FindInstance(scene, name);
  if (ground == nullptr || ground->meshes.empty()) return false;
  Mesh& mesh = *ground->meshes.front();
  const std::int32_t total = GetMeshVertexTotal(mesh);
  if (total <= 0) return false;
  double sum[3] = {};
  for (std::int32_t n = 0; n < total; ++n) {
    Vector3 p;
    GetMeshVertexPosition(mesh, n, &p.x, &p.y, &p.z);
    sum[0] += p.x;
    sum[1] += p.y;
    sum[2] += p.z;
  }
  middle = {static_cast<float>(sum[0] / total), static_cast<float>(sum[1] / total), static_cast<float>(sum[2] / total)};
  return true;
}

// The scene file without its GROUPMETHOD line and GROUP blocks.
std::string WithoutGroups(const std::string& text) {
  static const std::regex kGroups(R"(\nGROUPMETHOD=[^\n]*\n|\nGROUP=[^\n]*\n\{[^}]*\}\n)");
  return std::regex_replace(text, kGroups, "\n");
}

class GroupsDrivePictureTest : public KestrelRidgeHookedSceneTest {
 protected:

  // Loads the scene file given (a path inside or outside the content
  // folder), drives round the poses and unloads it again.
  Drive DriveRound(const std::string& sceneFile, std::vector<Pose>& poses) {
    Drive drive;
    LoadFrom(sceneFile);
    if (HasFatalFailure()) return drive;
    if (poses.empty()) {
      Vector3 middles[64];
      int count = 0;
      while (count < 64 && StretchMiddle(*scene_, count, middles[count])) ++count;
      for (int n = 0; n < count; ++n)
        poses.push_back({middles[n] + Vector3{0.0f, kEyeHeight, 0.0f}, middles[(n + 1) % count]});
    }
    View* view = ActivateMainView();
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return drive;
    for (const Pose& pose : poses) {
      Vector3 d = pose.ahead + Vector3{0.0f, kEyeHeight, 0.0f} - pose.eye;
      d = d * (1.0f / d.Length());
      SetViewPose(*view, -pose.eye.x, -pose.eye.y, -pose.eye.z, std::asin(d.y), std::atan2(-d.x, d.z), 0.0f);
      RenderScene(*scene_, false);
      drive.pictures.push_back(Picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)});
      drive.instancesTested += scene_->instancesTested;
      if (scene_->currentGroup != nullptr) ++drive.eyeGroupsFound;
    }
    UnloadScene(nullptr, scene_);
    scene_ = nullptr;
    return drive;
  }

  void LoadFrom(const std::string& sceneFile) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    ASSERT_EQ(LoadScene(nullptr, &scene_, sceneFile.c_str(), Scene::kNoReport | Scene::kStaticCullTree), 0)
        << LastErrorText();
    RestoreSceneBuffers(*scene_);
  }

  TempFolder folder_;
};

TEST_F(GroupsDrivePictureTest, TheGroupsDrawTheSamePicturesWhileTestingFewerInstances) {
  std::ifstream in(ContentFolder() + kScene, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("\nGROUP="), std::string::npos);
  const std::string plain = WithoutGroups(text);
  ASSERT_EQ(plain.find("GROUP"), std::string::npos);
  const std::string plainFile = folder_.path() + "/KestrelRidgePlain.scn";
  std::ofstream(plainFile, std::ios::binary | std::ios::trunc) << plain;

  std::vector<Pose> poses;
  const Drive without = DriveRound(plainFile, poses);
  if (HasFatalFailure()) return;
  ASSERT_GT(poses.size(), 8u);
  const Drive with = DriveRound(kScene, poses);
  if (HasFatalFailure()) return;
  ASSERT_EQ(with.pictures.size(), without.pictures.size());
  for (std::size_t n = 0; n < poses.size(); ++n)
    EXPECT_TRUE(PicturesMatch(with.pictures[n], without.pictures[n], 1, 0.0)) << "stretch " << n;
  // The eye stands in a group everywhere.
  EXPECT_EQ(with.eyeGroupsFound, static_cast<int>(poses.size()));
  EXPECT_LT(with.instancesTested, without.instancesTested);
}

}  // namespace
