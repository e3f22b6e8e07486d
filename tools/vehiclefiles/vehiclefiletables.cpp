/*
 * Supplies the sample tyre, cars, gears, damage and head as parameter tables that the file writers
 * turn into text. Each accessor builds its table on the first call and then returns a reference to
 * that same object. Cars start from a common base, are given their file names, and then override
 * what differs, so a change to the base reaches each car that does not override it. Slip curves
 * are calculated on demand from their few parameters.
 */
#include "vehiclefiletables.h"

#include <algorithm>
#include <cmath>

// Samples sin(shape x atan(stiffness x slip)), the tyre Magic Formula without its curvature term,
// and scales it to a peak of 1. The first point is 0, so at least two points are needed for a peak
// to divide by. With stiffness 10.5 and shape 1.55 the peak falls at a slip of about 0.153, well
// inside 36 points spaced 0.008 apart (0 to 0.28).
std::vector<double> SlipCurvePoints(const SlipCurveParams& curve) {
  std::vector<double> raw;
  for (int i = 0; i < curve.points; ++i) {
    const double slip = i * curve.step;
    raw.push_back(std::sin(curve.shape * std::atan(curve.stiffness * slip)));
  }
  // The peak is the highest sampled value, not the formula's own, so one point comes out as
  // exactly 1.
  const double peak = *std::max_element(raw.begin(), raw.end());
  std::vector<double> points;
  // Rounded to four decimals.
  for (const double value : raw) points.push_back(std::nearbyint(value / peak * 10000.0) / 10000.0);
  return points;
}

namespace {

// The dry tyre that the other compounds are scaled from. The rear is larger and wider than the
// front and grips slightly more; values without a front/rear choice are common to both.
AxleParams DryAxle(bool front) {
  AxleParams axle{};
  axle.dryLatLong = front ? Pair{1.72, 1.68} : Pair{1.76, 1.72};
  axle.wetLatLong = {1.05, 1.02};
  axle.radius = front ? 0.326 : 0.338;
  axle.width = front ? 0.305 : 0.330;
  axle.springBase = 145000.0;
  axle.springkPa = 820.0;
  axle.damper = 1400.0;
  axle.loadSens = {-0.000018, 0.12, 42000.0};
  axle.latPeak = {0.085, 0.105, 26000.0};
  axle.longPeak = {0.095, 0.115, 26000.0};
  axle.rollingResistance = 1150.0;
  axle.heating = {0.52, 0.011};
  axle.temperatures = {88.0, 22.0};
  axle.optimumPressure = {145.0, 0.0002};
  axle.wearRate = 3.6e-8;
  axle.softness = front ? 0.62 : 0.60;
  return axle;
}

// Works on its own copy, so the dry axle stays intact for the next compound. Grip and wear are
// factors on the dry values, but softness replaces the old value outright.
AxleParams Scaled(AxleParams axle, double dryGrip, double wetGrip, double softness, double wear) {
  axle.dryLatLong = {axle.dryLatLong[0] * dryGrip, axle.dryLatLong[1] * dryGrip};
  axle.wetLatLong = {axle.wetLatLong[0] * wetGrip, axle.wetLatLong[1] * wetGrip};
  axle.softness = softness;
  axle.wearRate *= wear;
  return axle;
}

}  // namespace

const TireBrandParams& SampleTireBrand() {
  static const TireBrandParams brand = [] {
    TireBrandParams b;
    b.fileName = "Meridian/Meridian.tbc";
    b.title = "Meridian control tyre";
    b.curves = {
        {"Lat", 0.008, 0.6, 36, 10.5, 1.55},
        {"Braking", 0.008, 0.8, 36, 9.0, 1.65},
        {"Tractive", 0.008, 0.8, 36, 9.5, 1.6},
    };
    // All three compounds derive from these two axles, so a change in DryAxle moves them together.
    const AxleParams front = DryAxle(true);
    const AxleParams rear = DryAxle(false);
    // Front wet grip along the first axis climbs from 1.05 to 1.05 x 1.35 = 1.4175 and 1.05 x 1.6
    // = 1.68, while dry grip drops from 1.72 to 1.548 and 1.3416.
    b.compounds = {
        {"Dry", false, front, rear},
        {"Intermediate Compound", true, Scaled(front, 0.9, 1.35, 0.78, 1.6), Scaled(rear, 0.9, 1.35, 0.76, 1.6)},
        {"Wet Compound", true, Scaled(front, 0.78, 1.6, 0.9, 2.2), Scaled(rear, 0.78, 1.6, 0.88, 2.2)},
    };
    return b;
  }();
  return brand;
}

