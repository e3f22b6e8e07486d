#pragma once
// The parameter tables of the sample content's tyre brand and car
// definitions. vehiclefiles writes the files from them; the tests read the
// files back and compare them with these tables.
#include <array>
#include <string>
#include <vector>

using Triple = std::array<double, 3>;
using Pair = std::array<double, 2>;

// A slip curve sampled from a smooth shape: y = sin(shape * atan(stiffness * x)),
// x running from 0 in `step` increments over `points` values, scaled so
// that the peak is 1 and written with four decimals.
struct SlipCurveParams {
  std::string name;
  double step;
  double dropoffFunction;
  int points;
  double stiffness;
  double shape;
};

// The sampled points of a curve, as written.
std::vector<double> SlipCurvePoints(const SlipCurveParams& curve);

// One axle's values of a compound.
struct AxleParams {
  Pair dryLatLong;
  Pair wetLatLong;
  double radius;
  double width;
  double springBase;
  double springkPa;
  double damper;
  Triple loadSens;
  Triple latPeak;
  Triple longPeak;
  double rollingResistance;
  Pair heating;
  Pair temperatures;  // optimum, reference (Celsius)
  Pair optimumPressure;
  double wearRate;  // as written (the reader holds it times 3.2)
  double softness;
};

struct CompoundParams {
  std::string name;
  bool wetWeather;
  AxleParams front;
  AxleParams rear;
};

struct TireBrandParams {
  std::string fileName;  // below the vehicles folder
  std::string title;
  std::vector<SlipCurveParams> curves;  // lateral, braking, tractive
  std::vector<CompoundParams> compounds;
};

struct RangeParams {
  double min;
  double step;
  double count;
  double setting;
};

struct WingParams {
  Triple dragParams;
  Triple liftParams;
  Triple center;
  double liftHeight;  // front wing only
  Triple right;       // force when moving right: x above 0 opposes it
  Triple down;        // force when moving down: y above 0 opposes it
  RangeParams range;
};

struct FenderParams {
  Triple center;
  Triple dragParams;
  Triple liftParams;
  Pair peakYaw;  // degrees, second value
  RangeParams flare;
};

struct CarParams {
  std::string fileName;  // below the vehicles folder
  std::string title;
  std::string modelFile;
  double mass;
  Triple inertia;
  double cgHeight;
  Triple fuelTankPos;
  std::array<Triple, 4> undertray;  // front-left, front-right, rear-left, rear-right
  RangeParams fuel;
  RangeParams numPitstops;
  RangeParams pitstop;  // the same for the three stops
  RangeParams cgRight;
  RangeParams cgRear;
  Triple tcPenalty;      // levels 0, 1, 3
  Triple absPenalty;     // levels 0 to 2
  Pair clutchPenalty;    // levels 0, 1
  WingParams frontWing;
  WingParams rearWing;
  FenderParams fender;  // both sides, mirrored in x
  double bodyDragBase;
  double bodyDragHeightAvg;
  double bodyDragHeightDiff;
  double radiatorDrag;
  double radiatorLift;
  double brakeDuctDrag;
  double brakeDuctLift;
  RangeParams radiator;
  RangeParams brakeDuct;
  Triple bodyRight;
  Triple bodyDown;
  Triple bodyFore;
  double baseDropoff;
  double leadingExponent;
  double followingExponent;
  double vehicleWidth;
  Triple diffuserBase;
  double diffuserFrontHeight;
  Triple diffuserRake;
  Triple diffuserLimits;
  Triple diffuserCenter;
};

const TireBrandParams& SampleTireBrand();
const std::vector<CarParams>& SampleCars();
