// The camera file: every kind's block written line by line and read back,
// the readers' defaults and limits, and the groups loading and saving
// real files.
#include <gtest/gtest.h>

#include <string>

#include "camera/camfile/camerafile.h"
#include "camera/camfile/camerafilereader.h"
#include "camera/groups/onboardgroup.h"
#include "camera/groups/tracksidegroup.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/configline.h"
#include "tempfolder.h"

namespace {

// Runs the real block reader over text in memory, so most tests here need no file on disk.
CameraFileContents ReadText(const std::string& text) {
  CameraFileReader reader(text);
  return ReadCameraBlocks(reader);
}

// This text is both input and expected output, compared byte for byte, so key order, spaces and
// the number of decimals are part of the format. An onboard camera has limits, rates and offsets
// but no position, activation areas or groups.
const char kLocalBlock[] =
    "LocalCam=SWINGMAN\n"
    "{\n"
    "  Fov=(70.000000, 50.000000)\n"
    "  Clear=FALSE\n"
    "  Color=(1, 2, 3)\n"
    "  ClipPlanes=(0.250000, 900.000000)\n"
    "  LODMultiplier=(1.500000)\n"
    "  Size=(1.000000, 0.500000)\n"
    "  Center=(0.500000, 0.250000)\n"
    "  MipmapLODBias=(-0.500000)\n"
    "  Flags1=(0)\n"
    "  Flags2=(7)\n"
    "  SoundName=\"wind.wav\"\n"
    "  SoundParams=(0.750,0,3)\n"
    "  RadiusLimits=(2.000000, 12.000000)\n"
    "  PitchLimits=(5.000000, 45.000000)\n"
    "  OrientationRate=(2.000000, 0.400000, 2.000000)\n"
    "  PositionOffset=(0.000000, 1.250000, -0.500000)\n"
    "  OrientationOffset=(-0.250000, 0.000000, 0.000000)\n"
    "  Radius=(6.000000)\n"
    "  ListenerVol=(0.500000)\n"
    "  RainVol=(0.250000)\n"
    "}\n";

// Has two activation areas, each a location followed by its radius. A ListenerPos of
// -3.402823e+38, the lowest float, marks a listener position that was not set, and it must survive
// being written back.
const char kStaticBlock[] =
    "StaticCam=GRANDSTAND\n"
    "{\n"
    "  Position=(10.000000, -4.000000, 20.000000)\n"
    "  Orientation=(0.125000, 1.500000, 0.000000)\n"
    "  Fov=(40.000000, 30.000000)\n"
    "  Clear=TRUE\n"
    "  Color=(0, 0, 0)\n"
    "  ClipPlanes=(1.000000, 2000.000000)\n"
    "  LODMultiplier=(1.000000)\n"
    "  Size=(1.000000, 1.000000)\n"
    "  Center=(0.500000, 0.500000)\n"
    "  MipmapLODBias=(0.000000)\n"
    "  Flags1=(4)\n"
    "  Flags2=(0)\n"
    "  SoundName=\"\"\n"
    "  SoundParams=(1.000,1,15)\n"
    "  ActivationLocation=(10.000000, 0.000000, 20.000000)\n"
    "  ActivationRadius=(30.000000)\n"
    "  ActivationLocation=(12.000000, 0.000000, 60.000000)\n"
    "  ActivationRadius=(25.000000)\n"
    "  ListenerPos=(-3.402823e+38, -3.402823e+38, -3.402823e+38)\n"
    "  ListenerVol=(1.000000)\n"
    "  RainVol=(1.000000)\n"
    "  Groups=3\n"
    "}\n";

// Adds the tracking keys and a nested block of control points, the fewest a path accepts.
// MovementRate is written ahead of the path.
const char kTrackingBlock[] =
    "TrackingCam=PITSTRAIGHT\n"
    "{\n"
    "  Position=(-50.000000, -6.000000, 0.000000)\n"
    "  Orientation=(0.000000, 0.000000, 0.000000)\n"
    "  Fov=(55.000000, 40.000000)\n"
    "  Clear=TRUE\n"
    "  Color=(0, 0, 0)\n"
    "  ClipPlanes=(1.000000, 3000.000000)\n"
    "  LODMultiplier=(2.000000)\n"
    "  Size=(1.000000, 1.000000)\n"
    "  Center=(0.500000, 0.500000)\n"
    "  MipmapLODBias=(0.000000)\n"
    "  Flags1=(3)\n"
    "  Flags2=(0)\n"
    "  SoundName=\"\"\n"
    "  SoundParams=(1.000,1,15)\n"
    "  ActivationLocation=(-50.000000, 0.000000, 0.000000)\n"
    "  ActivationRadius=(80.000000)\n"
    "  TrackingRate=(4.000000)\n"
    "  PositionOffset=(0.000000, 0.500000, 0.000000)\n"
    "  ListenerPos=(-50.000000, -1.000000, 0.000000)\n"
    "  ListenerVol=(1.000000)\n"
    "  RainVol=(1.000000)\n"
    "  Groups=1\n"
    "  MovementRate=(0.500000)\n"
    "  MovementPath\n"
    "  {\n"
    "    ControlPoint=(-50.000000, -6.000000, 10.000000)\n"
    "    ControlPoint=(-50.000000, -6.000000, 0.000000)\n"
    "    ControlPoint=(-50.000000, -6.000000, -40.000000)\n"
    "    ControlPoint=(-50.000000, -6.000000, -80.000000)\n"
    "  }\n"
    "}\n";

// Each kind reads its block and writes it back byte for byte.
TEST(CameraFileTest, EveryKindWritesItsLinesExactlyAndReadsThemBack) {
  // All three blocks go through one reader, so each must stop at its own closing brace and leave
  // the next one whole.
  const std::string whole = std::string(kLocalBlock) + kStaticBlock + kTrackingBlock;
  const CameraFileContents read = ReadText(whole);
  ASSERT_NE(read.swingman, nullptr);
  ASSERT_EQ(read.statics.size(), 1u);
  ASSERT_EQ(read.tracking.size(), 1u);
  struct Case {
    const CameraDef* camera;
    const char* text;
  };
  const Case cases[] = {{read.swingman.get(), kLocalBlock},
                        {read.statics[0].get(), kStaticBlock},
                        {read.tracking[0].get(), kTrackingBlock}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera->name);
    EXPECT_EQ(CameraBlockText(*c.camera, 0), c.text);
  }
  const LocalCam& swingman = *read.swingman;
  EXPECT_EQ(swingman.kind, CameraDef::kLocal);
  EXPECT_EQ(swingman.clear, 0);
  EXPECT_EQ(swingman.soundName, "wind.wav");
  // SoundParams=(0.750,0,3) gives looping 0 from its second number and the flags 3 from its third.
  EXPECT_EQ(swingman.looping, 0);
  EXPECT_EQ(swingman.soundFlags, 3);
  EXPECT_FLOAT_EQ(swingman.fov[0], 70.0f);
  const StaticCam& fixed = *read.statics[0];
  EXPECT_EQ(fixed.kind, CameraDef::kStatic);
  EXPECT_FALSE(fixed.HasListenerPosition());
  // A single Orientation line fills both the current and the base orientation.
  EXPECT_EQ(fixed.orientation, fixed.baseOrientation);
  const TrackingCam& tracking = *read.tracking[0];
  EXPECT_EQ(tracking.kind, CameraDef::kTracking);
  EXPECT_EQ(tracking.path.Count(), 4);
  EXPECT_TRUE(tracking.HasListenerPosition());