namespace {

// Common starting point for the sample cars. The braces clear what is not set here, such as the
// title and file names, which each car must fill in.
CarParams BaseCar() {
  CarParams c{};
  c.mass = 1180.0;
  c.inertia = {1420.0, 1560.0, 420.0};
  c.cgHeight = 0.33;
  c.fuelTankPos = {0.0, 0.25, 0.35};
  // Four corners in left-right mirrored pairs. Forward is negative z, as with the wings below.
  c.undertray = {Triple{0.72, 0.0, -1.6}, Triple{-0.72, 0.0, -1.6}, Triple{0.74, 0.0, 1.55}, Triple{-0.74, 0.0, 1.55}};
  // Four-number ranges read first value, step, number of settings and default index, counted from
  // 0. Here the default is 5 + 75 x 1 = 80 litres and the largest of the 116 settings is 120. The
  // default index must stay below the number of settings.
  c.fuel = {5.0, 1.0, 116.0, 75.0};
  c.numPitstops = {0.0, 1.0, 4.0, 1.0};
  c.pitstop = {10.0, 2.0, 50.0, 20.0};
  // Ballast moves the weight by up to 2% either way; the defaults are the
  // car's own balance (0.48 + 4 x 0.005 is exactly 0.5, 0.5 + 4 x 0.005
  // exactly 0.52).
  c.cgRight = {0.48, 0.005, 9.0, 4.0};
  c.cgRear = {0.5, 0.005, 9.0, 4.0};
  // Defaults to -2 + 8 x 0.25 = 0, the middle of its 17 settings.
  c.wedge = {-2.0, 0.25, 17.0, 8.0};
  c.tcPenalty = {0.0, 8.0, 14.0};
  c.absPenalty = {0.0, 6.0, 10.0};
  c.clutchPenalty = {0.0, 2.0};
  // Lift is negative where the wing presses the car down. The last range is the wing setting: 5
  // out of 0 to 11 here, 8 out of 0 to 15 at the rear.
  c.frontWing = {{0.065, 0.0042, 0.0}, {-0.42, -0.035, 0.0}, {0.0, 0.12, -2.05}, -0.8,
                 {0.02, 0.0, 0.0}, {0.0, 0.12, 0.0}, {0.0, 1.0, 12.0, 5.0}};
  c.rearWing = {{0.14, 0.0095, 0.0}, {-0.85, -0.062, 0.0}, {0.0, 0.92, 2.1}, 0.0,
                {0.03, 0.0, 0.0}, {0.0, 0.2, 0.0}, {0.0, 1.0, 16.0, 8.0}};
  c.fender = {{0.82, 0.35, -1.3}, {0.012, 0.004, 0.0}, {-0.02, -0.006, 0.0}, {18.0, 1.2}, {0.0, 0.005, 5.0, 0.0}};
  c.bodyDragBase = 0.31;
  c.bodyDragHeightAvg = 0.42;
  c.bodyDragHeightDiff = 0.25;
  c.radiatorDrag = 0.018;
  c.radiatorLift = 0.006;
  c.brakeDuctDrag = 0.008;
  c.brakeDuctLift = 0.002;
  c.radiator = {0.0, 1.0, 5.0, 2.0};
  c.brakeDuct = {0.0, 1.0, 4.0, 1.0};
  c.bodyRight = {1.9, 0.0, 0.0};
  c.bodyDown = {0.0, 2.6, 0.0};
  c.bodyFore = {0.0, -0.05, 0.45};
  c.baseDropoff = 0.42;
  c.leadingExponent = 2.2;
  c.followingExponent = 3.1;
  c.vehicleWidth = 1.95;
  c.diffuserBase = {-0.25, -1.8, 3.5};
  c.diffuserFrontHeight = -0.9;
  c.diffuserRake = {0.01, -2.5, 15.0};
  c.diffuserLimits = {0.0, 0.2, 0.04};
  c.diffuserCenter = {0.0, 0.1, 1.1};

  c.wheelTrack = {1.62, 1.60};
  c.wheelBase = 2.65;
  // Defaults to 20000 + 4 x 5000 = 40000, against 10000 + 3 x 5000 = 25000 at the rear.
  c.frontAntiSway = {20000.0, 5000.0, 10.0, 4.0};
  c.rearAntiSway = {10000.0, 5000.0, 8.0, 3.0};
  c.frontToeIn = {-0.5, 0.05, 21.0, 10.0};
  c.rearToeIn = {-0.5, 0.05, 21.0, 10.0};  // its default reads back as exactly 0 radians
  c.trackBar = FixedRange(0.0);
  // All six ranges start at 0 and default to index 0, so the third spring adds nothing until it is
  // set.
  c.front3rd = {{0.0, 0.001, 21.0, 0.0}, {0.0, 10000.0, 11.0, 0.0}, {0.0, 250.0, 21.0, 0.0},
                {0.0, 250.0, 21.0, 0.0}, {0.0, 250.0, 21.0, 0.0}, {0.0, 250.0, 21.0, 0.0}};
  // A copy taken now: later changes to front3rd do not carry over.
  c.rear3rd = c.front3rd;
  c.caster = {5.0, 0.25, 13.0, 6.0};
  c.upshiftRpm = 7600.0;
  c.steerLock = {12.0, 1.0, 10.0, 6.0};
  // Defaults to 0.40 + 20 x 0.005 = 0.5, an even split, with equal room either way.
  c.rearBrake = {0.40, 0.005, 41.0, 20.0};
  // Defaults to 0.70 + 25 x 0.01 = 0.95; the last setting is exactly full pressure, 1.0.
  c.brakePressure = {0.70, 0.01, 31.0, 25.0};
  c.handbrakePress = {0.0, 0.05, 21.0, 0.0};
  // Rows run by rising engine speed. The third number is the one the cars below scale for more or
  // less power; the second, negative throughout, they leave alone.
  c.engine.torqueCurve = {
      {0.0, -30.0, 0.0},      {1000.0, -35.0, 210.0}, {2000.0, -38.0, 290.0}, {3000.0, -41.0, 345.0},
      {4000.0, -45.0, 390.0}, {5000.0, -49.0, 420.0}, {6000.0, -54.0, 425.0}, {7000.0, -60.0, 400.0},
      {8000.0, -67.0, 350.0}, {9000.0, -75.0, 280.0},
  };
  c.engine.restrictorFactor = 0.78;
  c.engine.fuelConsumption = 5.2e-5;
  c.engine.inertia = 0.12;
  c.engine.idleRpm = {900.0, 1300.0};
  // Defaults to 8200 + 4 x 100 = 8600 and reaches 8900 at most, which keeps the limit inside the
  // torque curve's last row at 9000.
  c.engine.revLimit = {8200.0, 100.0, 8.0, 4.0};
  c.engine.boost = {0.0, 1.0, 3.0, 0.0};
  c.engine.brakingMap = {0.0, 1.0, 5.0, 0.0};
  c.forwardGears = 6;
  c.finalDriveSetting = 2;
  // One setting per forward gear, so a car that changes forwardGears has to look at this list too.
  c.gearSettings = {0, 2, 4, 5, 6, 7};
  c.diffPump = {0.0, 0.05, 11.0, 0.0};
  c.diffPower = {0.0, 0.05, 11.0, 5.0};
  c.diffCoast = {0.0, 0.05, 11.0, 0.0};
  c.diffPreload = {0.0, 5.0, 21.0, 8.0};
  c.rearSplit = FixedRange(0.5);
  // The first range defaults to -4.0 + 15 x 0.1 = -2.5, against -3.0 + 12 x 0.1 = -1.8 at the
  // rear; the fourth to 130000 against 145000.
  c.front = {{-4.0, 0.1, 41.0, 15.0}, {130.0, 1.0, 41.0, 20.0}, {0.045, 0.001, 31.0, 10.0},
             {90000.0, 5000.0, 21.0, 8.0}, {2000.0, 250.0, 21.0, 8.0}, {4000.0, 250.0, 21.0, 10.0},
             3200.0, {20.0, 400.0, 650.0, 1000.0}, {0.08, 0.12}};
  c.rear = {{-3.0, 0.1, 31.0, 12.0}, {130.0, 1.0, 41.0, 20.0}, {0.060, 0.001, 41.0, 15.0},
            {100000.0, 5000.0, 21.0, 9.0}, {2200.0, 250.0, 21.0, 8.0}, {4400.0, 250.0, 21.0, 10.0},
            2600.0, {20.0, 400.0, 650.0, 1000.0}, {0.09, 0.13}};
  // Settings shared by both axles. This must follow the two assignments above, which replace the
  // whole struct and would wipe these fields.
  for (WheelParams* wheel : {&c.front, &c.rear}) {
    wheel->packer = {0.0, 0.001, 21.0, 0.0};
    wheel->springRubber = {0.0, 10000.0, 11.0, 0.0};
    wheel->fastBump = {0.0, 250.0, 21.0, 0.0};
    wheel->fastRebound = {0.0, 250.0, 21.0, 0.0};
    wheel->brakeDisc = FixedRange(0.0);
    wheel->brakePad = {0.0, 1.0, 4.0, 0.0};
  }
  return c;
}

// The car's own files beside its definition: stem + suffix.
void NameCarFiles(CarParams& car, const std::string& folder, const std::string& stem) {
  // Definition, setup and sound names are full paths below the vehicles folder. The model and
  // engine names are bare stems, because the writing program adds the folder and the ending, and
  // "_RP" for the restrictor engine.
  car.fileName = "Meridian/" + folder + "/" + stem + ".hdv";
  car.modelFile = stem;
  car.engine.fileName = stem + "_Engine";
  car.setupFile.fileName = "Meridian/" + folder + "/" + stem + ".svm";
  car.sounds.fileName = "Meridian/" + folder + "/" + stem + ".sfx";
  car.sounds.soundFolder = stem;
  // Each layer's second speed lies above the next layer's first (3600 over 3200, 6200 over 5800),
  // so neighbours overlap. Cars with other layers replace the whole list afterwards.
  car.sounds.layers = {{800.0, 3600.0, 2500.0}, {3200.0, 6200.0, 4800.0}, {5800.0, 9000.0, 7200.0}};
  car.sounds.trannyBlendRpm = {3000.0, 7000.0};
}

}  // namespace

