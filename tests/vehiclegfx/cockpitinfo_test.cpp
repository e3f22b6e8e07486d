/*
 * Checks how a car's cockpit settings file becomes the values of a CockpitInfo. Read takes the
 * lines in order over built-in defaults, and an eye point also places the camera target and mirror
 * unless an earlier line gave them. ReadWithUpgrades adds the lines of the chosen upgrade levels
 * by way of a temporary file in the user's folder, which is gone again afterwards. The later tests
 * put a missing settings file, a link and a folder in the way of that path.
 */
#include "vehiclegfx/cockpitinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"
#include "scopeduserfolder.h"
#include "tempfolder.h"

namespace {

const std::string kData = std::string(VELORA_TEST_DATA) + "/";

// The tolerance is needed because some expected positions are sums of floats, such as 2 - 0.09. A
// failure is reported at these lines, so a caller that loops over cases adds a trace of its own.
void ExpectVector(const Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(CockpitInfoTest, AFileThatCannotBeReadLeavesTheDefaults) {
  CockpitInfo info;
  EXPECT_FALSE(info.Read((kData + "no_such_cockpit.ini").c_str()));
  ExpectVector(info.Eyepoint(), 0, 0, 0);
  ExpectVector(info.CameraTarget(), 0, 0, 0);
  // The mirror's default is an offset from the eye. With the eye at the origin, the offset itself
  // shows.
  ExpectVector(info.MirrorPos(), 0, -0.09f, -0.95f);
  ExpectVector(info.SteeringWheelAxis(), 0, 0, 1);
  ExpectVector(info.HeadMaxPos(), 0.06f, 0.02f, 0.02f);
  ExpectVector(info.HeadMaxOri(), 0.1f, 0.1f, 0.3f);
  EXPECT_TRUE(info.FrontWheelsInCockpit());
  EXPECT_FALSE(info.BodySparks());
  EXPECT_FLOAT_EQ(info.CockpitVibrationMag(), 6.0e-7f);
  const GaugeInfo& tach = info.Gauge(CockpitInfo::kTachometer);
  EXPECT_EQ(tach.background, "TAC_01.TGA");
  EXPECT_EQ(tach.needleMap, "NEEDLE_01.TGA");
  EXPECT_EQ(tach.needlePeakMap, "");
  EXPECT_EQ(tach.rangeMax, 10000.0f);
  EXPECT_EQ(tach.angleMin, 302.0f);
  EXPECT_EQ(tach.angleMax, 85.0f);
  EXPECT_EQ(tach.needleWidth, 1.0f);
  const GaugeInfo& oil = info.Gauge(CockpitInfo::kOilPressure);
  EXPECT_EQ(oil.rangeMin, -3.0f);
  EXPECT_EQ(oil.needleHeight, 0.5f);
  EXPECT_EQ(oil.background, "OILPRESS_COCKPIT.TGA");
  EXPECT_EQ(info.Display(CockpitInfo::kLcd).font, "FTIM24HUD");
  EXPECT_EQ(info.Display(CockpitInfo::kLcd).background, "LCD00.BMP");
  EXPECT_EQ(info.Display(CockpitInfo::kAids).font, "FONTAIDS");
  EXPECT_EQ(info.Display(CockpitInfo::kGears).alphaColor, 0xFFFFFFFFu);
}

// The eye point, camera target and mirror as the lines give them, in order.
TEST(CockpitInfoTest, TheEyePointSetsWhatNoEarlierLineGave) {
  struct Case {
    const char* name;
    const char* text;
    Vector3 cameraTarget, mirrorPos;
  };
  // Every case ends with the eye at (1, 2, 3), so a mirror that follows it stands at (1, 2 - 0.09,
  // 3 - 0.95) = (1, 1.91, 2.05). The last case shows that positions derived from an eye point do
  // not count as given: the second eye point moves them again.
  const Case cases[] = {
      {"only the eye point", "Eyepoint=(1, 2, 3)\n", {1, 2, 3}, {1, 1.91f, 2.05f}},
      {"camera target before the eye point", "CameraTarget=(4,5,6)\nEyepoint=(1,2,3)\n", {4, 5, 6}, {1, 1.91f, 2.05f}},
      {"camera target after the eye point", "Eyepoint=(1,2,3)\nCameraTarget=(4,5,6)\n", {4, 5, 6}, {1, 1.91f, 2.05f}},
      {"mirror before the eye point", "MirrorPos=(7,8,9)\nEyepoint=(1,2,3)\n", {1, 2, 3}, {7, 8, 9}},
      {"a second eye point moves both", "Eyepoint=(9,9,9)\nEyepoint=(1,2,3)\n", {1, 2, 3}, {1, 1.91f, 2.05f}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(folder / "cockpit.ini", c.text);
    // A fresh object for each case, since a CockpitInfo remembers which positions its lines have
    // given.
    CockpitInfo info;
    ASSERT_TRUE(info.Read((folder / "cockpit.ini").c_str()));
    ExpectVector(info.Eyepoint(), 1, 2, 3);
    ExpectVector(info.CameraTarget(), c.cameraTarget.x, c.cameraTarget.y, c.cameraTarget.z);
    ExpectVector(info.MirrorPos(), c.mirrorPos.x, c.mirrorPos.y, c.mirrorPos.z);
  }
}

TEST(CockpitInfoTest, EveryKeyOfTheFileIsRead) {
  CockpitInfo info;
  ASSERT_TRUE(info.Read((kData + "cockpit.ini").c_str()));
  ExpectVector(info.CameraTarget(), 0.1f, 0.9f, 1.2f);
  ExpectVector(info.Eyepoint(), 0.2f, 0.8f, 0.4f);
  // Derived, as the file has no mirror line: 0.8 - 0.09 = 0.71 and 0.4 - 0.95 = -0.55.
  ExpectVector(info.MirrorPos(), 0.2f, 0.71f, -0.55f);
  ExpectVector(info.TVOffset(), 0, 0.3f, -0.2f);
  ExpectVector(info.MirrorNorm(), 0, 0, -1);
  ExpectVector(info.SteeringWheelAxis(), 0, 0.5f, 1);
  ExpectVector(info.FlowCenter(), 0, 0.2f, -1.5f);
  EXPECT_FALSE(info.FrontWheelsInCockpit());
  EXPECT_TRUE(info.BodySparks());
  EXPECT_TRUE(info.RelativeTachometer());
  EXPECT_FLOAT_EQ(info.WheelOffset(0), 0.01f);
  EXPECT_FLOAT_EQ(info.WheelOffset(3), -0.02f);
  EXPECT_FLOAT_EQ(info.CockpitVibrationMag(), 0.005f);
  // The first of each pair is wiper n's first value, the second its second.
  EXPECT_EQ(info.WiperRate(0, 0), 1.0f);
  EXPECT_EQ(info.WiperRate(0, 1), 2.0f);
  // The first index picks the wiper and the second the value of its pair, so the third wiper holds
  // the fifth and sixth rates.
  EXPECT_EQ(info.WiperRate(2, 0), 5.0f);
  EXPECT_EQ(info.WiperRate(2, 1), 6.0f);
  EXPECT_EQ(info.WiperAngle(1, 0), 30.0f);
  EXPECT_EQ(info.WiperAngle(1, 1), 40.0f);
  ExpectVector(info.HeadMaxPos(), 0.08f, 0.03f, 0.04f);
  ExpectVector(info.HeadMaxOri(), 0.2f, 0.15f, 0.4f);

  const GaugeInfo& tach = info.Gauge(CockpitInfo::kTachometer);
  EXPECT_EQ(tach.rangeMax, 8000.0f);
  EXPECT_EQ(tach.angleMin, 302.0f);
  EXPECT_EQ(tach.angleMax, 85.0f);
  EXPECT_FLOAT_EQ(tach.needleWidth, 0.25f);
  EXPECT_FLOAT_EQ(tach.needleHeight, 0.9f);
  EXPECT_FLOAT_EQ(tach.centerY, 0.55f);
  EXPECT_EQ(tach.background, "tach_dial.tga");
  EXPECT_EQ(tach.needleMap, "needle_red.tga");
  EXPECT_EQ(tach.needlePeakMap, "needle_peak.tga");
  EXPECT_TRUE(tach.clockwise);
  EXPECT_FALSE(info.Gauge(CockpitInfo::kSpeedometer).clockwise);
  // Names are held to 31 characters; one that climbs out of the car's
  // folder is refused and the default stays.
  EXPECT_EQ(info.Gauge(CockpitInfo::kSpeedometer).background, "a_name_much_longer_than_thirty_");
  EXPECT_EQ(info.Gauge(CockpitInfo::kOilTemp).needleMap, "NEEDLE_01.TGA");
  EXPECT_EQ(info.Gauge(CockpitInfo::kFuelLevel).angleMin, 330.0f);

  EXPECT_EQ(info.Display(CockpitInfo::kLcd).font, "FTIM18");
  EXPECT_EQ(info.Display(CockpitInfo::kLcd).alphaColor, 0x80FF1001u);
  EXPECT_EQ(info.Display(CockpitInfo::kGears).scaleX, 0.5f);
  EXPECT_EQ(info.Display(CockpitInfo::kGears).scaleY, 0.75f);
  EXPECT_EQ(info.RPMLED(), "RPM_LED");
}

TEST(CockpitInfoTest, ResetForgetsWhatAFileGave) {
  CockpitInfo info;
  ASSERT_TRUE(info.Read((kData + "cockpit.ini").c_str()));
  // Reset has to drop more than the values. The file gave a camera target, and if the note of that
  // survived, the eye point read below would leave the target at the origin instead of moving it
  // to (1, 2, 3).
  info.Reset();
  ExpectVector(info.Eyepoint(), 0, 0, 0);
  EXPECT_EQ(info.RPMLED(), "");
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).background, "TAC_01.TGA");
  // A later eye point sets the camera target again.
  TempFolder folder;
  WriteWholeFile(folder / "eye.ini", "Eyepoint=(1,2,3)\n");
  ASSERT_TRUE(info.Read((folder / "eye.ini").c_str()));
  ExpectVector(info.CameraTarget(), 1, 2, 3);
}

TEST(CockpitInfoTest, LongLinesAreReadInPiecesAndNothingOverruns) {
  TempFolder folder;
  const std::string longName(2000, 'x');
  // Two oversized lines, one with a valid key and one of nothing but brackets, followed by an
  // ordinary setting that must still be found.
  WriteWholeFile(folder / "cockpit.ini", "TachometerBackground=\"" + longName + "\"\n" + std::string(3000, '(') +
                                             "\nCockpitVibrationMag=20\n");
  CockpitInfo info;
  ASSERT_TRUE(info.Read((folder / "cockpit.ini").c_str()));
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).background, std::string(31, 'x'));
  // The 20 in the file reads back as 0.002: the getter returns a scaled value, not the number as
  // written. Getting it at all shows that the reader found its place again after the long lines.
  EXPECT_FLOAT_EQ(info.CockpitVibrationMag(), 0.002f);
}

class CockpitUpgradesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The list loads its file through this function, so it has to be set before the Read below.
    UpgradeList::SetReader(ReadUpgradeFile);
    upgrades.Read((kData + "cockpit_upgrades.ini").c_str());
    ASSERT_EQ(upgrades.types.size(), 2u);
  }

  // The name under which ReadWithUpgrades assembles its text. The tests use it to look for
  // leftovers and to put obstacles there beforehand.
  std::string Temporary() const { return user.folder() + CockpitInfo::kTemporaryFileName; }

  ScopedUserFolder user;
  UpgradeList upgrades;
  UpgradeSelection selection;
};

TEST_F(CockpitUpgradesTest, TheChosenLevelsLinesOverrideTheFile) {
  // Only the seat is chosen. The lamps type stays unselected and so counts at level 0, which has a
  // line of its own.
  selection.SetLevel("seat", 1);
  CockpitInfo info;
  info.ReadWithUpgrades((kData + "cockpit.ini").c_str(), &upgrades, &selection);
  ExpectVector(info.Eyepoint(), 0.2f, 0.7f, 0.3f);
  // The file's own camera target stays; its mirror follows the new eye.
  ExpectVector(info.CameraTarget(), 0.1f, 0.9f, 1.2f);
  // The mirror is worked out from the upgrade's eye point (0.2, 0.7, 0.3): 0.7 - 0.09 = 0.61 and
  // 0.3 - 0.95 = -0.65. The camera target does not move because the file's own line gave it
  // earlier.
  ExpectVector(info.MirrorPos(), 0.2f, 0.61f, -0.65f);
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).rangeMax, 9000.0f);
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).angleMax, 90.0f);
  // The file's other values are kept.
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).background, "tach_dial.tga");
  // A type not selected counts at its base level, whose line applies too.
  EXPECT_EQ(info.RPMLED(), "UPGRADED");
  EXPECT_FALSE(std::filesystem::exists(Temporary()));
}

