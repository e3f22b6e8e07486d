#include "vehiclefilewriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "vehiclefiletables.h"

namespace {

// The shortest text that reads back as the same double.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <std::size_t N>
std::string List(const std::array<double, N>& values) {
  std::string text = "(";
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += ',';
    text += Number(values[i]);
  }
  return text + ")";
}

// A point to the millimetre, so the file reads cleanly.
std::string Point(double x, double y, double z) {
  auto mm = [](double v) { return std::nearbyint(v * 1000.0) / 1000.0; };
  return List(Triple{mm(x), mm(y), mm(z)});
}

std::string Range(const std::string& key, const RangeParams& range) {
  return key + "Range=(" + Number(range.min) + "," + Number(range.step) + "," + Number(range.count) + ") " + key +
         "Setting=" + Number(range.setting);
}

// The six ranges of a third spring, named with its prefix.
void WriteThirdSpring(std::ostringstream& out, const std::string& prefix, const ThirdSpringParams& third) {
  out << Range(prefix + "Packer", third.packer) << "\n"
      << Range(prefix + "Spring", third.spring) << "\n"
      << Range(prefix + "SlowBump", third.slowBump) << "\n"
      << Range(prefix + "FastBump", third.fastBump) << "\n"
      << Range(prefix + "SlowRebound", third.slowRebound) << "\n"
      << Range(prefix + "FastRebound", third.fastRebound) << "\n";
}

void WriteAxle(std::ostringstream& out, const char* group, const AxleParams& axle, const char* latCurve) {
  out << group << "\n"
      << "DryLatLong=" << List(axle.dryLatLong) << " WetLatLong=" << List(axle.wetLatLong) << "\n"
      << "Radius=" << Number(axle.radius) << " Width=" << Number(axle.width) << "\n"
      << "SpringBase=" << Number(axle.springBase) << " SpringkPa=" << Number(axle.springkPa)
      << " Damper=" << Number(axle.damper) << "\n"
      << "LoadSens=" << List(axle.loadSens) << "\n"
      << "LatPeak=" << List(axle.latPeak) << " LongPeak=" << List(axle.longPeak) << "\n"
      << "RollingResistance=" << Number(axle.rollingResistance) << " Heating=" << List(axle.heating) << "\n"
      << "Temperatures=" << List(axle.temperatures) << " OptimumPressure=" << List(axle.optimumPressure) << "\n"
      << "WearRate=" << Number(axle.wearRate) << " Softness=" << Number(axle.softness) << "\n"
      << "LatCurve=" << latCurve << "\n"
      << "BrakingCurve=Braking\n"
      << "TractiveCurve=Tractive\n";
}

void WriteWing(std::ostringstream& out, const char* prefix, const WingParams& wing, bool front) {
  const std::string p = prefix;
  out << p << "DragParams=" << List(wing.dragParams) << "\n"
      << p << "LiftParams=" << List(wing.liftParams) << "\n";
  if (front) out << p << "LiftHeight=" << Number(wing.liftHeight) << "\n";
  out << p << "Right=" << List(wing.right) << " " << p << "Down=" << List(wing.down) << "\n"
      << p << "Center=" << List(wing.center) << "\n"
      << Range(p, wing.range) << "\n";
}

void WriteFender(std::ostringstream& out, const char* section, const FenderParams& fender, double side) {
  const Triple center{fender.center[0] * side, fender.center[1], fender.center[2]};
  out << section << "\n"
      << "FenderCenter=" << List(center) << "\n"
      << "FenderDragParams=" << List(fender.dragParams) << " FenderLiftParams=" << List(fender.liftParams) << "\n"
      << "FenderPeakYaw=" << List(fender.peakYaw) << "\n"
      << Range("FenderFlare", fender.flare) << "\n\n";
}

