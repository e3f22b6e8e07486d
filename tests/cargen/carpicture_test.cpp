// Each sample car drawn on headless GL in a plain studio (a sun, a grey
// backdrop), seen from ahead and to its left, and compared with its
// reference picture: the livery's colour shows where the body projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "picturepoints.h"
#include "viewaim.h"
#include "cardimensions.h"
#include "carscenefixture.h"
#include "carstudio.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/projectors/projectorops.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/sceneenginehooks.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/scenes/sceneops.h"
#include "engine/views/viewops.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/lasterror.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "gfxdevice/kestrelridgescenetest.h"
#include "picturecompare.h"

namespace {


// The circuit fixture's set-up (shaders, content folder, clean-up) with a
// car in a studio in place of the circuit.
class CarPictureTest : public KestrelRidgeSceneTest {
 protected:
  void LoadCar(const SampleCar& car) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    LoadSceneText(kStudio + ExpandSampleCar(car, {0, 3, 0}, false), folder_, scene_);
  }

  // The share of the pixels inside the car's projected box whose colour
  // points the way of the team's colour (lit or shaded, so compared by
  // direction, not by brightness).
  static float ShareInColour(const Picture& picture, const View& view, std::uint32_t colour) {
    std::int32_t left = picture.width, right = 0, top = picture.height, bottom = 0;
    for (int c = 0; c < 8; ++c) {
      std::int32_t x = 0;
      std::int32_t y = 0;
      ProjectToScreen(view, {(c & 1) != 0 ? 1.0f : -1.0f, (c & 2) != 0 ? 1.2f : 0.1f, (c & 4) != 0 ? 2.3f : -2.3f},
                      x, y);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    const auto rgb = [](std::uint32_t p) {
      return Vector3{static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                     static_cast<float>(p & 0xFF)};
    };
    const Vector3 team = rgb(colour) * (1.0f / rgb(colour).Length());
    std::int32_t inside = 0;
    std::int32_t matching = 0;
    for (std::int32_t y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
      for (std::int32_t x = std::max(left, 0); x < std::min(right, picture.width); ++x) {
        ++inside;
        const Vector3 seen = rgb(picture.argb[static_cast<std::size_t>(y * picture.width + x)]);
        if (seen.Length() > 40.0f && seen.Dot(team) / seen.Length() > 0.97f) ++matching;
      }
    }
    return inside > 0 ? static_cast<float>(matching) / static_cast<float>(inside) : 0.0f;
  }

  TempFolder folder_;
};

TEST_F(CarPictureTest, EachSampleCarInTheStudio) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    LoadCar(car);
    if (HasFatalFailure()) return;
    RestoreSceneBuffers(*scene_);
    View* view = ActivateMainView();
    ASSERT_NE(view, nullptr);
    view->fovVertical = 0.62f;
    ASSERT_TRUE(AimView(*view, {5.2f, 2.1f, -5.0f}, {0.0f, 0.45f, -0.1f}));
    RenderScene(*scene_, false);
    const Picture picture = ReadOpaquePicture();
    EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/" + car.model + ".png", 3, 0.01));
    // The car wears its first team's livery: a good part of the car's box
    // on the screen shows the team's colour, which the grey studio lacks.
    TeamLook look;
    std::string error;
    ASSERT_TRUE(ReadTeamLook(ContentFolder() + "GameData/Vehicles/" + car.folder + "/" + car.teams.front().vehicleFile,
                             look, error))
        << error;
    EXPECT_GT(ShareInColour(picture, *view, look.colour), 0.1f);
    UnloadScene(nullptr, scene_);
    scene_ = nullptr;
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  }
}