  // Indented, every line moves in by the indent.
  const std::string indented = CameraBlockText(fixed, 4);
  // A search backwards from position 0 can match only at the very start, so this is a test of how
  // the text begins.
  EXPECT_EQ(indented.rfind("    StaticCam=GRANDSTAND\n    {\n      Position=", 0), 0u);
}

// The file gives two angles in degrees; negating them swaps their order, so the second becomes the
// lower limit and the first the upper.
TEST(CameraFileTest, PitchLimitsInDegreesAreStoredAsNegatedRadians) {
  struct Case {
    const char* value;
    float lower, upper;
  };
  // For (-120, 200) the negated values are 2.09 and -3.49 radians, both out of range, so they
  // become a quarter turn and -3.11. For (50, 10) the lower would be -0.17, above the upper -0.87,
  // and is brought down to it.
  const Case cases[] = {
      {"(0.573, 169.0)", -169.0f * 0.017453292f, -0.573f * 0.017453292f},
      {"(-120, 200)", -3.1101768f, 0.5f * 3.14159265f},  // upper at most a quarter turn, lower at least -3.11
      {"(50, 10)", -50.0f * 0.017453292f, -50.0f * 0.017453292f},  // lower never above upper
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // X is none of the four standard names, so the camera lands among the extras.
    const auto read = ReadText(std::string("LocalCam=X\n{\nPitchLimits=") + c.value + "\n}\n");
    ASSERT_EQ(read.extras.size(), 1u);
    EXPECT_NEAR(read.extras[0]->pitchLimits[0], c.lower, 1e-5f);
    EXPECT_NEAR(read.extras[0]->pitchLimits[1], c.upper, 1e-5f);
  }
  const auto missing = ReadText("LocalCam=X\n{\n}\n");
  EXPECT_FLOAT_EQ(missing.extras[0]->pitchLimits[0], -2.95f);
  EXPECT_FLOAT_EQ(missing.extras[0]->pitchLimits[1], -0.01f);
}