// One corner of the independent suspension: the upright, the wheel on its
// bearing and the five bars (two wishbones and a steering or toe link).
// Wheel centre (x, r, z); side +1 on the left, -1 on the right.
void WriteCorner(std::ostringstream& out, const std::string& corner, double x, double r, double z, double side,
                 bool steered) {
  const std::string spindle = corner + "_spindle";
  const std::string wheel = corner + "_wheel";
  const auto point = Point;
  auto bar = [&](const std::string& name, const std::string& outer, const std::string& inner) {
    out << "[BAR]\nname=" << corner << "_" << name << " posbody=" << spindle << " negbody=body\npos=" << outer
        << " neg=" << inner << "\n\n";
  };
  out << "[BODY]\nname=" << spindle << " mass=15 inertia=(0.3,0.25,0.3)\npos=" << point(x - side * 0.1, r, z)
      << "\n\n"
      << "[BODY]\nname=" << wheel << " mass=20 inertia=(1,0.6,0.6)\npos=" << point(x, r, z) << "\n\n"
      << "[JOINT&HINGE]\nname=" << corner << "_hub posbody=" << wheel << " negbody=" << spindle << "\npos=" << wheel
      << " axis=(1,0,0)\n\n";
  const double upper = x - side * 0.14;
  const double lower = x - side * 0.08;
  bar("fore_upper", point(upper, r + 0.2, z), point(x - side * 0.46, r + 0.16, z - 0.22));
  bar("aft_upper", point(upper, r + 0.2, z), point(x - side * 0.46, r + 0.16, z + 0.22));
  bar("fore_lower", point(lower, r - 0.18, z), point(x - side * 0.54, r - 0.16, z - 0.26));
  bar("aft_lower", point(lower, r - 0.18, z), point(x - side * 0.54, r - 0.16, z + 0.26));
  bar(steered ? "steering" : "toe_link", point(x - side * 0.1, r - 0.02, z + 0.15),
      point(x - side * 0.52, r - 0.02, z + 0.15));
}

}  // namespace

std::string ModelFileText(const CarParams& car, const TireBrandParams& brand) {
  const CompoundParams& tyres = brand.compounds.front();
  const double unsprung = 4 * (15.0 + 20.0);
  const double carried = kModelHeadMass + kModelTankMass;
  std::ostringstream out;
  out << "// " << car.title << ": suspension model (written by tools/vehiclefiles)\n"
      << "// The car's own axes: x to the left, y up, z to the rear; metres, kg, kg m^2.\n"
      << "// The car rests with its wheel centres one tyre radius above y = 0, on the\n"
      << "// definition's tracks and wheelbase.\n\n"
      << "[BODY]\nname=body mass=" << Number(car.mass - unsprung - carried) << " inertia=" << List(car.inertia)
      << "\npos=" << List(Triple{0.0, car.cgHeight, 0.0}) << "\n\n"
      << "// The fuel tank and the driver's head: free bodies the car's physics holds.\n"
      << "[BODY]\nname=fuel_tank mass=" << Number(kModelTankMass) << " inertia=(0.5,0.5,0.5)\npos="
      << Point(car.fuelTankPos[0], car.cgHeight + car.fuelTankPos[1], car.fuelTankPos[2]) << "\n\n"
      << "[BODY]\nname=driver_head mass=" << Number(kModelHeadMass) << " inertia=(0.035,0.03,0.035)\npos="
      << Point(kModelHeadOffset[0], car.cgHeight + kModelHeadOffset[1], kModelHeadOffset[2]) << "\n\n";
  const std::array<const char*, 4> corners{"fl", "fr", "rl", "rr"};
  for (std::size_t w = 0; w < corners.size(); ++w) {
    const bool front = w < 2;
    const double side = (w & 1u) == 0 ? 1.0 : -1.0;
    const double x = side * 0.5 * car.wheelTrack[front ? 0 : 1];
    const double z = (front ? -0.5 : 0.5) * car.wheelBase;
    WriteCorner(out, corners[w], x, front ? tyres.front.radius : tyres.rear.radius, z, side, front);
  }
  return out.str();
}

std::string TireBrandText(const TireBrandParams& brand) {
  std::ostringstream out;
  out << "// " << brand.title << ": slip curves and compounds (written by tools/vehiclefiles)\n\n";
  for (const SlipCurveParams& curve : brand.curves) {
    out << "[SLIPCURVE]\n"
        << "Name=\"" << curve.name << "\"\n"
        << "Step=" << Number(curve.step) << "\n"
        << "DropoffFunction=" << Number(curve.dropoffFunction) << "\n"
        << "Data:\n";
    const std::vector<double> points = SlipCurvePoints(curve);
    for (std::size_t i = 0; i < points.size(); ++i) {
      char value[16];
      std::snprintf(value, sizeof value, "%.4f", points[i]);
      out << value << ((i + 1) % 12 == 0 || i + 1 == points.size() ? "\n" : " ");
    }
    out << "\n";
  }
  for (const CompoundParams& compound : brand.compounds) {
    out << "[COMPOUND]\n"
        << "Name=\"" << compound.name << "\"\n"
        << "WetWeather=" << (compound.wetWeather ? 1 : 0) << "\n";
    WriteAxle(out, "FRONT:", compound.front, "Lat");
    WriteAxle(out, "REAR:", compound.rear, "Lat");
    out << "\n";
  }
  return out.str();
}

