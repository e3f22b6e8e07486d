/*
 * Tests how a car's aerodynamic sections are read from definition text and what forces they then
 * give. Each test writes text holding the keys it needs, loads it into the fixture's definition
 * and set-up, and checks the stored values, the evaluated lift and drag, or the traced warnings.
 * The definition takes the coefficients, while adjustable settings such as wing angle or radiator
 * opening land in the set-up. The expected forces are written out as sums of the terms, so each
 * term can be followed back to its key.
 */
#include <gtest/gtest.h>

#include <string>

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehiclefixture.h"

namespace {

class AeroTest : public VehicleFixture {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
  // whatever was loaded.
  void Load(const std::string& text) {
    const std::string path = Write("Car/Aero.hdv", text);
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
  }
  VehicleDefinition definition;
  VehicleSetup setup;
};

TEST_F(AeroTest, WingNeedsItsDragKey) {
  Load("[FRONTWING]\nFWLiftParams=(-1,-0.1,0)\n\n[REARWING]\nRWLiftParams=(-2,-0.2,0)\n");
  // Starting at one makes the expected zeros prove that the outputs were written and not left
  // alone.
  float lift = 1.0f;
  VehicleDefinition::FloatTriple force{1.0f, 1.0f, 1.0f};
  definition.FrontWingAero(3.0, 0.1, lift, force);
  EXPECT_EQ(lift, 0.0f);
  EXPECT_EQ(force, (VehicleDefinition::FloatTriple{}));
  definition.RearWingAero(3.0, lift, force);
  EXPECT_EQ(lift, 0.0f);

  Load("[FRONTWING]\nFWDragParams=(0.1,0.01,0.001) FWLiftParams=(-1,-0.1,0.01)\nFWLiftHeight=2 FWCenter=(0,0.5,-2)\n"
       "FWRight=(-0.3,0,0) FWDown=(0,0.4,0)\nFWRange=(0,1,10) FWSetting=4\n\n"
       "[REARWING]\nRWDragParams=(0.2,0.02,0) RWLiftParams=(-2,-0.2,0)\nRWRange=(1,0.5,8) RWSetting=3\n");
  definition.FrontWingAero(4.0, 0.1, lift, force);
  // The height term is (0.1 + 0.5 from the centre's y) * 2 = 1.2, and the setting polynomial is -1
  // - 0.1 * 4 + 0.01 * 16 = -1.24, so lift is -0.04. The side and down coefficients come back as
  // positive sizes.
  EXPECT_FLOAT_EQ(lift, static_cast<float>((0.1 + 0.5) * 2.0 + (-1.0 - 0.4 + 0.16)));
  EXPECT_FLOAT_EQ(force[0], 0.3f);
  EXPECT_FLOAT_EQ(force[1], 0.4f);
  EXPECT_FLOAT_EQ(force[2], static_cast<float>(0.1 + 0.04 + 0.016));
  EXPECT_EQ(setup.General(VehicleSetup::kFW).Setting, 4);
  // The range starts at 1 in steps of 0.5, so setting 3 gives the value 1 + 3 * 0.5 = 2.5 that
  // enters both polynomials.
  definition.RearWingAero(setup.General(VehicleSetup::kRW).Value(), lift, force);
  EXPECT_FLOAT_EQ(lift, static_cast<float>(-2.0 - 0.2 * 2.5));
  EXPECT_FLOAT_EQ(force[2], static_cast<float>(0.2 + 0.02 * 2.5));
}

TEST_F(AeroTest, FendersPeakYawAndFlare) {
  Load("[LEFTFENDER]\nFenderDragParams=(0.1,0,0.5) FenderLiftParams=(-0.2,0.1,0)\nFenderPeakYaw=(30,1.5)\n"
       "FenderFlareRange=(0,0.1,5) FenderFlareSetting=2\nFenderCenter=(0.8,0.3,0)\n\n"
       "[RIGHTFENDER]\nFenderDragParams=(0.1,0,0) FenderPeakYaw+=(30,1)\n");
  const FenderDefinition& left = definition.fenders[VehicleDefinition::kLeftFender];
  const FenderDefinition& right = definition.fenders[VehicleDefinition::kRightFender];
  // The first number is an angle, 30 degrees stored as 0.5236 rad; the second is a plain factor.
  EXPECT_NEAR(left.FenderPeakYaw[0], 0.5236, 1e-4);
  EXPECT_EQ(left.FenderPeakYaw[1], 1.5);
  EXPECT_EQ(right.FenderPeakYaw, (std::array<double, 2>{0.0, 1.0}));  // no modifier form
  EXPECT_EQ(setup.General(VehicleSetup::kLeftFenderFlare).Setting, 2);

  float drag = 0.0f;
  float lift = 0.0f;
  left.Evaluate(2.0, drag, lift);
  // Drag is 0.1 + 0.5 * 2 * 2 = 2.1 and lift is -0.2 + 0.1 * 2 = 0.
  EXPECT_FLOAT_EQ(drag, 2.1f);
  EXPECT_FLOAT_EQ(lift, 0.0f);
  right.Evaluate(2.0, drag, lift);  // no centre: not present
  EXPECT_EQ(drag, 0.0f);
}

TEST_F(AeroTest, BodyDraftingAndRake) {
  Load("[BODYAERO]\nBaseDropoff=0.3 BodyDragBase=0.5 BodyDragHeightAvg=1 BodyDragHeightDiff=2\n"
       "RadiatorDrag=0.1 RadiatorLift=0.2 BrakeDuctDrag=0.3 BrakeDuctLift=0.4\n"
       "BodyRight=(-0.5,0,0) BodyDown=(0,0.6,0) BodyFore=(0,-0.7,-1)\nBodyRot=(-1,2,-3)\n"
       "RadiatorRange=(0,1,5) RadiatorSetting=3 BrakeDuctRange=(0,1,4) BrakeDuctSetting=1\n");
  EXPECT_EQ(definition.BaseDropoff, 0.3);
  EXPECT_EQ(definition.LeadingExponent, VehicleDefinition::kNotGiven);
  EXPECT_EQ(definition.SideFollowingExponent, -5e50);
  // The signs are dropped, and a rotation alone does not count as rake; the rake lift loaded
  // further down does.
  EXPECT_EQ(definition.bodyRake.Rot, (AeroRake::Triple{1, 2, 3}));
  EXPECT_FALSE(definition.bodyRake.HasRake());
  EXPECT_EQ(setup.General(VehicleSetup::kRadiator).Setting, 3);
  EXPECT_EQ(setup.General(VehicleSetup::kBrakeDuct).Count, 4);

  float lift = 0.0f;
  VehicleDefinition::FloatTriple force{};
  definition.BodyAero(1.0, 3.0, 0.1, 0.05, lift, force);
  // The first two arguments scale the brake duct (1) and the radiator (3): lift is 0.4 * 1 + 0.2 *
  // 3 - 0.7 = 0.3.
  EXPECT_FLOAT_EQ(lift, static_cast<float>(0.4 + 0.6 - 0.7));
  EXPECT_FLOAT_EQ(force[0], 0.5f);
  EXPECT_FLOAT_EQ(force[1], 0.6f);
  // The heights 0.1 and 0.05 enter as their mean, 1 * 0.075, and their difference, 2 * 0.05.
  // Radiator and brake duct then add 0.1 * 3 and 0.3 * 1.
  EXPECT_FLOAT_EQ(force[2], static_cast<float>(0.5 + 0.075 + 0.1 + 0.3 + 0.3));

  Load("[BODYAERO]\nBodyPosRakeLift=(0,0,0.1)\n");
  EXPECT_TRUE(definition.bodyRake.HasRake());
}

TEST_F(AeroTest, AxisForceWarnings) {
  struct Case {
    const char* line;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {"FWLeft=(0,0,0)", nullptr},
      {"FWLeft=(0.1,0,0)", "+x force applied when moving in +x direction"},
      {"FWRight=(0.1,0,0)", nullptr},
      {"FWRight=(-0.1,0,0)", "-x force applied when moving in -x direction"},
      {"FWUp=(0,0.2,0)", "+y force applied when moving in +y direction"},
      {"FWDown=(0,-0.2,0)", "-y force applied when moving in -y direction"},
      {"FWAft=(0,0,0.3)", "+z force applied when moving in +z direction"},
      {"FWFore=(0,0,-0.3)", "-z force applied when moving in -z direction"},
  };
  for (const Case& c : cases) {
    // The old trace is deleted for each case, so a warning from an earlier line cannot be found
    // again.
    trace.Close();
    std::filesystem::remove(root / "Log/trace.txt");
    trace.ParseCommandLine("trace=1");
    Load(std::string("[FRONTWING]\n") + c.line + "\n");
    if (c.warning != nullptr) {
      EXPECT_TRUE(Traced(c.warning)) << c.line;
    } else {
      EXPECT_FALSE(TracedPart("force applied")) << c.line;
    }
  }
  EXPECT_EQ(definition.frontWingRake.Fore, (AeroRake::Triple{0, 0, -0.3}));  // kept despite the warning
}

TEST_F(AeroTest, Diffuser) {
  Load("[DIFFUSER]\nDiffuserLimits=(0.01,0.2)\n");
  EXPECT_EQ(definition.DiffuserLimits[1], definition.DiffuserLimits[2]);  // still the largest double
  EXPECT_FALSE(definition.DiffuserPresent);
  EXPECT_EQ(definition.DiffuserAero(0.05, 0.1), 0.0f);

  Load("[DIFFUSER]\nDiffuserBase=(0.5,-2,4) DiffuserFrontHeight=-1 DiffuserRake=(0.01,-3,10)\n"
       "DiffuserLimits=(0,1,0.02) DiffuserPeakYaw=(90,2)\n");
  // r = 0.1 - 0.05 - 0.01 = 0.04, limited to 0.02.
  const double expected = 0.5 - 2 * 0.1 + 4 * 0.01 - 0.05 - 3 * 0.02 + 10 * 0.0004;
  // The parts are 0.34 from the base, -0.05 from the front height and -0.056 from the limited
  // rake, 0.234 in all. Unlimited, a rake of 0.04 would give 0.186.
  EXPECT_FLOAT_EQ(definition.DiffuserAero(0.05, 0.1), static_cast<float>(expected));
  EXPECT_NEAR(definition.DiffuserPeakYaw[0], 1.5707963, 1e-6);
}

}  // namespace