// A room of 40 m around the studio, seen from inside: a sky-blue ceiling,
// a brown floor and pale grey walls, each face its own section coloured
// through its vertices and wound both ways.
std::vector<std::uint8_t> ColouredRoom() {
  constexpr float kHalf = 20.0f;
  constexpr std::uint32_t kSky = 0xFF3C78E6u, kFloor = 0xFF5A3C1Eu, kWall = 0xFFC8C8C8u;
  KvmWriter writer;
  for (std::uint32_t face = 0; face < 6; ++face) {
    const int axis = static_cast<int>(face / 2);
    const float side = face % 2 == 0 ? kHalf : -kHalf;
    const std::uint32_t colour = axis != 1 ? kWall : side > 0.0f ? kSky : kFloor;
    writer.AddMaterial(KvmWriter::PlainMaterial(("ROOMFACE" + std::to_string(face)).c_str()));
    std::vector<Vector3> corners;
    for (const auto& [u, v] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
      float p[3];
      p[axis] = side;
      p[(axis + 1) % 3] = u * kHalf;
      p[(axis + 2) % 3] = v * kHalf;
      corners.push_back({p[0], p[1], p[2]});
    }
    KvmWriter::Section section = KvmWriter::StreamSection(corners, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, face);
    for (std::size_t n = 0; n < corners.size(); ++n)
      std::memcpy(section.streams[0].data() + n * kvm::kPositionBytes + 24, &colour, 4);
    writer.AddSection(std::move(section));
  }
  writer.Record().flags |= 0x20;  // triangle lists
  writer.FitBounds();
  return writer.Build();
}

// The first sample car in that room with the world's six-face map following
// it, drawn without the map and with it. Its paint shows the room: where the
// body faces up (the bonnet) it turns towards the sky's blue, where it faces
// sideways (the door) towards the walls' grey, and nothing else changes.
TEST_F(CarPictureTest, ThePaintReflectsTheWorldAroundTheCar) {
  const SampleCar& car = SampleCars().front();
  EnterContentWithShaders();
  if (HasFatalFailure()) return;
  const std::vector<std::uint8_t> room = ColouredRoom();
  const std::string roomFile = folder_.path() + "/ROOM.KVM";
  std::ofstream(roomFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(room.data()),
                                                                      static_cast<std::streamsize>(room.size()));
  LoadSceneText(std::string(kStudio) + ExpandSampleCar(car, {0, 3, 0}, false) +
                    "REFLECTIONMAPPER=WORLDREF\n{\nTYPE=CUBIC\nTEXTURESIZE=64\nUPDATERATE=0\n"
                    "TRACKINGINS=SLOT007\n}\n",
                folder_, scene_);
  if (HasFatalFailure()) return;
  // The room joins the loaded scene, its mesh found through the test folder
  // for as long as it loads.
  const bool second = !engineSwitches.globalLookup;
  ASSERT_EQ(AddSearchPath(folder_.folder().c_str(), second), 0) << LastErrorText();
  Instance* roomInstance = nullptr;
  const int made = CreateInstance(scene_, &roomInstance, "ROOM", "ROOM.KVM", 0, 0);
  RemoveSearchPath(folder_.folder().c_str(), second);
  ASSERT_EQ(made, 0) << LastErrorText();
  RestoreSceneBuffers(*scene_);
  ReflectionMapper* world = FindReflectionMapper("WORLDREF");
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->flags & ReflectionMapper::kActive, 0u);  // the paint takes its map
  ASSERT_EQ(AddReflectorInstance(*world, roomInstance), 0);
  View* view = ActivateMainView();
  ASSERT_NE(view, nullptr);
  view->fovVertical = 0.62f;
  ASSERT_TRUE(AimView(*view, {5.2f, 2.1f, -5.0f}, {0.0f, 0.45f, -0.1f}));
  auto draw = [&] {
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  };
  // Without a map the stage blends nothing in.
  world->flags &= ~ReflectionMapper::kActive;
  Material* paint = nullptr;
  for (Material* material : GlobalMaterialLibrary().materials)
    if (material != nullptr && material->renderSource == world) paint = material;
  ASSERT_NE(paint, nullptr);
  paint->renderSource = nullptr;
  const Picture plain = draw();
  paint->renderSource = world;
  world->flags |= ReflectionMapper::kActive;
  const Picture reflecting = draw();
  ASSERT_NE(world->flags & ReflectionMapper::kDrawn, 0u);
  EXPECT_TRUE(MatchesReference(reflecting, std::string(VELORA_TEST_DATA) + "/A9GT_reflecting.png", 3, 0.01));

  const auto channel = [](std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
  const Vector3 bonnet{0.0f, 0.6f, -1.8f}, door{0.98f, 0.55f, 0.2f};
  const std::uint32_t bonnetBefore = PixelAtPoint(*view, plain, bonnet);
  const std::uint32_t bonnetAfter = PixelAtPoint(*view, reflecting, bonnet);
  const std::uint32_t doorBefore = PixelAtPoint(*view, plain, door), doorAfter = PixelAtPoint(*view, reflecting, door);
  SCOPED_TRACE(::testing::Message() << std::hex << "bonnet " << bonnetBefore << " -> " << bonnetAfter << ", door "
                                    << doorBefore << " -> " << doorAfter);
  // The bonnet: blue rises well above green (the sky is far bluer than it is
  // green); the door: grey lifts green and blue alike.
  const int bonnetBlue = channel(bonnetAfter, 0) - channel(bonnetBefore, 0);
  const int bonnetGreen = channel(bonnetAfter, 8) - channel(bonnetBefore, 8);
  EXPECT_GT(bonnetBlue, 25);
  EXPECT_GT(bonnetBlue, bonnetGreen + 10);
  const int doorBlue = channel(doorAfter, 0) - channel(doorBefore, 0);
  const int doorGreen = channel(doorAfter, 8) - channel(doorBefore, 8);
  EXPECT_GT(doorGreen, 15);
  EXPECT_LE(std::abs(doorBlue - doorGreen), 8);
  EXPECT_EQ(plain.argb.front(), reflecting.argb.front());  // the room's wall behind
}