std::string DefinitionText(const CarParams& car) {
  std::ostringstream out;
  out << "// " << car.title << ": physics definition (written by tools/vehiclefiles)\n\n"
      << "[GENERAL]\n"
      << "TireBrand=Meridian\n"
      << "DamageFile=GTM_Damage\n"
      << "Mass=" << Number(car.mass) << "\n"
      << "Inertia=" << List(car.inertia) << "\n"
      << "CGHeight=" << Number(car.cgHeight) << "\n"
      << "FuelTankPos=" << List(car.fuelTankPos) << "\n"
      << "FLUndertray=" << List(car.undertray[0]) << " FRUndertray=" << List(car.undertray[1]) << "\n"
      << "RLUndertray=" << List(car.undertray[2]) << " RRUndertray=" << List(car.undertray[3]) << "\n"
      << Range("CGRight", car.cgRight) << "\n"
      << Range("CGRear", car.cgRear) << "\n"
      << Range("Wedge", car.wedge) << "\n"
      << "FrontTireCompoundSetting=0 RearTireCompoundSetting=0\n"
      << Range("Fuel", car.fuel) << "\n"
      << Range("NumPitstops", car.numPitstops) << "\n";
  for (const char* stop : {"Pitstop1", "Pitstop2", "Pitstop3"}) out << Range(stop, car.pitstop) << "\n";
  // The driver steers at the waypoint whose speed band the car's speed falls
  // in; our circuits' waypoints lie 5 m apart, so a band every 6 m/s keeps
  // the aim about 0.8 s ahead: nearer, the steering overshoots at the limit;
  // further, the car cuts across the inside of the corners.
  out << "AIAimSpeedsPerWP=(6,12,18,24,30,36,42,48)\n"
      // The computer drivers' fuel use: a full setup tank lasts the default
      // quick race of 50 minutes, which they run without refuelling.
      << "AIFuelMult=0.7\n";
  if (car.collisionBodyChecksum != 0) out << "CollisionBodyChecksum=" << car.collisionBodyChecksum << "\n";
  out << "\n"
      << "[PITMENU]\n"
      << "StopGo=1 Fuel=1 FrontRearTires=(1,1) FrontWing=1 Driver=1 Damage=1\n"
      // The crew's times: a fuel rig of 10 litres a second after a
      // second's coupling, 6 s for two tyres or four, a nose swap, and a
      // body repair that grows with the damage.
      << "Preparation=(150,25,0.5,4.5) FuelTime=(10,1.5,1,0.5,1) TireTime=(6,6,1.5,1)\n"
      << "FenderFlareTime=3.5 FrontWingTime=(7,9) RearWingTime=(8,30) DriverTime=(10,1.5,4,1)\n"
      << "DamageTime=(8,1.5,80,1)\n\n"
      << "[AIDPENALTIES]\n"
      << "TC=" << List(car.tcPenalty) << "\n"
      << "ABS=" << List(car.absPenalty) << "\n"
      << "Clutch=" << List(car.clutchPenalty) << "\n\n"
      << "[FRONTWING]\n";
  WriteWing(out, "FW", car.frontWing, true);
  out << "\n[REARWING]\n";
  WriteWing(out, "RW", car.rearWing, false);
  out << "\n";
  WriteFender(out, "[LEFTFENDER]", car.fender, 1.0);
  WriteFender(out, "[RIGHTFENDER]", car.fender, -1.0);
  out << "[BODYAERO]\n"
      << "BaseDropoff=" << Number(car.baseDropoff) << " LeadingExponent=" << Number(car.leadingExponent)
      << " FollowingExponent=" << Number(car.followingExponent) << " VehicleWidth=" << Number(car.vehicleWidth) << "\n"
      << "BodyDragBase=" << Number(car.bodyDragBase) << " BodyDragHeightAvg=" << Number(car.bodyDragHeightAvg)
      << " BodyDragHeightDiff=" << Number(car.bodyDragHeightDiff) << "\n"
      << "BodyRight=" << List(car.bodyRight) << " BodyDown=" << List(car.bodyDown) << " BodyFore="
      << List(car.bodyFore) << "\n"
      << "RadiatorDrag=" << Number(car.radiatorDrag) << " RadiatorLift=" << Number(car.radiatorLift) << "\n"
      << "BrakeDuctDrag=" << Number(car.brakeDuctDrag) << " BrakeDuctLift=" << Number(car.brakeDuctLift) << "\n"
      << Range("Radiator", car.radiator) << "\n"
      << Range("BrakeDuct", car.brakeDuct) << "\n\n"
      << "[DIFFUSER]\n"
      << "DiffuserBase=" << List(car.diffuserBase) << " DiffuserFrontHeight=" << Number(car.diffuserFrontHeight) << "\n"
      << "DiffuserRake=" << List(car.diffuserRake) << " DiffuserLimits=" << List(car.diffuserLimits) << "\n"
      << "DiffuserCenter=" << List(car.diffuserCenter) << "\n\n"
      << "[SUSPENSION]\n"
      << "PhysicalModelFile=" << car.modelFile << "\n"
      << "FrontWheelTrack=" << Number(car.wheelTrack[0]) << " RearWheelTrack=" << Number(car.wheelTrack[1]) << "\n"
      << "LeftWheelBase=" << Number(car.wheelBase) << " RightWheelBase=" << Number(car.wheelBase) << "\n"
      << "SpringBasedAntiSway=1 AllowNoAntiSway=1\n"
      << Range("FrontAntiSway", car.frontAntiSway) << "\n"
      << Range("RearAntiSway", car.rearAntiSway) << "\n"
      << Range("FrontToeIn", car.frontToeIn) << "\n"
      << Range("RearToeIn", car.rearToeIn) << "\n"
      << Range("LeftCaster", car.caster) << "\n"
      << Range("RightCaster", car.caster) << "\n"
      << "// No track bar: the rear suspension is independent.\n"
      << Range("LeftTrackBar", car.trackBar) << "\n"
      << Range("RightTrackBar", car.trackBar) << "\n"
      << "// Third springs on offer, detached by default.\n";
  WriteThirdSpring(out, "Front3rd", car.front3rd);
  WriteThirdSpring(out, "Rear3rd", car.rear3rd);
  out << "\n"
      << "[CONTROLS]\n"
      << "UpshiftAlgorithm=(0.975," << Number(car.upshiftRpm) << ")\n"
      << "DownshiftAlgorithm=(0.91,0.8,0.6)\n"
      << "TractionControlGrip=(1.0,0.2) TractionControlLevel=(0.3,0.9)\n"
      << "ABSGrip=(1.0,0.2) ABSLevel=(0.3,0.9) ABS4Wheel=1\n"
      << Range("SteerLock", car.steerLock) << "\n"
      << Range("RearBrake", car.rearBrake) << "\n"
      << Range("BrakePressure", car.brakePressure) << "\n"
      << Range("HandbrakePress", car.handbrakePress) << "\n\n"
      << "[ENGINE]\n"
      << "Normal=" << car.engine.fileName << "\n"
      << "RestrictorPlate=" << car.engine.fileName << "_RP\n"
      << Range("RevLimit", car.engine.revLimit) << "\n"
      << Range("EngineBoost", car.engine.boost) << "\n"
      << Range("EngineBrakingMap", car.engine.brakingMap) << "\n\n"
      << "[DRIVELINE]\n"
      << "ClutchEngageRate=0.5 ClutchInertia=0.03 ClutchTorque=900 ClutchFriction=30\n"
      << "BaulkTorque=400 AllowManualOverride=1 SemiAutomatic=1\n"
      << "UpshiftDelay=0.08 UpshiftClutchTime=0.1 DownshiftDelay=0.1 DownshiftClutchTime=0.15\n"
      << "WheelDrive=REAR\n"
      << "GearFile=GTM_Gears\n"
      << "AllowGearingChanges=1 AllowFinalDriveChanges=1\n"
      << "ForwardGears=" << car.forwardGears << "\n"
      << "FinalDriveSetting=" << car.finalDriveSetting << " ReverseSetting=0\n";
  for (std::size_t gear = 0; gear < car.gearSettings.size(); ++gear) {
    out << "Gear" << gear + 1 << "Setting=" << car.gearSettings[gear] << "\n";
  }
  out << Range("DiffPump", car.diffPump) << "\n"
      << Range("DiffPower", car.diffPower) << "\n"
      << Range("DiffCoast", car.diffCoast) << "\n"
      << Range("DiffPreload", car.diffPreload) << "\n"
      << "// Rear drive: no torque split to set.\n"
      << Range("RearSplit", car.rearSplit) << "\n\n";
  for (const char* section : {"[FRONTLEFT]", "[FRONTRIGHT]", "[REARLEFT]", "[REARRIGHT]"}) {
    const WheelParams& wheel = section[1] == 'F' ? car.front : car.rear;
    out << section << "\n"
        << "BumpTravel=" << Number(wheel.bumpTravel[0]) << " ReboundTravel=" << Number(wheel.bumpTravel[1]) << "\n"
        << "BrakeTorque=" << Number(wheel.brakeTorque) << "\n"
        << "BrakeResponseCurve=" << List(wheel.brakeResponseCurve) << "\n"
        << Range("Camber", wheel.camber) << "\n"
        << Range("Pressure", wheel.pressure) << "\n"
        << Range("RideHeight", wheel.rideHeight) << "\n"
        << Range("Spring", wheel.spring) << "\n"
        << Range("SlowBump", wheel.slowBump) << "\n"
        << Range("SlowRebound", wheel.slowRebound) << "\n"
        << Range("Packer", wheel.packer) << "\n"
        << Range("SpringRubber", wheel.springRubber) << "\n"
        << Range("FastBump", wheel.fastBump) << "\n"
        << Range("FastRebound", wheel.fastRebound) << "\n"
        << "// The disc thickness is not adjustable.\n"
        << Range("BrakeDisc", wheel.brakeDisc) << "\n"
        << Range("BrakePad", wheel.brakePad) << "\n\n";
  }
  return out.str();
}

