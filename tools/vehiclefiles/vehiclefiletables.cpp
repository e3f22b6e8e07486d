#include "vehiclefiletables.h"

#include <algorithm>
#include <cmath>

std::vector<double> SlipCurvePoints(const SlipCurveParams& curve) {
  std::vector<double> raw;
  for (int i = 0; i < curve.points; ++i) {
    const double slip = i * curve.step;
    raw.push_back(std::sin(curve.shape * std::atan(curve.stiffness * slip)));
  }
  const double peak = *std::max_element(raw.begin(), raw.end());
  std::vector<double> points;
  for (const double value : raw) points.push_back(std::nearbyint(value / peak * 10000.0) / 10000.0);
  return points;
}

namespace {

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
    const AxleParams front = DryAxle(true);
    const AxleParams rear = DryAxle(false);
    b.compounds = {
        {"Dry", false, front, rear},
        {"Intermediate", true, Scaled(front, 0.9, 1.35, 0.78, 1.6), Scaled(rear, 0.9, 1.35, 0.76, 1.6)},
        {"Wet", true, Scaled(front, 0.78, 1.6, 0.9, 2.2), Scaled(rear, 0.78, 1.6, 0.88, 2.2)},
    };
    return b;
  }();
  return brand;
}

namespace {

CarParams BaseCar() {
  CarParams c{};
  c.mass = 1180.0;
  c.inertia = {1420.0, 1560.0, 420.0};
  c.cgHeight = 0.33;
  c.fuelTankPos = {0.0, 0.25, 0.35};
  c.undertray = {Triple{0.72, 0.0, -1.6}, Triple{-0.72, 0.0, -1.6}, Triple{0.74, 0.0, 1.55}, Triple{-0.74, 0.0, 1.55}};
  c.fuel = {5.0, 1.0, 116.0, 75.0};
  c.numPitstops = {0.0, 1.0, 4.0, 1.0};
  c.pitstop = {10.0, 2.0, 50.0, 20.0};
  c.cgRight = {0.5, 0.005, 1.0, 0.0};
  c.cgRear = {0.52, 0.005, 1.0, 0.0};
  c.tcPenalty = {0.0, 8.0, 14.0};
  c.absPenalty = {0.0, 6.0, 10.0};
  c.clutchPenalty = {0.0, 2.0};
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
  return c;
}

}  // namespace

const std::vector<CarParams>& SampleCars() {
  static const std::vector<CarParams> cars = [] {
    CarParams arvane = BaseCar();
    arvane.fileName = "Meridian/Arvane/A9GT.hdv";
    arvane.title = "Arvane A9 GT";
    arvane.modelFile = "A9GT";

    CarParams korrel = BaseCar();
    korrel.fileName = "Meridian/Korrel/K17GT.hdv";
    korrel.title = "Korrel K-17 GT";
    korrel.modelFile = "K17GT";
    korrel.mass = 1215.0;
    korrel.inertia = {1480.0, 1610.0, 445.0};
    korrel.cgHeight = 0.345;
    korrel.frontWing.liftParams = {-0.39, -0.032, 0.0};
    korrel.rearWing.dragParams = {0.13, 0.0102, 0.0};
    korrel.rearWing.liftParams = {-0.9, -0.058, 0.0};
    korrel.bodyDragBase = 0.325;

    CarParams vento = BaseCar();
    vento.fileName = "Meridian/Tessaro/VentoPace.hdv";
    vento.title = "Tessaro Vento Pace Car";
    vento.modelFile = "VentoPace";
    vento.mass = 1390.0;
    vento.inertia = {1650.0, 1820.0, 520.0};
    vento.cgHeight = 0.42;
    vento.fuel = {10.0, 1.0, 81.0, 60.0};
    vento.frontWing.liftParams = {-0.12, -0.01, 0.0};
    vento.rearWing.dragParams = {0.05, 0.004, 0.0};
    vento.rearWing.liftParams = {-0.2, -0.015, 0.0};
    vento.bodyDragBase = 0.36;
    vento.diffuserBase = {-0.08, -0.6, 1.0};
    return std::vector<CarParams>{arvane, korrel, vento};
  }();
  return cars;
}