TEST_F(CockpitUpgradesTest, WithoutUpgradeLinesTheFileIsReadAsItIs) {
  selection.SetLevel("seat", 0);
  // Level 1 has to be chosen here, because the base level of the lamps carries the line that
  // changes RPMLED. Leaving the type unselected would bring that line in.
  selection.SetLevel("lamps", 1);
  CockpitInfo info;
  info.ReadWithUpgrades((kData + "cockpit.ini").c_str(), &upgrades, &selection);
  ExpectVector(info.Eyepoint(), 0.2f, 0.8f, 0.4f);
  EXPECT_EQ(info.RPMLED(), "RPM_LED");
  // Null for both the list and the selection is accepted and means the plain file.
  info.ReadWithUpgrades((kData + "cockpit.ini").c_str(), nullptr, nullptr);
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).rangeMax, 8000.0f);
}

TEST_F(CockpitUpgradesTest, AMissingFileStillTakesTheUpgradeLines) {
  selection.SetLevel("seat", 1);
  CockpitInfo info;
  // With no file to start from, the upgrade lines are applied to the defaults, so the eye point is
  // the seat's and the dial picture is the built-in one.
  info.ReadWithUpgrades((kData + "no_such_cockpit.ini").c_str(), &upgrades, &selection);
  ExpectVector(info.Eyepoint(), 0.2f, 0.7f, 0.3f);
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).background, "TAC_01.TGA");
}