std::string EngineText(const CarParams& car, bool restrictor) {
  const EngineParams& engine = car.engine;
  std::ostringstream out;
  out << "// " << car.title << (restrictor ? ": restrictor-plate engine" : ": engine")
      << " (written by tools/vehiclefiles)\n";
  for (const Triple& point : engine.torqueCurve) {
    const double throttle = restrictor ? point[2] * engine.restrictorFactor : point[2];
    out << "RPMTorque=(" << Number(point[0]) << "," << Number(point[1]) << "," << Number(throttle) << ")\n";
  }
  out << "FuelConsumption=" << Number(engine.fuelConsumption) << "\n"
      << "EngineInertia=" << Number(engine.inertia) << "\n"
      << "IdleRPMLogic=" << List(engine.idleRpm) << "\n"
      << "RevLimitLogic=200\n"
      << "OptimumOilTemp=105.0\n"
      << "LifetimeEngineRPM=(8400,250)\n"
      << "EngineEmission=(0.0,0.55,-1.2)\n";
  return out.str();
}

std::string SetupFileText(const CarParams& car) {
  const SetupFileParams& setup = car.setupFile;
  // Settings equal to the definition's are written commented out.
  auto line = [](const std::string& key, double setting, double defaultSetting) {
    const int value = static_cast<int>(setting);
    return std::string(setting == defaultSetting ? "//" : "") + key + "=" + std::to_string(value) + "//\n";
  };
  // The definition's highest given gear is its top gear (given or spread).
  const double topGearDefault = car.gearSettings.back();
  std::ostringstream out;
  out << "VehicleClassSetting=\"GTM\"\n"
      << "UpgradeSetting=(0,0,0,0)\n"
      << "//Note: settings commented out if using the default\n\n"
      << "[GENERAL]\n"
      << "Notes=\"Default setup of the " << car.title << "\"\n"
      << "Symmetric=1\n"
      << line("CGRightSetting", car.cgRight.setting, car.cgRight.setting)
      << line("FuelSetting", setup.fuelSetting, car.fuel.setting)
      << line("NumPitstopsSetting", car.numPitstops.setting, car.numPitstops.setting) << "\n"
      << "[FRONTWING]\n" << line("FWSetting", car.frontWing.range.setting, car.frontWing.range.setting) << "\n"
      << "[REARWING]\n" << line("RWSetting", setup.rearWingSetting, car.rearWing.range.setting) << "\n"
      << "[SUSPENSION]\n" << line("FrontAntiSwaySetting", car.frontAntiSway.setting, car.frontAntiSway.setting) << "\n"
      << "[DRIVELINE]\n"
      << line("FinalDriveSetting", car.finalDriveSetting, car.finalDriveSetting)
      << line("Gear" + std::to_string(car.forwardGears) + "Setting", setup.topGearSetting, topGearDefault) << "\n";
  for (const char* section : {"[FRONTLEFT]", "[FRONTRIGHT]", "[REARLEFT]", "[REARRIGHT]"}) {
    const WheelParams& wheel = section[1] == 'F' ? car.front : car.rear;
    out << section << "\n" << line("PressureSetting", wheel.pressure.setting, wheel.pressure.setting) << "\n";
  }
  out << "[BASIC]\n"
      << "Downforce=0.500000\nBalance=0.500000\nRide=0.500000\nGearing=0.500000\nCustom=1\n";
  return out.str();
}

