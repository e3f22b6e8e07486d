// The damage file: "[PHYSICAL]" blocks over the defaults, numbered parts and
// wheels, bounded instance names, and the three kinds of file it comes as.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "companionfilesfixture.h"
#include "foundation/files/filestream.h"
#include "foundation/files/memoryfilestore.h"
#include "vehicle/damage/damagedefinition.h"

namespace {

// Each test goes through a real file and Load, so it checks the parsing of the text together with
// the defaults that stay where a key is missing.
class DamageTest : public CompanionFilesFixture {
 protected:
  // A failed Load is reported with EXPECT, since gtest's ASSERT macros need a function returning
  // void; the caller then still gets a definition and goes on to its own checks.
  DamageDefinition Read(const std::string& text) {
    DamageDefinition damage;
    EXPECT_EQ(damage.Load(Write("Car/GTM_Damage.ini", text)), 0);
    return damage;
  }
  // The string ends at the first zero character, so what follows it in the array takes no part in
  // the comparison.
  static std::string Text(const DamageDefinition::InstanceName& name) { return name.data(); }
};

TEST_F(DamageTest, KeysAreReadOnlyInsidePhysicalBlocks) {
  const DamageDefinition damage = Read(
      "RadiusAdd=5\n"
      "[PHYSICAL]\n"
      "RadiusAdd=0.01 AeroDiv=2\n"
      "FrontWingPos=(0,0.3,-2) FrontWingMassInertia=(4,0.5,0.6,0.7)\n"
      "RearWingCollParams=(3000,70,0.5)\n"
      "TireCutDull=(7000,0.2)\n"
      "Wheel2MassInertia=(20,2,3,4) Wheel3CollParams=(1,2,3)\n"
      "Part0Detach=100 Part11Pos=(1,2,3) Part11CollParams=(9,8,7)\n"
      "Part12Detach=5 Part3Detach=(1,2)\n"
      "\n"
      "WallSkidThresh=7\n"
      "[PHYSICAL]\n"
      "WallSkidThresh=15\n");
  EXPECT_FLOAT_EQ(damage.RadiusAdd, 0.01f);
  EXPECT_FLOAT_EQ(damage.AeroDiv, 2.0f);
  EXPECT_FLOAT_EQ(damage.FrontWingPos[2], -2.0f);
  // The first number of a MassInertia group is the mass and the other three are the inertia, so
  // (4,0.5,0.6,0.7) gives mass 4 and inertia[2] 0.7.
  EXPECT_FLOAT_EQ(damage.FrontWing.mass, 4.0f);
  EXPECT_FLOAT_EQ(damage.FrontWing.inertia[2], 0.7f);
  // Only the mass and inertia of the front wing are in the text, so its spring must still be the
  // default. CollParams fill spring, damper and friction in that order, which is why the rear
  // wing's 70 is its damper.
  EXPECT_FLOAT_EQ(damage.FrontWing.spring, 2500.0f);
  EXPECT_FLOAT_EQ(damage.RearWing.damper, 70.0f);
  EXPECT_FLOAT_EQ(damage.TireCutDull[0], 7000.0f);
  EXPECT_FLOAT_EQ(damage.TireCutSharp[0], 1000.0f);
  EXPECT_FLOAT_EQ(damage.Wheels[2].inertia[0], 2.0f);
  EXPECT_FLOAT_EQ(damage.Wheels[3].friction, 3.0f);
  EXPECT_FLOAT_EQ(damage.Wheels[0].mass, 10.0f);
  EXPECT_FLOAT_EQ(damage.PartDetach[0], 100.0f);
  EXPECT_FLOAT_EQ(damage.PartPos[11][1], 2.0f);
  EXPECT_FLOAT_EQ(damage.Parts[11].friction, 7.0f);
  // A key with a single value that is given a group takes the first number, here 1 from (1,2).
  EXPECT_FLOAT_EQ(damage.PartDetach[3], 1.0f);
  EXPECT_FLOAT_EQ(damage.PartDetach[1], 0.0f);
  EXPECT_FLOAT_EQ(damage.WallSkidThresh, 15.0f);
}

TEST_F(DamageTest, AFileWithoutAPhysicalBlockKeepsEveryDefault) {
  const DamageDefinition damage = Read("[DAMAGE]\nRadiusAdd=5\nWallSkidThresh=3\nPart0Detach=1\n");
  EXPECT_FLOAT_EQ(damage.RadiusAdd, 0.0f);
  EXPECT_FLOAT_EQ(damage.PartDetach[0], 0.0f);
  // The default is the largest float, a threshold no finite value can exceed.
  EXPECT_FLOAT_EQ(damage.WallSkidThresh, std::numeric_limits<float>::max());
  DamageDefinition missing;
  EXPECT_EQ(missing.Load(root / "Vehicles/none.ini"), -1);
}

TEST_F(DamageTest, InstanceNamesAreCutAndBounded) {
  // At 40 characters the name is longer than the 31 that are kept, so both uses of it below must
  // be cut.
  const std::string longName(40, 'a');
  const DamageDefinition damage = Read("[PHYSICAL]\nFLSuspIns=\"" + longName + "\"\nRRSuspIns=rr_susp\n" +
                                       "DeactivateInstance=hood,bonnet\nActivateInstance=" + longName + "\n" +
                                       "RadiatorCoverInstance=cover trailing\n");
  // The quoted name keeps its small letters, while the unquoted ones below come back in capitals.
  // A comma or a space ends an unquoted name, so "hood,bonnet" gives HOOD and "cover trailing"
  // gives COVER.
  EXPECT_EQ(Text(damage.FLSuspIns), std::string(31, 'a'));
  EXPECT_EQ(Text(damage.RRSuspIns), "RR_SUSP");
  EXPECT_EQ(Text(damage.DeactivateInstance), "HOOD");
  EXPECT_EQ(Text(damage.ActivateInstance), std::string(31, 'A'));
  EXPECT_EQ(Text(damage.RadiatorCoverInstance), "COVER");
}

TEST_F(DamageTest, CompressedAndInMemoryFilesReadAlike) {
  const std::string text = "[PHYSICAL]\nEngine=0.25\n";
  const std::string gzipPath = root / "damage.gz";
  FileStream gzip;
  ASSERT_TRUE(gzip.OpenWrite(gzipPath, FileStream::kBackEndGzipLevel9, 1, false, false));
  ASSERT_TRUE(gzip.WriteText(text.c_str()));
  ASSERT_TRUE(gzip.Close());
  FileStream memory;
  ASSERT_TRUE(memory.OpenWrite("?|DAMAGE_TEST", FileStream::kBackEndMemory, 1, false, false));
  ASSERT_TRUE(memory.WriteText(text.c_str()));
  ASSERT_TRUE(memory.Close());
  // Both elements must be std::string for the list to have one type, hence the explicit conversion
  // of the second. The trace names the path, as the checks are the same for both.
  for (const std::string& path : {gzipPath, std::string("?|DAMAGE_TEST")}) {
    SCOPED_TRACE(path);
    DamageDefinition damage;
    EXPECT_EQ(damage.Load(path), 0);
    EXPECT_FLOAT_EQ(damage.Engine, 0.25f);
  }
  // The memory file is removed by the name it was written under, so that it is not left for later
  // tests.
  memoryFileStore.Delete("?|DAMAGE_TEST");
}

}  // namespace