// Each car takes a fresh BaseCar, then its names, then its differences. Naming has to come first
// because it also sets the sound layers and blend speeds that some cars override.
const std::vector<CarParams>& SampleCars() {
  static const std::vector<CarParams> cars = [] {
    CarParams arvane = BaseCar();
    NameCarFiles(arvane, "Arvane", "A9GT");
    arvane.title = "Arvane A9 GT";
    arvane.upgrades = true;
    arvane.collisionBodyChecksum = 923560599;
    // Assigning the braces replaces the whole struct, so the file name from NameCarFiles is passed
    // back in to keep it.
    arvane.setupFile = {arvane.setupFile.fileName, 60, 10, 8};

    CarParams korrel = BaseCar();
    NameCarFiles(korrel, "Korrel", "K17GT");
    korrel.title = "Korrel K-17 GT";
    korrel.upgrades = true;
    korrel.collisionBodyChecksum = -576158984;
    korrel.setupFile = {korrel.setupFile.fileName, 55, 9, 7};
    // Scales only the third column: the peak of 425 becomes 442.
    for (Triple& point : korrel.engine.torqueCurve) point[2] *= 1.04;
    // Defaults to 8000 + 3 x 100 = 8300 and ends at 8700, still within the torque curve.
    korrel.engine.revLimit = {8000.0, 100.0, 8.0, 3.0};
    korrel.gearSettings = {0, 2, 3, 5, 6, 7};
    korrel.mass = 1215.0;
    korrel.inertia = {1480.0, 1610.0, 445.0};
    korrel.cgHeight = 0.345;
    korrel.frontWing.liftParams = {-0.39, -0.032, 0.0};
    korrel.rearWing.dragParams = {0.13, 0.0102, 0.0};
    korrel.rearWing.liftParams = {-0.9, -0.058, 0.0};
    korrel.bodyDragBase = 0.325;
    korrel.sounds.layers = {{900.0, 3800.0, 2700.0}, {3400.0, 6400.0, 5000.0}, {6000.0, 8800.0, 7500.0}};

    CarParams vento = BaseCar();
    NameCarFiles(vento, "Tessaro", "VentoPace");
    vento.title = "Tessaro Vento Pace Car";
    vento.collisionBodyChecksum = -814061219;
    vento.setupFile = {vento.setupFile.fileName, 40, 4, 9};
    // The peak of 425 becomes 382.5.
    for (Triple& point : vento.engine.torqueCurve) point[2] *= 0.9;
    vento.forwardGears = 5;
    vento.gearSettings = {1, 9};  // the garage spreads two given gears over five
    vento.mass = 1390.0;
    vento.inertia = {1650.0, 1820.0, 520.0};
    vento.cgHeight = 0.42;
    // Defaults to 10 + 60 = 70 litres and holds 90 at most.
    vento.fuel = {10.0, 1.0, 81.0, 60.0};
    vento.frontWing.liftParams = {-0.12, -0.01, 0.0};
    vento.rearWing.dragParams = {0.05, 0.004, 0.0};
    vento.rearWing.liftParams = {-0.2, -0.015, 0.0};
    vento.bodyDragBase = 0.36;
    vento.diffuserBase = {-0.08, -0.6, 1.0};
    // Only two layers, so the sound file names just COAST1, COAST2, POWER1 and POWER2 for the
    // engine; the ranges still overlap, from 3800 to 4200.
    vento.sounds.layers = {{700.0, 4200.0, 3000.0}, {3800.0, 7500.0, 5600.0}};
    vento.sounds.trannyBlendRpm = {2500.0, 6000.0};
    return std::vector<CarParams>{arvane, korrel, vento};
  }();
  return cars;
}

