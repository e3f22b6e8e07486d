// A six-face reflection mapper in the middle of a room drawn on GL (Mesa's
// llvmpipe) and read back face by face: the walls across x are red, across y
// green and across z blue, and each face of the map shows the colour of the
// wall it looks at.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/reflections/mapperupdate.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "gfxdevice/surfaceobject.h"
#include "headlessgl.h"
#include "platform/process.h"
#include "tempfolder.h"

namespace {

constexpr float kHalf = 5.0f;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::int32_t kFaceSize = 32;

// The six walls of a cube about the origin, each in its own section and
// material, coloured through its vertices and wound both ways, so that it
// shows whichever way the device culls.
std::vector<std::uint8_t> Room() {
  KvmWriter writer;
  struct Wall {
    int axis;
    float side;
    std::uint32_t colour;
  };
  const Wall walls[] = {{0, kHalf, kRed},   {0, -kHalf, kRed},  {1, kHalf, kGreen},
                        {1, -kHalf, kGreen}, {2, kHalf, kBlue}, {2, -kHalf, kBlue}};
  std::uint32_t index = 0;
  for (const Wall& wall : walls) {
    writer.AddMaterial(KvmWriter::PlainMaterial(("WALL" + std::to_string(index)).c_str()));
    std::vector<Vector3> corners;
    const float square[4][2] = {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}};
    for (const auto& at : square) {
      float p[3];
      p[wall.axis] = wall.side;
      p[(wall.axis + 1) % 3] = at[0];
      p[(wall.axis + 2) % 3] = at[1];
      corners.push_back({p[0], p[1], p[2]});
    }
    KvmWriter::Section section =
        KvmWriter::StreamSection(corners, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, index);
    for (std::size_t v = 0; v < corners.size(); ++v)
      std::memcpy(section.streams[0].data() + v * kvm::kPositionBytes + 24, &wall.colour, 4);
    writer.AddSection(std::move(section));
    ++index;
  }
  writer.Record().flags |= 0x20;  // triangle lists
  writer.FitBounds();
  return writer.Build();
}

class ReflectionPictureTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
  }
  void TearDown() override {
    if (scene_ != nullptr) UnloadScene(nullptr, scene_);
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    if (!previous_.empty()) platform::ChangeWorkingFolder(previous_);
    HeadlessGlTest::TearDown();
  }

  TempFolder folder_;
  std::string previous_;
  Scene* scene_ = nullptr;
};

TEST_F(ReflectionPictureTest, EachFaceOfARoomsMapShowsTheWallItFaces) {
  const std::vector<std::uint8_t> room = Room();
  WriteWholeFile(folder_ / "room.kvm", std::string(room.begin(), room.end()));
  WriteWholeFile(folder_ / "room.scn",
                             "INSTANCE=ROOM\n{\nMESHFILE=room.kvm\n}\n"
                             "REFLECTIONMAPPER=ROOMMAP\n{\nTYPE=CUBIC\nTEXTURESIZE=32\nUPDATERATE=0\n"
                             "TRACKINGINS=ROOM\nREFLECTOR=ROOM\n}\n");
  ASSERT_EQ(LoadScene(nullptr, &scene_, "room.scn", Scene::kNoReport), 0) << LastErrorText();
  RestoreSceneBuffers(*scene_);
  ReflectionMapper* mapper = FindReflectionMapper("ROOMMAP");
  ASSERT_NE(mapper, nullptr);
  ASSERT_EQ(mapper->reflectors.size(), 1u);
  mapper->flags |= ReflectionMapper::kActive;

  // The viewer stands in the middle of the room.
  View* view = nullptr;
  ASSERT_EQ(CreateView(scene_, &view, "MAIN", 0), 0);
  SetViewRect(*view, 0, 0, kWidth, kHeight, 0);
  SetViewClip(*view, 0.5f, 100.0f, 0);
  view->flags |= View::kActive;
  UpdateView(*view, kUpdatePose | kUpdateProjection);
  UpdateMapper(*mapper, *scene_, *view);
  ASSERT_NE(mapper->flags & ReflectionMapper::kDrawn, 0u);

  // Faces 0 and 1 turn a quarter about y (across x), 2 and 3 about x
  // (across y), 4 and 5 look along z.
  const std::uint32_t expected[6] = {kRed, kRed, kGreen, kGreen, kBlue, kBlue};
  for (std::int32_t face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const SurfaceLevel level = device_->GetCubeFace(mapper->surface, face);
    ASSERT_NE(level.object, nullptr);
    const std::vector<std::uint32_t> pixels = Gl().ReadTexture(level.object->texture, 0, face, kFaceSize, kFaceSize);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kFaceSize * kFaceSize));
    for (const auto& [x, y] : {std::pair{16, 16}, std::pair{4, 4}, std::pair{27, 27}}) {
      EXPECT_EQ(pixels[static_cast<std::size_t>(y * kFaceSize + x)] & 0xFFFFFFu, expected[face] & 0xFFFFFFu)
          << std::hex << pixels[static_cast<std::size_t>(y * kFaceSize + x)] << " at " << std::dec << x << ", "
          << y;
    }
  }
}

}  // namespace