std::string GearFileText(const GearFileParams& gears) {
  std::ostringstream out;
  out << "// Gear and final-drive pairs of the Meridian GT class (written by tools/vehiclefiles)\n"
      << "[GEAR_RATIOS]\n";
  for (const auto& pair : gears.gears) out << "ratio=(" << pair[0] << "," << pair[1] << ")\n";
  out << "\n[FINAL_DRIVE]\n";
  for (const auto& pair : gears.finals) out << "ratio=(" << pair[0] << "," << pair[1] << ")\n";
  out << "bevel=(" << gears.bevel[0] << "," << gears.bevel[1] << ")\n";
  return out.str();
}

std::string DamageFileText(const DamageFileParams& damage) {
  std::ostringstream out;
  out << "// Damage of the Meridian GT class (written by tools/vehiclefiles)\n"
      << "[PHYSICAL]\n"
      << "RadiusAdd=" << Number(damage.radiusAdd) << " RadiusMult=" << Number(damage.radiusMult)
      << " RadiusMax=" << Number(damage.radiusMax) << " Engine=" << Number(damage.engine)
      << " AeroDiv=" << Number(damage.aeroDiv) << " AeroMin=" << Number(damage.aeroMin) << "\n"
      << "FrontWingDetach=" << Number(damage.frontWingDetach) << " FrontWingRandom=" << Number(damage.wingRandom)
      << " RearWingDetach=" << Number(damage.rearWingDetach) << " RearWingRandom=" << Number(damage.wingRandom)
      << "\n"
      << "WheelDetach=" << Number(damage.wheelDetach) << " WheelRandom=" << Number(damage.wheelRandom) << "\n";
  for (std::size_t part = 0; part < damage.parts.size(); ++part) {
    const DamagePartParams& p = damage.parts[part];
    const std::string prefix = "Part" + std::to_string(part);
    out << prefix << "Detach=" << Number(p.detach) << " " << prefix << "Random=" << Number(damage.partRandom) << " "
        << prefix << "Pos=" << List(p.position) << " " << prefix
        << "MassInertia=" << List(p.massInertia) << "\n";
  }
  out << "DeactivateInstance=" << damage.deactivateInstance << "\n"
      << "WallSkidThresh=" << Number(damage.wallSkidThresh) << "\n"
      << "\n// The dents the graphics show\n"
      << "DefaultLimit=" << Number(damage.defaultLimit) << "\n"
      << "RestrictionLimit=" << Number(damage.restrictionLimit) << "\n";
  for (const auto& sphere : damage.restrictionSpheres) out << "RestrictionSphere=" << List(sphere) << "\n";
  for (const auto& sphere : damage.forceFieldSpheres) out << "ForceFieldSphere=" << List(sphere) << "\n";
  for (const std::string& name : damage.deformableInstances) out << "DeformableInstance=\"" << name << "\"\n";
  static constexpr const char* kWheels[4] = {"FL", "FR", "RL", "RR"};
  for (std::size_t w = 0; w < 4; ++w)
    out << kWheels[w] << "SuspConn=" << List(damage.suspensionConnection) << "\n"
        << kWheels[w] << "SuspIns=\"" << damage.suspensionInstances[w] << "\"\n";
  return out.str();
}

