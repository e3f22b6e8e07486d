// The sample tyre brand and car definitions under content/ are the files
// tools/vehiclefiles writes, and they read back as their parameter tables;
// in the garage every value kind of them has its choices, texts and rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

#include "contentfolder.h"
#include "foundation/base/link.h"
#include "foundation/files/filestream.h"
#include "foundation/files/memoryfilestore.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "foundation/text/textutil.h"
#include "vehicle/car/definitionvalues.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/engine/torquecurve.h"
#include "vehicle/location/wheelcentres.h"
#include "vehicle/tyres/tiremanager.h"
#include "tracksetups.h"
#include "vehiclefiletables.h"
#include "vehiclefilewriter.h"
#include "vehiclefixture.h"

namespace {

// The repository's vehicles folder, from this file's place in tests/.
std::string ContentVehicles() { return ContentFolder() + "GameData/Vehicles/"; }

// Loads the tyre brands under content/ before each test. The car tests need them because a car's
// setup names its brand, and the brand gives the compound choices their names.
class SampleVehicleFilesTest : public VehicleFixture {
 protected:
  // The order matters: the base fixture is set up first, then the folder is pointed at content/,
  // and LoadAll, which takes no path of its own, comes last.
  void SetUp() override {
    VehicleFixture::SetUp();
    config.VehiclesDir = ContentVehicles();
    manager.LoadAll();
  }
  TireManager manager;
  // Declared after the manager, so the link is made once the manager exists and is undone before
  // the manager is destroyed. Swapping the two members would leave the link pointing at a dead
  // object.
  LinkRegistration<TireManager> registration{manager};
};

// Compares a garage value with its row in the parameter table. Min and Step are compared exactly,
// not within a tolerance, so the writer must put out enough digits for the number to read back as
// the same one.
void ExpectRange(const GarageValue& value, const RangeParams& range) {
  EXPECT_EQ(value.Min, range.min);
  EXPECT_EQ(value.Step, range.step);
  EXPECT_EQ(value.Count, static_cast<std::int32_t>(range.count));
  EXPECT_EQ(value.Setting, static_cast<std::int32_t>(range.setting));
}

// Takes one component from each of three table entries: the sideways one from right, the vertical
// one from down, and the third as a quadratic in the wing setting s. With s = 2 the third is
// dragParams[0] + 2 * dragParams[1] + 4 * dragParams[2]. The sum is made in double and narrowed at
// the end, hence the float comparison.
void ExpectWingForce(const VehicleDefinition::FloatTriple& force, const WingParams& wing, double s) {
  EXPECT_FLOAT_EQ(force[0], static_cast<float>(wing.right[0]));
  EXPECT_FLOAT_EQ(force[1], static_cast<float>(wing.down[1]));
  EXPECT_FLOAT_EQ(force[2], static_cast<float>(wing.dragParams[0] + wing.dragParams[1] * s + wing.dragParams[2] * s * s));
}

// Compares whole texts, so a changed space or line order fails as surely as a changed number.
// After a change to a table or a writer, the content files have to be written again, and an edit
// made by hand in a content file fails here.
TEST_F(SampleVehicleFilesTest, FilesAreTheGeneratorsOutput) {
  EXPECT_EQ(ReadWholeFile(ContentVehicles() + SampleTireBrand().fileName), TireBrandText(SampleTireBrand()));
  EXPECT_EQ(ReadWholeFile(ContentVehicles() + SampleGearFile().fileName), GearFileText(SampleGearFile()));
  EXPECT_EQ(ReadWholeFile(ContentVehicles() + SampleDamageFile().fileName), DamageFileText(SampleDamageFile()));
  EXPECT_EQ(ReadWholeFile(ContentVehicles() + SampleHeadFile().fileName), HeadFileText(SampleHeadFile()));
  EXPECT_EQ(ReadWholeFile(ContentVehicles() + "default.sfx"), DefaultSoundFileText());
  for (const CarParams& car : SampleCars()) {
    EXPECT_EQ(ReadWholeFile(ContentVehicles() + car.sounds.fileName), SoundFileText(car)) << car.fileName;
    // The upgrade and track config files are looked for only where the table gives the car
    // upgrades.
    if (car.upgrades) {
      EXPECT_EQ(ReadWholeFile(ContentVehicles() + UpgradeFileName(car)), UpgradeFileText(car)) << car.fileName;
      EXPECT_EQ(ReadWholeFile(ContentVehicles() + TrackConfigFileName(car)), TrackConfigText()) << car.fileName;
    }
    EXPECT_EQ(ReadWholeFile(ContentVehicles() + car.fileName), DefinitionText(car)) << car.fileName;
    EXPECT_EQ(ReadWholeFile(ContentVehicles() + car.setupFile.fileName), SetupFileText(car)) << car.fileName;
    // Engine and model names are relative to the car's own folder, while the sound, setup and
    // definition names are relative to the vehicles folder. parent_path leaves no slash at the
    // end, so one is added before the names are joined on.
    const std::string folder = std::filesystem::path(ContentVehicles() + car.fileName).parent_path().string() + "/";
    // A car has two engine files from the same table. The flag passed to EngineText tells the
    // writer which of them to make, and it has to agree with the file name suffix.
    EXPECT_EQ(ReadWholeFile(folder + car.engine.fileName + ".ini"), EngineText(car, false)) << car.fileName;
    EXPECT_EQ(ReadWholeFile(folder + car.engine.fileName + "_RP.ini"), EngineText(car, true)) << car.fileName;
    EXPECT_EQ(ReadWholeFile(folder + car.modelFile + ".pm"), ModelFileText(car, SampleTireBrand())) << car.fileName;
  }
}

// Ties the model file to the definition: the wheel centres found in the .pm file have to follow
// from the track widths, the wheelbase and the tyre radii. A car changed in its table but not in
// its model fails here.
TEST_F(SampleVehicleFilesTest, ModelFilesHoldTheWheelsOnTheDefinitionsTracks) {
  // The heights come from the first compound's radii.
  const CompoundParams& tyres = SampleTireBrand().compounds.front();
  for (const CarParams& car : SampleCars()) {
    SCOPED_TRACE(car.fileName);
    const std::string folder = std::filesystem::path(ContentVehicles() + car.fileName).parent_path().string() + "/";
    std::array<Vector3, 4> centres{};
    // Stops the test on failure, because the centres would otherwise still be zero and the checks
    // below would report twelve misleading differences.
    ASSERT_TRUE(ReadWheelCentres(folder + car.modelFile + ".pm", centres));
    for (std::size_t w = 0; w < 4; ++w) {
      // Wheels run front left, front right, rear left, rear right, so the index below 2 gives the
      // axle and an even index gives the left side.
      const bool front = w < 2;
      const double side = w % 2 == 0 ? 1.0 : -1.0;  // left is +x
      // Each wheel sits half a track from the middle: a front track of 1.6 puts wheel 0 at +0.8
      // and wheel 1 at -0.8.
      EXPECT_NEAR(centres[w].x, side * car.wheelTrack[front ? 0 : 1] / 2, 1e-6) << w;
      EXPECT_NEAR(centres[w].z, (front ? -0.5 : 0.5) * car.wheelBase, 1e-6) << w << ": the front is -z";
      // A centre as high as the tyre's radius puts the bottom of the tyre at y = 0.
      EXPECT_NEAR(centres[w].y, front ? tyres.front.radius : tyres.rear.radius, 1e-6) << w;
    }
  }
}

// Reads the brand through the manager, as a car would, and compares it with the table the file was
// written from. The checks pick entries out of the parameter groups, so a value read into the
// wrong slot shows up.
TEST_F(SampleVehicleFilesTest, TireBrandReadsBackAsItsTable) {
  const TireBrandParams& table = SampleTireBrand();
  const TireBrand* brand = manager.FindBrand("Meridian");
  ASSERT_NE(brand, nullptr);
  // Has to stop the test on a difference, since the loop indexes the brand's curves by the table's
  // count. The compound count below is asserted for the same reason.
  ASSERT_EQ(brand->curves.size(), table.curves.size());
  for (std::size_t i = 0; i < table.curves.size(); ++i) {
    const TireSlipCurve& curve = brand->curves[i];
    EXPECT_EQ(curve.name, table.curves[i].name);
    EXPECT_EQ(curve.Step, table.curves[i].step);
    EXPECT_EQ(curve.DropoffFunction, table.curves[i].dropoffFunction);
    // Evaluate is called only on a curve found usable, so this check ends the test instead of
    // letting a broken curve go on.
    ASSERT_TRUE(curve.IsUsable());
    EXPECT_EQ(curve.segments.size(), SlipCurvePoints(table.curves[i]).size());
    EXPECT_NEAR(curve.Evaluate(0.1, 0.1), 1.0, 1e-12);
  }
  ASSERT_EQ(brand->CompoundCount(), static_cast<std::int32_t>(table.compounds.size()));
  for (std::size_t i = 0; i < table.compounds.size(); ++i) {
    const TireCompound& compound = brand->compounds[i];
    const CompoundParams& expected = table.compounds[i];
    EXPECT_EQ(compound.name, expected.name);
    EXPECT_EQ(compound.wetWeather, expected.wetWeather);
    for (int wheel = 0; wheel < TireCompound::kWheelCount; ++wheel) {
      // A compound is written per axle but held per wheel: wheels 0 and 1 both get the front
      // values, wheels 2 and 3 the rear ones.
      const AxleParams& axle = wheel < 2 ? expected.front : expected.rear;
      const TireWheelParams& params = compound.wheels[static_cast<std::size_t>(wheel)];
      EXPECT_EQ(params[TireWheelParams::kDryLatLong], axle.dryLatLong[0]);
      // The constant marks where a group of values begins, and the offset picks a later member of
      // it. Checking second and third members catches a group that was read short or shifted.
      EXPECT_EQ(params[TireWheelParams::kWetLatLong + 1], axle.wetLatLong[1]);
      EXPECT_EQ(params[TireWheelParams::kRadius], axle.radius);
      EXPECT_EQ(params[TireWheelParams::kLoadSensLong + 2], axle.loadSens[2]);
      EXPECT_EQ(params[TireWheelParams::kLatPeak + 1], axle.latPeak[1]);
      EXPECT_EQ(params[TireWheelParams::kTemperatures], axle.temperatures[0]);
      // The reader scales the wear rate by 3.2, so a table value of 0.5 is held as 1.6. The test
      // multiplies the same way in double, which lets the comparison be exact.
      EXPECT_EQ(params[TireWheelParams::kWearRate], axle.wearRate * 3.2);
      EXPECT_EQ(params[TireWheelParams::kSoftness], axle.softness);
      EXPECT_STREQ(params.TractiveCurve, "TRACTIVE");
      // The lateral curve's name has to lead to a curve of this same brand, which a name check
      // alone would not show.
      EXPECT_NE(brand->FindCurve(params.LatCurve), nullptr);
    }
  }
  // An empty trace shows that the reader had no complaint about the file, such as a line it could
  // not take.
  EXPECT_TRUE(TraceMessages().empty());
}

// Loads just the definition of each car, without its engine, gear and damage files, and compares a
// spread of fields with the table. Ranges are sampled from the general, pit stop and corner
// groups.
TEST_F(SampleVehicleFilesTest, CarsReadBackAsTheirTables) {
  for (const CarParams& car : SampleCars()) {
    SCOPED_TRACE(car.fileName);
    VehicleDefinition definition;
    VehicleSetup setup;
    const std::string path = ContentVehicles() + car.fileName;
    // Zero means success. There is no third path here, because the definition is read from its own
    // file and not from a stand-alone text.
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    EXPECT_EQ(definition.Mass, car.mass);
    EXPECT_EQ(definition.Inertia, car.inertia);
    EXPECT_EQ(definition.CGHeight, car.cgHeight);
    EXPECT_EQ(definition.FuelTankPos, car.fuelTankPos);
    for (std::size_t corner = 0; corner < 4; ++corner) EXPECT_EQ(definition.undertray[corner], car.undertray[corner]);
    EXPECT_TRUE(definition.UndertrayCornersOnly);
    // The setup holds the brand name in capitals, while the manager finds the same brand under
    // "Meridian".
    EXPECT_EQ(setup.tireBrand, "MERIDIAN");
    EXPECT_EQ(setup.General(VehicleSetup::kFrontTireCompound).Count, 3);
    EXPECT_TRUE(StrIEndsWith(definition.DamageFile.c_str(), "Meridian/GTM_Damage.ini")) << definition.DamageFile;
    ExpectRange(setup.General(VehicleSetup::kFuel), car.fuel);
    ExpectRange(setup.General(VehicleSetup::kCGRight), car.cgRight);
    ExpectRange(setup.PitStop(VehicleSetup::kNumPitstops), car.numPitstops);
    ExpectRange(setup.PitStop(VehicleSetup::kPitstop3), car.pitstop);
    ExpectRange(setup.General(VehicleSetup::kFW), car.frontWing.range);
    ExpectRange(setup.General(VehicleSetup::kRW), car.rearWing.range);
    ExpectRange(setup.General(VehicleSetup::kLeftFenderFlare), car.fender.flare);
    ExpectRange(setup.General(VehicleSetup::kRadiator), car.radiator);
    ExpectRange(setup.General(VehicleSetup::kCGRear), car.cgRear);
    ExpectRange(setup.General(VehicleSetup::kWedge), car.wedge);
    ExpectRange(setup.General(VehicleSetup::kRightTrackBar), car.trackBar);
    ExpectRange(setup.General(VehicleSetup::kRear3rdSpring), car.rear3rd.spring);
    ExpectRange(setup.General(VehicleSetup::kHandbrakePress), car.handbrakePress);
    ExpectRange(setup.General(VehicleSetup::kDiffCoast), car.diffCoast);
    ExpectRange(setup.General(VehicleSetup::kRearSplit), car.rearSplit);
    ExpectRange(setup.General(VehicleSetup::kEngineBrakingMap), car.engine.brakingMap);
    // Corners 0 and 1 take the front axle's table, corners 2 and 3 the rear one's.
    ExpectRange(setup.Corner(0, VehicleSetup::kPacker), car.front.packer);
    ExpectRange(setup.Corner(3, VehicleSetup::kFastRebound), car.rear.fastRebound);
    ExpectRange(setup.Corner(2, VehicleSetup::kBrakePad), car.rear.brakePad);
    // The two penalty tables are laid out differently: index 3 of the first is entry 2 of the
    // car's table, one lower, while the clutch indices line up.
    EXPECT_EQ(definition.aidPenalties[VehicleDefinition::kTC][3], car.tcPenalty[2]);
    EXPECT_EQ(definition.aidPenalties[VehicleDefinition::kClutch][1], car.clutchPenalty[1]);

    EXPECT_EQ(definition.FWDragParams, car.frontWing.dragParams);
    EXPECT_EQ(definition.FWLiftParams, car.frontWing.liftParams);
    EXPECT_EQ(definition.FWCenter, car.frontWing.center);
    EXPECT_EQ(definition.RWLiftParams, car.rearWing.liftParams);
    float lift = 0.0f;
    VehicleDefinition::FloatTriple force{};
    // The wing force is worked out at the value the definition's own setting gives, so this also
    // depends on the range read above.
    const double fw = setup.General(VehicleSetup::kFW).Value();
    definition.FrontWingAero(fw, 0.05, lift, force);
    ExpectWingForce(force, car.frontWing, fw);
    const double rw = setup.General(VehicleSetup::kRW).Value();
    definition.RearWingAero(rw, lift, force);
    ExpectWingForce(force, car.rearWing, rw);
    // The table gives the left fender's centre. The right one is its mirror image, so a left x of
    // 0.8 has to read as -0.8 on the right.
    EXPECT_EQ(definition.fenders[VehicleDefinition::kRightFender].FenderCenter[0], -car.fender.center[0]);
    EXPECT_EQ(definition.fenders[VehicleDefinition::kLeftFender].FenderDragParams, car.fender.dragParams);
    EXPECT_EQ(definition.BodyDragBase, car.bodyDragBase);
    EXPECT_EQ(definition.BrakeDuctLift, car.brakeDuctLift);
    EXPECT_EQ(definition.bodyRake.Fore, car.bodyFore);
    EXPECT_EQ(definition.BaseDropoff, car.baseDropoff);
    EXPECT_EQ(definition.VehicleWidth, car.vehicleWidth);
    // The sample definitions leave this line out, and the field has to keep the marker for a
    // missing value instead of turning into a plain zero.
    EXPECT_EQ(definition.SideEffect, VehicleDefinition::kNotGiven);
    EXPECT_EQ(definition.DiffuserBase, car.diffuserBase);
    EXPECT_EQ(definition.DiffuserLimits, car.diffuserLimits);
    EXPECT_EQ(definition.DiffuserCenter, car.diffuserCenter);
  }
  EXPECT_TRUE(TraceMessages().empty());
}

// Each car's per-track setups are the generator's, written by the setup
// file writer (compound names without a tyre manager, as the tool runs),
// and the vehicle reader takes them over the car.
class SampleTrackSetupsTest : public VehicleFixture {};

TEST_F(SampleTrackSetupsTest, TrackSetupsAreTheGeneratorsOutputAndReadBack) {
  // This fixture has no tyre manager and does not set the folder itself, so the test does.
  config.VehiclesDir = ContentVehicles();
  for (const CarParams& car : SampleCars()) {
    const std::vector<TrackSetupFile> files = TrackSetupFiles(car, ContentVehicles());
    // Two files per track, one for the race and one for qualifying.
    ASSERT_EQ(files.size(), 2 * SampleSetupTracks().size()) << car.fileName;
    for (const TrackSetupFile& file : files) {
      SCOPED_TRACE(file.fileName);
      const std::string path = ContentVehicles() + file.fileName;
      EXPECT_EQ(ReadWholeFile(path), file.text);
      // A fresh definition and setup for each file, so that the choices of one track cannot carry
      // over and hide a line missing from the next.
      VehicleDefinition definition;
      VehicleSetup setup;
      const std::string definitionPath = ContentVehicles() + car.fileName;
      ASSERT_EQ(definition.Load(definitionPath.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
      // The setup file holds choices and no ranges, so it goes over a definition already loaded
      // into the same setup, with the definition's path passed along.
      ASSERT_EQ(definition.Load(path.c_str(), setup, definitionPath.c_str(), VehicleDefinition::kReadSetupFile), 0);
      // Race setups keep the definition's choices; qualifying takes less fuel.
      const bool qualifying = file.fileName.find(".qual.") != std::string::npos;
      // One comparison covers both kinds of file. For a race file the right side is true, so the
      // fuel setting must equal the car's. For a qualifying file it is false, so the setting must
      // differ.
      EXPECT_EQ(setup.General(VehicleSetup::kFuel).Setting == static_cast<std::int32_t>(car.fuel.setting), !qualifying);
      EXPECT_EQ(setup.General(VehicleSetup::kRW).Setting, static_cast<std::int32_t>(car.rearWing.range.setting));
    }
  }
  // Rules out traces with this text and no others, while the tests with a tyre manager ask for an
  // empty trace.
  EXPECT_FALSE(TracedPart("illegal .SVM"));
}

// Each car loads whole (engine, gear and damage files), then its default
// setup file over it, without a trace line.
TEST_F(SampleVehicleFilesTest, CarsLoadWholeWithTheirSetupFiles) {
  for (const CarParams& car : SampleCars()) {
    SCOPED_TRACE(car.fileName);
    VehicleDefinition definition;
    VehicleSetup setup;
    const std::string path = ContentVehicles() + car.fileName;
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    // Comes between the two loads, so the defaults are the definition's choices and the setup
    // file's choices stay apart from them.
    setup.AdoptDefaults();
    const std::string setupFile = ContentVehicles() + car.setupFile.fileName;
    ASSERT_EQ(definition.Load(setupFile.c_str(), setup, path.c_str(), VehicleDefinition::kReadSetupFile), 0);

    EXPECT_TRUE(StrIEndsWith(definition.PhysicalModelFile.c_str(), (car.modelFile + ".pm").c_str())) << definition.PhysicalModelFile;
    EXPECT_EQ(definition.engine.RPMTorqueCount, static_cast<std::int32_t>(car.engine.torqueCurve.size()));
    double brake = 0.0, throttle = 0.0;
    // Takes a point that is a row of the table itself, so the result has to be the row's own
    // torque and does not depend on how the curve is interpolated between rows. The table must
    // have at least six rows.
    const Triple& point = car.engine.torqueCurve[5];
    // The table is in rpm and the engine works in radians per second, hence the factor pi / 30:
    // 3000 rpm is about 314.16 rad/s.
    TorqueCurve::Evaluate(definition.engine, point[0] * std::numbers::pi / 30.0, 0.0, 0.0, brake, throttle);
    EXPECT_NEAR(throttle, point[2], 1e-9);
    EXPECT_EQ(setup.General(VehicleSetup::kRevLimit).Setting, static_cast<std::int32_t>(car.engine.revLimit.setting));
    // The range's start is converted to radians per second on loading. The setting above is an
    // index, so it compares without conversion.
    EXPECT_NEAR(setup.General(VehicleSetup::kRevLimit).Min, car.engine.revLimit.min * std::numbers::pi / 30.0, 1e-9);
    EXPECT_FLOAT_EQ(definition.damage.WallSkidThresh, static_cast<float>(SampleDamageFile().wallSkidThresh));
    EXPECT_EQ(definition.ForwardGears, car.forwardGears);
    EXPECT_NEAR(definition.UpshiftAlgorithm[1], car.upshiftRpm * std::numbers::pi / 30.0, 1e-9);
    EXPECT_EQ(definition.wheels[2].BrakeTorque, car.rear.brakeTorque);

    // The setup file's own settings; the others keep the definition's.
    EXPECT_EQ(setup.General(VehicleSetup::kFuel).Setting, car.setupFile.fuelSetting);
    EXPECT_EQ(setup.General(VehicleSetup::kRW).Setting, car.setupFile.rearWingSetting);
    // Gear slots count from kGear1, so the top gear of a six-speed car is kGear1 + 5.
    EXPECT_EQ(setup.General(VehicleSetup::kGear1 + car.forwardGears - 1).Setting, car.setupFile.topGearSetting);
    EXPECT_EQ(setup.General(VehicleSetup::kFW).Setting, static_cast<std::int32_t>(car.frontWing.range.setting));
    EXPECT_EQ(setup.General(VehicleSetup::kFinalDrive).Setting, car.finalDriveSetting);
    // The slot after the top gear has to be absent. This holds as a check while a sample car has
    // fewer forward gears than there are gear slots.
    EXPECT_FALSE(setup.General(VehicleSetup::kGear1 + car.forwardGears).Present);
    // Each gear's ratio has to be above the next one's. The loop ends one short of the top gear
    // because it looks one ahead: with six gears the last pair is fifth and sixth.
    for (int gear = 1; gear < car.forwardGears; ++gear) {
      EXPECT_GT(setup.GetSettingValue(VehicleSetup::kGear1 + gear - 1), setup.GetSettingValue(VehicleSetup::kGear1 + gear));
    }
    // Reverse is told from the forward gears by its negative ratio.
    EXPECT_LT(setup.GetSettingValue(VehicleSetup::kReverse), 0.0);
    EXPECT_EQ(setup.Notes, "Default setup of the " + car.title);
  }
  EXPECT_TRUE(TraceMessages().empty());
}

// The car object's plain parts read a car through its own setup record.
TEST_F(SampleVehicleFilesTest, PlainPartsReadTheDefinition) {
  VehicleParts parts;
  // One car is enough here, as the reading itself is tested above. The index needs at least three
  // sample cars.
  const CarParams& car = SampleCars()[2];
  std::unique_ptr<SetupRecord> record = parts.NewSetup();
  DefinitionValues values;
  const std::string path = ContentVehicles() + car.fileName;
  // This interface takes plain numbers for what to read: 0 for a definition and 1 for a setup
  // file, as the calls below show.
  ASSERT_EQ(parts.LoadDefinition(path.c_str(), *record, nullptr, 0, values), 0);
  EXPECT_EQ(values.dryMass, static_cast<float>(car.mass));
  EXPECT_EQ(values.gearRatios.size(), static_cast<std::size_t>(car.forwardGears));
  EXPECT_EQ(values.deactivateInstance, SampleDamageFile().deactivateInstance);
  // Does for the record what AdoptDefaults does for a setup, and likewise has to come before the
  // setup file is read over it.
  record->StoreChoicesAsDefaults();
  const std::string setupFile = ContentVehicles() + car.setupFile.fileName;
  EXPECT_EQ(parts.LoadDefinition(setupFile.c_str(), *record, path.c_str(), 1, values), 0);
  // A setup file that does not exist is reported as -1, not taken as an empty one.
  EXPECT_EQ(parts.LoadDefinition((ContentVehicles() + "none.svm").c_str(), *record, nullptr, 1, values), -1);
}

}  // namespace

namespace {

// The sample cars with upgrade files of their own, read as the program reads them.
class SampleUpgradesTest : public SampleVehicleFilesTest {
 protected:
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
  // list still comes back, so callers check its contents before relying on them.
  UpgradeList Upgrades(const CarParams& car) {
    UpgradeList list;
    EXPECT_TRUE(ReadUpgradeFile((ContentVehicles() + UpgradeFileName(car)).c_str(), list)) << car.fileName;
    return list;
  }
};

TEST_F(SampleUpgradesTest, EverySelectionPacksToItselfAndNamesAClass) {
  for (const CarParams& car : SampleCars()) {
    if (!car.upgrades) continue;
    SCOPED_TRACE(car.fileName);
    const UpgradeList list = Upgrades(car);
    ASSERT_EQ(list.types.size(), 2u);
    ASSERT_EQ(list.classes.size(), 2u);
    ASSERT_EQ(list.FindTrackConfig("Kestrel Ridge Raceway")->value, "Meridian Base");
    // Every combination of levels.
    std::size_t combinations = 1;
    // The number of combinations is the product of the level counts: types with 3 and 2 levels
    // give 6.
    for (const UpgradeType& type : list.types) combinations *= type.levels.size();
    for (std::size_t n = 0; n < combinations; ++n) {
      UpgradeSelection selection;
      // Reads n as a number with one digit per upgrade type, so counting n up visits each
      // combination once. With 3 and 2 levels, n = 4 gives level 4 % 3 = 1 for the first type,
      // leaves 4 / 3 = 1, and gives 1 % 2 = 1 for the second.
      std::size_t rest = n;
      for (const UpgradeType& type : list.types) {
        selection.SetLevel(type.name.c_str(), static_cast<std::int32_t>(rest % type.levels.size()));
        rest /= type.levels.size();
      }
      // Left without initial values, so what UnpackSelection reads back has to have been written
      // by PackSelection. Both get the same size.
      std::uint8_t bytes[8];
      list.PackSelection(bytes, sizeof bytes, selection);
      UpgradeSelection back;
      list.UnpackSelection(bytes, sizeof bytes, back);
      for (const UpgradeType& type : list.types)
        EXPECT_EQ(back.GetLevel(type.name.c_str()), selection.GetLevel(type.name.c_str())) << n;
      EXPECT_FALSE(selection.GetClassName(&list).empty());
    }
    UpgradeSelection evo;
    evo.SetLevel("Engine", 2);  // names its minimum class
    EXPECT_EQ(evo.GetClassName(&list), "Meridian Evo");
    // A class carries a selection for the AI cars, and that selection has to fall in the class it
    // belongs to.
    EXPECT_EQ(list.FindClass("Meridian Base")->aiSelection.GetClassName(&list), "Meridian Base");
  }
  EXPECT_TRUE(TraceMessages().empty());
}

// Applies the chosen levels to the definition as text, loads the result from memory and compares
// it with the untouched car. This covers the path from upgrade file to loaded car without writing
// to content/.
TEST_F(SampleUpgradesTest, TheUpgradedDefinitionCarriesTheLevelsLines) {
  // The same name has to be used for writing, loading and deleting the upgraded text.
  constexpr const char* kMemoryName = "?|SAMPLE_H_D_V";
  for (const CarParams& car : SampleCars()) {
    if (!car.upgrades) continue;
    SCOPED_TRACE(car.fileName);
    const UpgradeList list = Upgrades(car);
    const std::string path = ContentVehicles() + car.fileName;
    UpgradeSelection selection;
    selection.SetLevel("Engine", 2);
    selection.SetLevel("Aero", 1);
    ASSERT_TRUE(list.WriteUpgradedFile(selection, path.c_str(), kMemoryName));
    VehicleDefinition upgraded, plain;
    VehicleSetup setup;
    // The car's real path goes along as the third argument, since the memory name says nothing
    // about the folder the car lives in.
    ASSERT_EQ(upgraded.Load(kMemoryName, setup, path.c_str(), VehicleDefinition::kReadDefinition), 0);
    // The setup is filled a second time here, which does no harm because only the two definitions
    // are compared.
    ASSERT_EQ(plain.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    // Removed before the next car writes its own text under the same name.
    memoryFileStore.Delete(kMemoryName);
    // Tested as a ratio to the plain car, so the check survives a change of the table's mass: 1000
    // would become 980.
    EXPECT_NEAR(upgraded.Mass, plain.Mass * 0.98, 1e-9);  // the second stage's own lines
    EXPECT_NEAR(upgraded.BodyDragBase, plain.BodyDragBase * 0.97, 1e-12);
  }
}

}  // namespace

namespace {

// The sample cars in the garage: their estimates and their sliders.
class SampleGarageTest : public SampleVehicleFilesTest {
 protected:
  // An ASSERT in a helper leaves just the helper, not the test, so callers have to look for a
  // fatal failure before they use the definition.
  void Load(const CarParams& car, VehicleDefinition& definition, VehicleSetup& setup) {
    const std::string path = ContentVehicles() + car.fileName;
    ASSERT_EQ(definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    setup.AdoptDefaults();
  }
  // Each sample car loaded with its default setup.
  template <typename Visit>
  void ForEachCar(Visit visit) {
    for (const CarParams& car : SampleCars()) {
      SCOPED_TRACE(car.fileName);
      VehicleDefinition definition;
      VehicleSetup setup;
      Load(car, definition, setup);
      // Stops at the first car that fails to load, so the visitor is not handed a half-read setup
      // and the remaining cars are skipped.
      if (HasFatalFailure()) return;
      visit(car, definition, setup);
    }
  }
  // Every value as (group, n): the corners' values, then the car values.
  template <typename Visit>
  static void ForEachValue(Visit visit) {
    for (int c = 0; c < VehicleSetup::kCornerCount; ++c) {
      for (int k = 0; k < VehicleSetup::kCornerValueCount; ++k) visit(c, k);
    }
    for (int n = 0; n < VehicleSetup::kCarValueCount; ++n) visit(VehicleSetup::kCarGroup, n);
  }
  // Compares indices, not values: a value passes when its choice is the one stored as default by
  // AdoptDefaults.
  static void ExpectDefaultSetup(VehicleSetup& setup) {
    ForEachValue([&](int group, int n) {
      const GarageValue& value = setup.ValueOf(group, n);
      EXPECT_EQ(value.Setting, value.Default) << group << " " << n;
    });
  }
  PlayerFileItems items;
  // Links the player's options for the garage code to find, which is how a test changes the speed
  // and damper units. It follows items so that the link ends first.
  LinkRegistration<PlayerFileItems> itemsLink{items};
};

TEST_F(SampleGarageTest, EstimatesArePlausibleAndRepeat) {
  // Has to be set before the estimates are made, since the label and the numbers checked below are
  // in kph.
  items.speedUnits.Set(1);
  ForEachCar([&](const CarParams&, VehicleDefinition& definition, VehicleSetup& setup) {
    setup.ComputeEstimates(definition);
    EXPECT_EQ(setup.estimateLabels[0], "EST. ACCEL. (0-150 kph):");
    // atof reads the number in front and ignores a unit after it. A text without a number gives 0,
    // which falls below each of the lower bounds.
    const double seconds = std::atof(setup.estimateValues[0].c_str());
    const double topSpeed = std::atof(setup.estimateValues[1].c_str());
    const double grip = std::atof(setup.estimateValues[2].c_str());
    EXPECT_TRUE(seconds > 3.0 && seconds < 15.0) << setup.estimateValues[0];
    EXPECT_TRUE(topSpeed > 200.0 && topSpeed < 400.0) << setup.estimateValues[1];
    EXPECT_TRUE(grip > 1.0 && grip < 3.0) << setup.estimateValues[2];
    // A copy, so that the second run overwrites the setup's texts but not the ones it is compared
    // with. A difference would mean that the first run changed something the estimates depend on.
    const auto first = setup.estimateValues;
    setup.ComputeEstimates(definition);
    EXPECT_EQ(setup.estimateValues, first);
  });
}

TEST_F(SampleGarageTest, SlidersAtTheMiddleGiveTheDefaultSetup) {
  ForEachCar([&](const CarParams&, VehicleDefinition&, VehicleSetup& setup) {
    // No slider is moved after loading, so this applies them where they start and must reproduce
    // the definition's choices.
    setup.ApplyBasicSettings();
    ExpectDefaultSetup(setup);
  });
}

}  // namespace

namespace {

// Every value kind of the sample cars in the garage: its choices, its texts
// and the rules over the default setup.
class SampleGarageValuesTest : public SampleGarageTest {
 protected:
  // The adjustments a car does not offer: one choice (or, for a gear the
  // car lacks, not present). Everything else has at least two choices.
  static bool Fixed(const CarParams& car, int group, int n) {
    // Group numbers below kCarGroup are corners, where the brake disc is the one value with a
    // single choice.
    if (group < VehicleSetup::kCarGroup) return n == VehicleSetup::kBrakeDisc;
    // With six forward gears kGear7 is 6 slots past kGear1, and 6 >= 6 makes it fixed, while
    // kGear6 gives 5 and stays adjustable.
    if (n >= VehicleSetup::kGear1 && n <= VehicleSetup::kGear7) return n - VehicleSetup::kGear1 >= car.forwardGears;
    return n == VehicleSetup::kLeftTrackBar || n == VehicleSetup::kRightTrackBar || n == VehicleSetup::kRearSplit;
  }
  // Corner values and car values have separate formatting methods, so the group decides which one
  // is called.
  static void Format(VehicleSetup& setup, int group, int n) {
    if (group < VehicleSetup::kCarGroup) {
      setup.FormatCornerValue(group, n);
    } else {
      setup.FormatValue(n);
    }
  }
};

TEST_F(SampleGarageValuesTest, EveryValueKindHasChoicesUnlessTheCarLacksIt) {
  ForEachCar([&](const CarParams& car, VehicleDefinition&, VehicleSetup& setup) {
    int values = 0;
    ForEachValue([&](int group, int n) {
      SCOPED_TRACE(testing::Message() << group << " " << n);
      ++values;
      const GarageValue& value = setup.ValueOf(group, n);
      if (Fixed(car, group, n)) {
        // Two ways to be fixed: a range with one choice, or a value the car does not have at all.
        EXPECT_TRUE(value.Count == 1 || !value.Present) << value.Count;
        EXPECT_FALSE(setup.CanChangeValue(group, n));
      } else {
        EXPECT_GT(value.Count, 1);
        EXPECT_TRUE(value.Adjustable());
        // A gear between neighbours one index away cannot move a step
        // alone: the gear order holds it.
        const bool gear = group == VehicleSetup::kCarGroup && n >= VehicleSetup::kGear1;
        // The exemption has no upper bound, so it covers the car values from first gear onward,
        // not just the gears.
        if (!gear) EXPECT_TRUE(setup.CanChangeValue(group, n));
      }
    });
    // The count shows that the visit reached the values of four corners and of the car. A new
    // value kind changes it, and needs a look at Fixed as well.
    EXPECT_EQ(values, 105);
    // Asking whether a value can change must not leave it changed.
    ExpectDefaultSetup(setup);
  });
}

// Each choice of each value formats to a text of 1 to 32 characters in
// metric and imperial units, with dampers as numbers and as rates; the
// text is "N/A" only for gears the car lacks and pit stops past the
// planned ones, and every compound has its brand's name.
TEST_F(SampleGarageValuesTest, EveryChoiceOfEveryValueHasItsText) {
  ForEachCar([&](const CarParams&, VehicleDefinition&, VehicleSetup& setup) {
    for (const int units : {VehicleSetup::kMetric, VehicleSetup::kImperial}) {
      setup.units = units;
      // The labels do not follow the units field by themselves, so they are refreshed whenever it
      // is set.
      setup.unitLabels.Refresh(units);
      for (const int damperUnits : {0, 1}) {
        items.damperUnits.Set(damperUnits);
        ForEachValue([&](int group, int n) {
          GarageValue& value = setup.ValueOf(group, n);
          const bool car = group == VehicleSetup::kCarGroup;
          const bool lacking = car && n >= VehicleSetup::kGear1 && n <= VehicleSetup::kGear7 && !value.Present;
          // Values after the pit stop count are the stops in order. With 2 stops planned, the
          // third is 3 places after the count, and 3 > 2 makes it unplanned. This relies on the
          // stops being the last car values.
          const bool unplanned = car && n > VehicleSetup::kNumPitstopsValue &&
                                 n - VehicleSetup::kNumPitstopsValue > setup.PitStop(VehicleSetup::kNumPitstops).Setting;
          for (std::int32_t i = 0; i < value.Count; ++i) {
            // Sets the index directly, without the rule pass, so that each choice is reached even
            // where the rules would hold it back.
            value.Setting = i;
            Format(setup, group, n);
            // Copied out because the next call to Format writes over the value's text.
            const std::string text = value.text;
            SCOPED_TRACE(testing::Message() << group << " " << n << " choice " << i << " units " << units << " "
                                            << damperUnits << ": \"" << text << "\"");
            EXPECT_GE(text.size(), 1u);
            EXPECT_LE(text.size(), 32u);
            // Checked in both directions: the text has to appear where the value is lacking or
            // unplanned, and must not appear anywhere else.
            EXPECT_EQ(text == "N/A", lacking || unplanned);
            EXPECT_EQ(text.find("Unknown"), std::string::npos);
          }
          // Put back before the next value is visited, because texts depend on other values too: a
          // pit stop count left at its last choice would change which stops read as "N/A".
          value.Setting = value.Default;
          Format(setup, group, n);
        });
      }
    }
  });
}

// A third spring's dampers read as the corners' dampers do at the same
// value (not as a gear).
TEST_F(SampleGarageValuesTest, ThirdSpringDampersReadAsDampers) {
  VehicleDefinition definition;
  VehicleSetup setup;
  Load(SampleCars()[0], definition, setup);
  for (const int damperUnits : {0, 1}) {
    items.damperUnits.Set(damperUnits);
    for (const auto& [third, corner] : {std::pair{VehicleSetup::kFront3rdSlowBump, VehicleSetup::kSlowBump},
                                        std::pair{VehicleSetup::kFront3rdFastBump, VehicleSetup::kFastBump},
                                        std::pair{VehicleSetup::kRear3rdSlowRebound, VehicleSetup::kSlowRebound},
                                        std::pair{VehicleSetup::kRear3rdFastRebound, VehicleSetup::kFastRebound}}) {
      GarageValue& a = setup.General(third);
      GarageValue& b = setup.Corner(2, corner);
      // Gives the corner value the third spring's range, so that the same index means the same
      // damper value on both and the texts can be compared.
      b.Min = a.Min;
      b.Step = a.Step;
      b.Count = a.Count;
      a.Setting = b.Setting = 3;
      setup.FormatValue(third);
      setup.FormatCornerValue(2, corner);
      EXPECT_STREQ(a.text, b.text) << third;
      // Pins the text itself, as two equally wrong texts would pass the comparison above. Index 3
      // reads as 4 when dampers are numbers, and as a rate otherwise.
      EXPECT_STREQ(a.text, damperUnits == 0 ? "4" : "750 N/m/s") << third;
    }
  }
}

TEST_F(SampleGarageValuesTest, TheRulePassLeavesTheDefaultSetupAlone) {
  ForEachCar([&](const CarParams&, VehicleDefinition&, VehicleSetup& setup) {
    // With -1 for group and value the pass is run for no value in particular.
    setup.ApplyRules(-1, -1);
    ExpectDefaultSetup(setup);
    // Each value's own pass too.
    ForEachValue([&](int group, int n) { setup.ApplyRules(group, n); });
    ExpectDefaultSetup(setup);
  });
}

// The ranges a car offers beyond its tuned values start where a car
// without them sits, so its default setup (every value, the weight balance
// and the estimates) is the tuned car's: read without those lines, the
// definition gives the same.
TEST_F(SampleGarageValuesTest, TheAddedRangesLeaveTheTunedCarAsItIs) {
  // The names are compared with the start of a line once "Range=" is added. The last six, from
  // Packer on, are corner values and occur once per corner.
  static const char* const kAddedRanges[] = {
      "Wedge",          "RearToeIn",        "LeftTrackBar",       "RightTrackBar",       "Front3rdPacker",
      "Front3rdSpring", "Front3rdSlowBump", "Front3rdFastBump",   "Front3rdSlowRebound", "Front3rdFastRebound",
      "Rear3rdPacker",  "Rear3rdSpring",    "Rear3rdSlowBump",    "Rear3rdFastBump",     "Rear3rdSlowRebound",
      "Rear3rdFastRebound", "HandbrakePress", "EngineBoost",     "EngineBrakingMap",    "DiffPump",
      "DiffCoast",      "RearSplit",        "Packer",             "SpringRubber",        "FastBump",
      "FastRebound",    "BrakeDisc",        "BrakePad",
  };
  // Shared by all cars in turn, so the text is deleted again after each load.
  constexpr const char* kPlainName = "?|PLAIN_H_D_V";
  ForEachCar([&](const CarParams& car, VehicleDefinition& withRanges, VehicleSetup& ranged) {
    // Starts from the generator's text, which the first test holds equal to the file in content/.
    std::istringstream lines(DefinitionText(car));
    std::string plain;
    int dropped = 0;
    for (std::string line; std::getline(lines, line);) {
      bool added = false;
      // rfind with position 0 matches at the start of the line only, so "PackerRange=" does not
      // also claim a "Front3rdPackerRange=" line, which has its own entry.
      for (const char* name : kAddedRanges) added = added || line.rfind(std::string(name) + "Range=", 0) == 0;
      dropped += added ? 1 : 0;
      if (!added) plain += line + "\n";
    }
    // 22 car-wide lines and 6 corner lines for each of 4 corners make 46. Without this check a
    // misspelt name would drop nothing and the comparison below would pass for the wrong reason.
    EXPECT_EQ(dropped, 22 + 4 * 6);
    FileStream file;
    ASSERT_TRUE(file.OpenWrite(kPlainName, FileStream::kBackEndMemory, 1, false, false));
    ASSERT_TRUE(file.WriteText(plain.c_str()));
    // Closed before loading, so that the whole text is in the memory store when the reader opens
    // it.
    ASSERT_TRUE(file.Close());

    const std::string path = ContentVehicles() + car.fileName;
    VehicleDefinition without;
    VehicleSetup tuned;
    ASSERT_EQ(without.Load(kPlainName, tuned, path.c_str(), VehicleDefinition::kReadDefinition), 0);
    memoryFileStore.Delete(kPlainName);
    tuned.AdoptDefaults();
    ForEachValue([&](int group, int n) {
      // Compares values, not indices, because the same value can sit at a different index once its
      // range is gone.
      EXPECT_EQ(ranged.ValueOf(group, n).Value(), tuned.ValueOf(group, n).Value()) << group << " " << n;
    });
    // Fixed numbers for the weight balance, since the comparison above would also pass if both
    // cars had moved together.
    EXPECT_EQ(ranged.General(VehicleSetup::kCGRight).Value(), 0.5);
    EXPECT_EQ(ranged.General(VehicleSetup::kCGRear).Value(), 0.52);
    ranged.ComputeEstimates(withRanges);
    tuned.ComputeEstimates(without);
    // The estimates draw on the definition as well as the setup, so equal texts also cover effects
    // that the values alone do not show.
    EXPECT_EQ(ranged.estimateValues, tuned.estimateValues);
  });
}

}  // namespace