// The first sample car on Kestrel Ridge's pit lane at dusk, between the
// first two pit lamps and facing the second, seen from behind and above;
// the scene engine's start-up registers its projector answers.
class HeadlightPictureTest : public CarPictureTest {
 protected:
  void SetUp() override {
    CarPictureTest::SetUp();
    if (!IsSkipped()) hooks_.Start();
  }
  void TearDown() override {
    if (device_ != nullptr) hooks_.Shutdown();
    CarPictureTest::TearDown();
  }

  // The circuit read with the scene load flags given, and the car.
  void LoadCarOnTheLane(std::uint32_t loadFlags = 0) {
    LoadKestrelRidge(loadFlags);
    if (HasFatalFailure()) return;
    car_ = LoadCar(7);
    ASSERT_NE(car_, nullptr);
    beam_ = FindProjector(*scene_, "HEADLIGHT", car_, true);
    ASSERT_NE(beam_, nullptr);
    Instance* heads[2] = {FindInstance(*scene_, "PITLAMP00HEAD"), FindInstance(*scene_, "PITLAMP01HEAD")};
    ASSERT_NE(heads[0], nullptr);
    ASSERT_NE(heads[1], nullptr);
    Vector3 feet[2];
    for (int n = 0; n < 2; ++n) {
      const Projector* pool = FindProjector(*scene_, n == 0 ? "PITLAMP00POOL" : "PITLAMP01POOL", heads[n], true);
      ASSERT_NE(pool, nullptr);
      feet[n] = pool->position - Vector3{0.0f, 6.0f, 0.0f};
    }
    along_ = feet[1] - feet[0];
    along_.y = 0.0f;
    along_.NormaliseSafe();
    side_.Cross(Vector3{0.0f, 1.0f, 0.0f}, along_);
    at_ = feet[0] + along_ * 12.0f;
    PlaceOnTheLane(*car_, at_);
    if (HasFatalFailure()) return;
    Light* sun = FirstDirectionalLight(*scene_);
    ASSERT_NE(sun, nullptr);
    SetLightColor(*sun, 2, 40, 40, 60);
    SetAmbientColor(*scene_, 30, 30, 40);
    view_ = ActivateMainView();
    ASSERT_NE(view_, nullptr);
    view_->fovVertical = 0.9f;
    ASSERT_TRUE(AimView(*view_, at_ - along_ * 7.0f + Vector3{0.0f, 5.0f, 0.0f}, at_ + along_ * 10.0f));
  }

