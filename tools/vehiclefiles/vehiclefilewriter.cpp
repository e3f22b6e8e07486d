#include "vehiclefilewriter.h"

#include <charconv>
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
  for (std::size_t i = 0; i < N; ++i) text += (i > 0 ? "," : "") + Number(values[i]);
  return text + ")";
}

std::string Range(const std::string& key, const RangeParams& range) {
  return key + "Range=(" + Number(range.min) + "," + Number(range.step) + "," + Number(range.count) + ") " + key +
         "Setting=" + Number(range.setting);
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

}  // namespace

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
      << "FrontTireCompoundSetting=0 RearTireCompoundSetting=0\n"
      << Range("Fuel", car.fuel) << "\n"
      << Range("NumPitstops", car.numPitstops) << "\n";
  for (const char* stop : {"Pitstop1", "Pitstop2", "Pitstop3"}) out << Range(stop, car.pitstop) << "\n";
  out << "\n"
      << "[PITMENU]\n"
      << "StopGo=1 Fuel=1 FrontRearTires=(1,1) FrontWing=1 Driver=1 Damage=1\n\n"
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
      << "PhysicalModelFile=" << car.modelFile << "\n\n"
      << "[DRIVELINE]\n"
      << "GearFile=GTM_Gears\n";
  return out.str();
}