// A link planted at the assembled file's name is replaced, never written
// through, and the file it pointed at keeps its text.
TEST_F(CockpitUpgradesTest, ALinkAtTheTemporaryNameIsNotFollowed) {
  TempFolder elsewhere;
  WriteWholeFile(elsewhere / "precious.txt", "keep me");
  std::filesystem::create_symlink(elsewhere / "precious.txt", Temporary());
  selection.SetLevel("seat", 1);
  CockpitInfo info;
  info.ReadWithUpgrades((kData + "cockpit.ini").c_str(), &upgrades, &selection);
  ExpectVector(info.Eyepoint(), 0.2f, 0.7f, 0.3f);
  EXPECT_EQ(ReadWholeFile(elsewhere / "precious.txt"), "keep me");
  // symlink_status looks at the name itself. A plain exists would follow a link and answer for the
  // file it points at.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Temporary())));
}

TEST_F(CockpitUpgradesTest, AnUnwritableUserFolderLeavesOutOnlyTheUpgradeLines) {
  // A folder of that name keeps the temporary file from being opened for writing. The settings
  // file must then be read directly, which gives its own eye point and the range of 8000 instead
  // of the seat's 9000.
  std::filesystem::create_directory(Temporary());  // a folder where the file would go
  selection.SetLevel("seat", 1);
  CockpitInfo info;
  info.ReadWithUpgrades((kData + "cockpit.ini").c_str(), &upgrades, &selection);
  ExpectVector(info.Eyepoint(), 0.2f, 0.8f, 0.4f);
  EXPECT_EQ(info.Gauge(CockpitInfo::kTachometer).rangeMax, 8000.0f);
}

}  // namespace