  // The first sample car read into the scene for the slot; its root.
  Instance* LoadCar(std::int32_t slot) {
    const std::string description = folder_.path() + "/car" + std::to_string(slot) + ".scn";
    std::ofstream(description, std::ios::binary | std::ios::trunc)
        << ExpandSampleCar(SampleCars().front(), {0, 3, 0}, false, nullptr, slot);
    EXPECT_EQ(LoadSceneFile(*scene_, description.c_str(), 0), 0) << LastErrorText();
    RestoreSceneBuffers(*scene_);
    char name[16];
    std::snprintf(name, sizeof name, "SLOT%03d", static_cast<int>(slot));
    return FindInstance(*scene_, name);
  }

  // The car at the point, facing along the lane (it faces -z in its own
  // frame: the turn about the vertical that sends that along the lane).
  void PlaceOnTheLane(Instance& car, const Vector3& at) {
    float best = -2.0f, turn = 0.0f;
    for (int step = 0; step < 3600; ++step) {
      const float a = static_cast<float>(step) * 0.00174533f;
      SetInstancePose(car, at.x, at.y, at.z, 0.0f, a, 0.0f);
      RefreshInstanceMatrix(car, nullptr);
      Vector3 ahead;
      Matrix4::TransformNormal(Vector3{0.0f, 0.0f, -1.0f}, ahead, car.worldMatrix.m);
      if (ahead.Dot(along_) > best) best = ahead.Dot(along_), turn = a;
    }
    ASSERT_GT(best, 0.999f);
    SetInstancePose(car, at.x, at.y, at.z, 0.0f, turn, 0.0f);
    RefreshInstanceMatrix(car, nullptr);
  }

  Picture Draw() {
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  }

  std::uint32_t PixelAt(const Picture& picture, const Vector3& point) { return PixelAtPoint(*view_, picture, point); }

  SceneEngineHooks hooks_;
  Instance* car_ = nullptr;
  Projector* beam_ = nullptr;
  View* view_ = nullptr;
  Vector3 along_, side_, at_;
};

// Switched on, the beam lights the lane a few metres ahead of the nose and
// leaves the lane beside the car as it was; it follows the car when it
// moves.
TEST_F(HeadlightPictureTest, TheHeadlightsLightTheRoadAheadAtDusk) {
  LoadCarOnTheLane();
  if (HasFatalFailure()) return;
  const Vector3 ahead = at_ + along_ * 6.0f;
  const Vector3 beside = at_ + along_ * 8.0f + side_ * 6.0f;
  const Picture dark = Draw();
  EnableProjector(*beam_);
  const Picture lit = Draw();
  EXPECT_GT(Brightness(PixelAt(lit, ahead)), Brightness(PixelAt(dark, ahead)) + 60)
      << std::hex << PixelAt(lit, ahead) << " " << PixelAt(dark, ahead);
  EXPECT_LE(std::abs(Brightness(PixelAt(lit, beside)) - Brightness(PixelAt(dark, beside))), 6);
  EXPECT_TRUE(MatchesReference(lit, std::string(VELORA_TEST_DATA) + "/kestrelridge_headlight.png", 2, 0.01));

  // Four metres back, the lane just ahead of the nose, under the beam's
  // lower rim before, lies in its middle (what it falls on is collected
  // again once the rebuild interval has passed).
  beam_->rebuildInterval = 0.0f;
  const Vector3 back = at_ - along_ * 4.0f;
  SetInstancePosition(*car_, back.x, back.y, back.z);
  const Picture later = Draw();
  const Vector3 nose = at_ + along_ * 3.6f;
  EXPECT_GT(Brightness(PixelAt(later, nose)), Brightness(PixelAt(lit, nose)) + 60)
      << std::hex << PixelAt(later, nose) << " " << PixelAt(lit, nose);
}