const GearFileParams& SampleGearFile() {
  // Both lists are ordered by ratio: the first runs from 33/16 = 2.06 down to 12/34 = 0.35, the
  // second from 11/38 = 0.289 down to 9/37 = 0.243. Inserting a pair moves the position of all
  // that follow it.
  static const GearFileParams gears{
      "Meridian/GTM_Gears.ini",
      {{33, 16}, {31, 16}, {30, 17}, {29, 18}, {28, 19}, {27, 20}, {26, 22}, {25, 24},
       {24, 26}, {22, 28}, {20, 30}, {18, 31}, {16, 32}, {14, 33}, {12, 34}},
      {{11, 38}, {11, 40}, {10, 37}, {10, 39}, {9, 37}},
      {30, 42},
  };
  return gears;
}

const DamageFileParams& SampleDamageFile() {
  // Values are matched to the struct's fields by position alone, so their order must follow its
  // declaration. The four nested impact entries cover the front (z -2.3), the rear (z 2.3) and two
  // mirrored sides (x 0.9 and -0.9).
  static const DamageFileParams damage{
      "Meridian/GTM_Damage.ini",
      0.003,
      0.00003,
      2.0,
      60000.0,
      0.000025,
      2000.0,
      55000.0,
      60000.0,
      160000.0,
      1.0,
      0.5,
      1.0,
      {{40000.0, {0.0, 0.4, -2.3}, {6.0, 0.8, 0.3, 0.8}},
       {45000.0, {0.0, 0.5, 2.3}, {7.0, 0.9, 0.3, 0.9}},
       {30000.0, {0.9, 0.4, -1.5}, {2.0, 0.2, 0.2, 0.2}},
       {30000.0, {-0.9, 0.4, -1.5}, {2.0, 0.2, 0.2, 0.2}}},
      "GTM_HOOD",
      12.0,
      0.15,
      0.04,
      {{0.0, 0.3, 0.0, 0.9}},
      {{0.0, 0.75, 0.3, 0.45}},
      {"SLOT", "FWING", "RWING"},
      {"FLSUSPINS", "FRSUSPINS", "RLSUSPINS", "RRSUSPINS"},
      {0.1, 0.9},
  };
  return damage;
}