TEST(CameraFileTest, NamesMatchWhateverTheirCase) {
  const auto read = ReadText(
      "LocalCam=Nosecam\n{\n  Radius=(1)\n}\nlocalcam=tvcockpit\n{\n}\nLocalCam=Bumper,extra\n{\n}\n");
  ASSERT_NE(read.nose, nullptr);
  EXPECT_EQ(read.nose->name, "NOSECAM");
  EXPECT_FLOAT_EQ(read.nose->radius, 1.0f);
  ASSERT_NE(read.tvCockpit, nullptr);
  // TVCOCKPIT must be matched as a whole: its ending must not make it the cockpit camera.
  EXPECT_EQ(read.cockpit, nullptr);
  ASSERT_EQ(read.extras.size(), 1u);
  // The name ends at the comma and is stored in capitals.
  EXPECT_EQ(read.extras[0]->name, "BUMPER");
}

// An absent key is not left at the value of a freshly made camera: Fov becomes 0 by 0, where the
// zoom test shows a default of 60.
TEST(CameraFileTest, MissingKeysTakeTheFileDefaults) {
  const auto read = ReadText("StaticCam=BARE\n{\n}\n");
  ASSERT_EQ(read.statics.size(), 1u);
  const StaticCam& camera = *read.statics[0];
  EXPECT_FLOAT_EQ(camera.fov[0], 0.0f);
  EXPECT_FLOAT_EQ(camera.fov[1], 0.0f);
  EXPECT_FLOAT_EQ(camera.baseFov[0], 0.0f);
  EXPECT_FLOAT_EQ(camera.clipPlanes[1], 0.0f);
  EXPECT_FLOAT_EQ(camera.size[0], 0.0f);
  EXPECT_FLOAT_EQ(camera.lodMultiplier, 1.0f);
  EXPECT_EQ(camera.clear, 1);
  EXPECT_EQ(camera.groups, 1);
  EXPECT_EQ(camera.looping, 1);
  EXPECT_EQ(camera.soundFlags, 15);
  EXPECT_TRUE(camera.activationAreas.empty());
  // The 0 by 0 written back as it was read.
  EXPECT_NE(CameraBlockText(camera, 0).find("  Fov=(0.000000, 0.000000)\n"), std::string::npos);
}