// A second car 7 m ahead on the lane: with "Headlights On Cars" (read into
// the scene from its load flags) the first car's beams light the tail of
// the car ahead; without it they stop at the road, and the car ahead shows
// as the lamps alone light it. The first car's own body is never lit by its
// own beams.
TEST_F(HeadlightPictureTest, WithHeadlightsOnCarsTheBeamsLightTheCarAhead) {
  LoadCarOnTheLane(Scene::kDynamicProjectorReceivers);
  if (HasFatalFailure()) return;
  ASSERT_NE(scene_->flags & Scene::kDynamicProjectorReceivers, 0u);
  Instance* other = LoadCar(8);
  ASSERT_NE(other, nullptr);
  const Vector3 otherAt = at_ + along_ * 7.0f;
  PlaceOnTheLane(*other, otherAt);
  if (HasFatalFailure()) return;
  // The tail of the car ahead: the middle of its body's rear face, a
  // little above the road (the beam slopes down from the nose).
  const Mesh* body = nullptr;
  for (const auto& mesh : other->meshes)
    if ((mesh->flags & Mesh::kLit) != 0) body = mesh.get();
  ASSERT_NE(body, nullptr);  // the body is a lit mesh
  float rear = -1e9f, low = 1e9f, high = -1e9f;
  for (const Vector3& corner : body->box) {
    rear = std::max(rear, corner.z);
    low = std::min(low, corner.y);
    high = std::max(high, corner.y);
  }
  Vector3 tail;
  Matrix4::TransformPoint(Vector3{0.0f, low + 0.3f * (high - low), rear - 0.02f}, tail, other->worldMatrix.m);
  // Where the car ahead lies on the screen (its body's box, a few pixels
  // wider: the box's edges round off the body's flanks).
  std::int32_t left = kWidth, right = 0, top = kHeight, bottom = 0;
  for (const Vector3& corner : body->box) {
    Vector3 world;
    Matrix4::TransformPoint(corner, world, other->worldMatrix.m);
    std::int32_t x = 0, y = 0;
    ProjectToScreen(*view_, world, x, y);
    left = std::min(left, x - 4);
    right = std::max(right, x + 4);
    top = std::min(top, y - 4);
    bottom = std::max(bottom, y + 4);
  }

  EnableProjector(*beam_);
  beam_->rebuildInterval = 0.0f;
  const Picture on = Draw();
  scene_->flags &= ~Scene::kDynamicProjectorReceivers;
  const Picture off = Draw();
  EXPECT_GT(Brightness(PixelAt(on, tail)), Brightness(PixelAt(off, tail)) + 40)
      << std::hex << PixelAt(on, tail) << " " << PixelAt(off, tail);
  // Nothing but the car ahead changes: not the road the beams light either
  // way, not the first car's own body.
  std::int32_t changedElsewhere = 0;
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      if (!inside && std::abs(Brightness(on.argb[at]) - Brightness(off.argb[at])) > 6) {
        if (changedElsewhere++ == 0) ADD_FAILURE() << "changed at " << x << ", " << y;
      }
    }
  EXPECT_EQ(changedElsewhere, 0) << "the car ahead: " << left << ".." << right << ", " << top << ".." << bottom;
  EXPECT_TRUE(MatchesReference(on, std::string(VELORA_TEST_DATA) + "/kestrelridge_headlights_on_car.png", 2, 0.01));
  EXPECT_TRUE(MatchesReference(off, std::string(VELORA_TEST_DATA) + "/kestrelridge_headlights_off_car.png", 2, 0.01));

  // Seen from ahead, the nose of the car ahead lies inside the beam's reach
  // but turns away from it: the beam leaves it as it was.
  float front = 1e9f;
  for (const Vector3& corner : body->box) front = std::min(front, corner.z);
  Vector3 nose;
  Matrix4::TransformPoint(Vector3{0.0f, low + 0.3f * (high - low), front + 0.02f}, nose, other->worldMatrix.m);
  ASSERT_TRUE(AimView(*view_, otherAt + along_ * 9.0f + Vector3{0.0f, 1.5f, 0.0f}, otherAt));
  scene_->flags |= Scene::kDynamicProjectorReceivers;
  const Picture facingOn = Draw();
  scene_->flags &= ~Scene::kDynamicProjectorReceivers;
  const Picture facingOff = Draw();
  EXPECT_LE(std::abs(Brightness(PixelAt(facingOn, nose)) - Brightness(PixelAt(facingOff, nose))), 6)
      << std::hex << PixelAt(facingOn, nose) << " " << PixelAt(facingOff, nose);
}

}  // namespace