// In each spring row the two points are equal. Only the headrest row has the 0.04 gap, and the
// last row has no stiffness, just damping of 60.
const HeadFileParams& SampleHeadFile() {
  // A neck spring and a tether at the crown hold the head up and upright;
  // two sliding springs centre it fore-aft and sideways; the headrest and
  // the cockpit sides act past 4 cm; a little free damping settles it.
  static const HeadFileParams head{
      "Meridian/GTM_Head.ini",
      kModelHeadMass,
      {0.035, 0.03, 0.035},
      {-0.03, -0.03, -0.04},
      {0.03, 0.02, 0.04},
      {-6.0, -8.0, -6.0},
      {6.0, 8.0, 6.0},
      {
          {"NORMAL", {0.0, 1.0, 0.0}, {0.0, -0.1, 0.0}, {0.0, -0.1, 0.0}, 0.0, 30000.0, 400.0},
          {"NORMAL", {0.0, 1.0, 0.0}, {0.0, 0.12, 0.0}, {0.0, 0.12, 0.0}, 0.0, 8000.0, 150.0},
          {"SLIDING", {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0.0, 6000.0, 120.0},
          {"SLIDING", {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0.0, 6000.0, 120.0},
          {"NORMAL", {0.0, 1.0, 0.0}, {0.0, 0.0, 0.09}, {0.0, 0.0, 0.09}, 0.04, 40000.0, 600.0},
          {"FREEDAMPING", {0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0.0, 0.0, 60.0},
      },
  };
  return head;
}