// A location line only sets the place for what follows, and a radius line makes the area. The
// third radius has no location of its own and takes (4, 5, 6) again. The square is worked out on
// reading: 10 gives 100.
TEST(CameraFileTest, EveryActivationRadiusAddsAnArea) {
  const auto read = ReadText(
      "StaticCam=A\n{\nActivationLocation=(1,2,3)\nActivationRadius=(10)\n"
      "ActivationLocation=(4,5,6)\nActivationRadius=(20)\nActivationRadius=(30)\n}\n");
  ASSERT_EQ(read.statics.size(), 1u);
  const auto& areas = read.statics[0]->activationAreas;
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].location, (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(areas[0].radiusSquared, 100.0f);
  EXPECT_EQ(areas[1].location, (Vector3{4, 5, 6}));
  EXPECT_EQ(areas[2].location, (Vector3{4, 5, 6}));
  EXPECT_FLOAT_EQ(areas[2].radius, 30.0f);
}

TEST(CameraFileTest, OnlyTheTextFalseClears) {
  struct Case {
    const char* line;
    int clear;
  };
  // Anything but the word FALSE leaves clearing on, even a 0. The empty line stands for a missing
  // key.
  const Case cases[] = {{"Clear=FALSE", 0}, {"clear=false", 0}, {"Clear=0", 1}, {"Clear=TRUE", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto read = ReadText(std::string("LocalCam=X\n{\n") + c.line + "\n}\n");
    ASSERT_EQ(read.extras.size(), 1u);
    EXPECT_EQ(read.extras[0]->clear, c.clear);
  }
}

// Puts MovementRate after the nested path, the reverse of the written order, so that the inner
// closing brace is tested to end the path and not the camera.
std::string PathBlock(int points) {
  std::string text = "TrackingCam=P\n{\nMovementPath\n{\n";
  for (int i = 0; i < points; ++i) text += "ControlPoint=(" + std::to_string(i * 10) + ",0,0)\n";
  return text + "}\nMovementRate=(2)\n}\n";
}

TEST(CameraFileTest, PathsNeedFourPointsAndKeepAtMostTwenty) {
  struct Case {
    int written;
    int kept;
  };
  // Three points give no path at all, since a path needs four, yet the camera is still kept. Of 26
  // points the path keeps 20.
  for (const Case& c : {Case{3, 0}, Case{4, 4}, Case{20, 20}, Case{26, 20}}) {
    SCOPED_TRACE(c.written);
    const auto read = ReadText(PathBlock(c.written));
    ASSERT_EQ(read.tracking.size(), 1u);
    EXPECT_EQ(read.tracking[0]->path.Count(), c.kept);
    // The lines after the nested block still belong to the camera.
    EXPECT_FLOAT_EQ(read.tracking[0]->movementRate, 2.0f);
  }
}

TEST(CameraFileTest, OutsideInputIsBounded) {
  std::string many;
  // More blocks than each list takes: 130 for a limit of 128, and 40 for 32. The surplus must be
  // read past without harm, because the tracking and onboard blocks come after the surplus static
  // ones.
  for (int i = 0; i < 130; ++i) many += "StaticCam=S" + std::to_string(i) + "\n{\n}\n";
  for (int i = 0; i < 130; ++i) many += "TrackingCam=T" + std::to_string(i) + "\n{\n}\n";
  for (int i = 0; i < 40; ++i) many += "LocalCam=L" + std::to_string(i) + "\n{\n}\n";
  const auto read = ReadText(many);
  EXPECT_EQ(read.statics.size(), 128u);
  EXPECT_EQ(read.tracking.size(), 128u);
  EXPECT_EQ(read.extras.size(), 32u);
  // The blocks that come first are kept and the later ones dropped: L0 to L31 are the 32 extras.
  EXPECT_EQ(read.extras.back()->name, "L31");

  // Non-finite or partial values leave the value as it was; a line longer
  // than a line holds is cut, and its rest never reads as a line.
  const std::string overlong = "SoundName=\"" + std::string(2000, 'a') + "Fov=(5,5)\"";
  const auto odd = ReadText("StaticCam=ODD\n{\nFov=(nan,45)\nClipPlanes=(1,inf)\nPosition=(1,2)\n" + overlong +
                            "\nLODMultiplier=(1e39)\n}\n");
  ASSERT_EQ(odd.statics.size(), 1u);
  const StaticCam& camera = *odd.statics[0];
  EXPECT_FLOAT_EQ(camera.fov[0], 0.0f);
  // The first number in (1, inf) was fine, but a pair is taken as a whole or not at all. 1e39 is
  // beyond the largest float, about 3.4e38, and counts as not finite. The Fov in the overlong line
  // would show up as 5 in fov[0].
  EXPECT_FLOAT_EQ(camera.clipPlanes[0], 0.0f);
  EXPECT_TRUE(camera.position.IsZero());
  EXPECT_FLOAT_EQ(camera.lodMultiplier, 1.0f);
  EXPECT_LT(camera.soundName.size(), static_cast<std::size_t>(ConfigLine::kSize));
}

TEST(CameraFileTest, AFileThatCannotBeOpenedGivesNothing) {
  TempFolder folder;
  EXPECT_FALSE(ReadCameraFile(folder / "missing.cam").has_value());
  WriteWholeFile(folder / "empty.cam", "");
  // An empty file still counts as read: it gives contents without cameras, while a missing file
  // gives no contents.
  ASSERT_TRUE(ReadCameraFile(folder / "empty.cam").has_value());
}

class CameraGroupFileTest : public ::testing::Test {
 protected:
  CameraGroupFileTest() {
    // An unusual distance, so that a far clip plane of 1234 can only have come from the main view.
    mainView.farDistance = 1234.0f;
    mainView.nearDistance = 0.1f;
  }
  TempFolder folder;
  View mainView;
};

TEST_F(CameraGroupFileTest, ACarFileWithOnlyACockpitResetsTheOthers) {
  WriteWholeFile(folder / "car.cam",
                 "LocalCam=Extra1\n{\nFov=(10,10)\n}\nLocalCam=Swingman\n{\nRadius=(4)\n}\n");
  WriteWholeFile(folder / "cockpit.cam", "// just the cockpit\nLocalCam=COCKPIT\n{\n  Fov=(80,60)\n}\n");
  OnboardCameraGroup group;
  group.mainView = &mainView;
  ASSERT_EQ(group.Load((folder / "car.cam").c_str()), 0);
  ASSERT_EQ(group.extras.size(), 1u);
  // The second load replaces everything from the first: the swingman's radius of 4 goes back to 0
  // and the extra camera is dropped, though this file mentions neither.
  ASSERT_EQ(group.Load((folder / "cockpit.cam").c_str()), 0);
  EXPECT_FLOAT_EQ(group.cockpit->fov[0], 80.0f);
  // The file gives no clip planes, so the far one is filled in from the main view.
  EXPECT_FLOAT_EQ(group.cockpit->clipPlanes[1], 1234.0f);
  for (const LocalCam* camera : {group.nose.get(), group.tvCockpit.get(), group.swingman.get()}) {
    EXPECT_FLOAT_EQ(camera->fov[0], 60.0f);
    EXPECT_FLOAT_EQ(camera->radius, 0.0f);
    EXPECT_FLOAT_EQ(camera->clipPlanes[1], 1234.0f);
  }
  EXPECT_TRUE(group.extras.empty());
  EXPECT_EQ(group.extraIndex, 0);
  // This camera is in neither file, yet it can be found, whatever the case of the name, and it
  // takes its far plane from the main view.
  ASSERT_NE(group.FindCamera("left_of_pits"), nullptr);
  EXPECT_FLOAT_EQ(group.FindCamera("LEFT_OF_PITS")->clipPlanes[1], 1234.0f);
  // A missing file, or no main view, leaves the group as it was.
  EXPECT_EQ(group.Load((folder / "missing.cam").c_str()), 1);
  EXPECT_FLOAT_EQ(group.cockpit->fov[0], 80.0f);
  // The file is readable, so the result of 1 comes from the missing view alone. This stands last
  // because the group has no view afterwards.
  group.mainView = nullptr;
  EXPECT_EQ(group.Load((folder / "car.cam").c_str()), 1);
}

TEST_F(CameraGroupFileTest, OnboardCamerasAreSavedSafelyAndReadBackEqual) {
  WriteWholeFile(folder / "car.cam", std::string(kLocalBlock) + "LocalCam=NOSECAM\n{\nFov=(90,70)\n}\n" +
                                         "LocalCam=ROOF\n{\nPositionOffset=(0,1.5,0)\nPitchLimits=(0.5,60)\n}\n");
  OnboardCameraGroup group;
  group.mainView = &mainView;
  ASSERT_EQ(group.Load((folder / "car.cam").c_str()), 0);
  const std::string saved = folder / "cams.cfg";
  WriteWholeFile(saved, "old text\n");
  ASSERT_EQ(group.Write(saved.c_str(), true), 0);
  const std::string text = ReadWholeFile(saved);
  // The nose camera comes first although the loaded file began with the swingman: the group writes
  // in its own order. Starting at position 0 also shows that the old text is gone.
  EXPECT_EQ(text.rfind("LocalCam=NOSECAM\n{\n  Fov=(90.000000, 70.000000)\n", 0), 0u);
  // No temporary file may be left beside the saved one.
  EXPECT_FALSE(std::filesystem::exists(saved + ".tmp"));

  OnboardCameraGroup again;
  again.mainView = &mainView;
  ASSERT_EQ(again.Load(saved.c_str()), 0);
  ASSERT_EQ(again.extras.size(), 1u);
  // Comparing the written blocks covers every value the file can hold. Pitch limits are the ones
  // to watch, as they go from degrees to radians and back.
  EXPECT_EQ(CameraBlockText(*again.swingman, 0), CameraBlockText(*group.swingman, 0));
  EXPECT_EQ(CameraBlockText(*again.extras[0], 0), CameraBlockText(*group.extras[0], 0));

  // Without overwrite the old text stays ahead of the new blocks.
  ASSERT_EQ(group.Write(saved.c_str(), false), 0);
  // The group has not changed, so appending writes the same text a second time.
  EXPECT_EQ(ReadWholeFile(saved), text + text);
}

TEST_F(CameraGroupFileTest, TrackCamerasLoadWithTheFirstTrackingCameraCurrent) {
  WriteWholeFile(folder / "track.cam", std::string(kStaticBlock) + kTrackingBlock +
                                           "TrackingCam=GRANDSTAND\n{\nGroups=2\n}\n");
  TracksideCameraGroup group;
  EXPECT_EQ(group.Load((folder / "missing.cam").c_str()), 1);
  EXPECT_EQ(group.current, nullptr);
  ASSERT_EQ(group.Load((folder / "track.cam").c_str()), 0);
  ASSERT_EQ(group.tracking.size(), 2u);
  // The static camera stands first in the file, but the current camera is taken from the tracking
  // list.
  EXPECT_EQ(group.current, group.tracking[0].get());
  // A name in both lists finds the static camera.
  EXPECT_EQ(group.FindCamera("grandstand"), group.statics[0].get());
  EXPECT_EQ(group.FindCamera("PITSTRAIGHT"), group.tracking[0].get());
  EXPECT_EQ(group.FindCamera(nullptr), nullptr);
  EXPECT_TRUE(group.Contains(group.statics[0].get()));
  // The groups are bit masks: 3, 1 and 2 in this file, so bit 2 is present and bit 8 is not.
  EXPECT_TRUE(group.HasGroupBit(2));
  EXPECT_FALSE(group.HasGroupBit(8));

  const std::string saved = folder / "saved.cam";
  ASSERT_EQ(group.Write(saved.c_str(), true), 0);
  TracksideCameraGroup again;
  ASSERT_EQ(again.Load(saved.c_str()), 0);
  // Compared with the original literals and not with the first group, so loading, saving and
  // loading again must lose nothing on the way.
  EXPECT_EQ(CameraBlockText(*again.tracking[0], 0), kTrackingBlock);
  EXPECT_EQ(CameraBlockText(*again.statics[0], 0), kStaticBlock);
}

}  // namespace