std::string HeadFileText(const HeadFileParams& head) {
  std::ostringstream out;
  out << "// Driver head movement of the Meridian GT cars (written by tools/vehiclefiles).\n"
      << "// Head frame: x to the left, y up, z to the rear; metres, kg, degrees, N/m, N s/m.\n\n"
      << "HeadMass=" << Number(head.mass) << "\n"
      << "HeadInertia=" << List(head.inertia) << "\n"
      << "MinPos=" << List(head.minPos) << " MaxPos=" << List(head.maxPos) << "\n"
      << "MinOri=" << List(head.minOri) << " MaxOri=" << List(head.maxOri) << "\n";
  for (const HeadSpringParams& spring : head.springs) {
    out << "\nSpring=" << spring.kind << "\n";
    if (spring.kind == "SLIDING") out << "SpringDir=" << List(spring.direction) << "\n";
    out << "SpringHead=" << List(spring.head) << " SpringBody=" << List(spring.body) << "\n";
    if (spring.collisionLength > 0.0) out << "SpringCollLen=" << Number(spring.collisionLength) << "\n";
    out << "SpringParams=" << List(Pair{spring.rate, spring.damper}) << "\n";
  }
  return out.str();
}

namespace {

std::string Stem(const CarParams& car) { return car.fileName.substr(0, car.fileName.rfind('.')); }
std::string Folder(const CarParams& car) { return car.fileName.substr(0, car.fileName.rfind('/') + 1); }

}  // namespace

std::string UpgradeFileName(const CarParams& car) { return Stem(car) + "_Upgrades.ini"; }

std::string UpgradeFileText(const CarParams& car) {
  std::ostringstream out;
  out << "// Upgrades of the " << car.title << " (written by tools/vehiclefiles).\n"
      << "BaseVehiclePrice=180000\nUnlockExperience=0\n\n"
      << "UpgradeType=\"Engine\"\nIncremental=1\nResaleValue=0.6\nInstance=\"ENGINE\"\n"
      << "UpgradeLevel=\"Homologated\"\nDescription=\"The engine as the series seals it.\"\nPrice=0\n"
      // Every level names the engine cover and the splitter its car shows.
      << "GEN=<ENGINE_COVER>=\"" << car.modelFile << "_cover\"\n"
      << "UpgradeLevel=\"Stage 1\"\nDescription=\"Lighter internals.\"\nPrice=12000\nClassScore=10\n"
      << "HDV=[GENERAL]\nHDV=Mass-=" << Number(car.mass * 0.01) << "\n"
      << "GEN=<ENGINE_COVER>=\"" << car.modelFile << "_stage1\"\nCPIT=RPMLight=1\n"
      << "UpgradeLevel=\"Stage 2\"\nDescription=\"Lighter still.\"\nPrice=20000\nClassScore=15\n"
      << "MinimumClass=\"Meridian Evo\"\nHDV=[GENERAL]\nHDV=Mass-=" << Number(car.mass * 0.02) << "\n"
      << "GEN=<ENGINE_COVER>=\"" << car.modelFile << "_stage1\"\n\n"
      << "UpgradeType=\"Aero\"\nResaleValue=0.5\n"
      << "UpgradeLevel=\"Series Bodywork\"\nDescription=\"The bodywork every car races with.\"\nPrice=0\n"
      << "GEN=<SPLITTER>=\"" << car.modelFile << "_splitter\"\n"
      << "UpgradeLevel=\"Low Drag\"\nDescription=\"A smoother underbody.\"\nPrice=9000\nClassScore=10\n"
      << "HDV=[BODYAERO]\nHDV=BodyDragBase*=0.97\nGEN=<SPLITTER>=\"" << car.modelFile << "_lowdrag\"\n\n"
      << "UpgradeClass=\"Meridian Base\"\nMaxScoreForClass=-1\nAILIST\n{\nEngine=0\nAero=0\n}\n\n"
      << "UpgradeClass=\"Meridian Evo\"\nMaxScoreForClass=25\nAILIST\n{\nEngine=1\nAero=1\n}\n";
  return out.str();
}

std::string TrackConfigFileName(const CarParams& car) { return Folder(car) + "trackconfig.ini"; }

std::string TrackConfigText() {
  return "// Upgrade classes by track (written by tools/vehiclefiles).\n"
         "\"Kestrel Ridge Raceway\"=\"Meridian Base\"\n"
         "\"Port Halloran Speedway\":\n{\nEngine=0\nAero=0\n}\n"
         "\"*\"=\"Meridian Base\"\n";
}
