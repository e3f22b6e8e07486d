#pragma once
// A car's cockpit information: where the driver's eye, the camera target and
// the mirror sit in the car, the steering-wheel axis, head-movement limits,
// wiper rates and angles, and the needle gauges and digital displays of its
// dashboard. It is read from a text file of KEY=value lines (the vehicle
// entry's "Cockpit" file, else the vehicle file itself), with the cockpit
// lines of the car's chosen upgrade levels read after the file's own, so
// that they override it. Every value has a default, and a file that cannot
// be read leaves the defaults.
//
// Lines are read at most 768 characters at a time (a longer line is read in
// pieces); texture, font and display names are held to 31 characters, and a
// name that would reach outside the car's folder (a path up, an absolute
// path, a drive or device) is refused, keeping the value before it.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/math/vector3.h"

class UpgradeList;
class UpgradeSelection;
class VehicleEntry;

// One needle gauge's description: its range in the gauge's unit, the needle
// picture's size as fractions of that picture, the pivot as fractions of the
// dial texture, the needle's angles (degrees) at the range's ends, and the
// texture names.
struct GaugeInfo {
  float rangeMin = 0.0f;
  float rangeMax = 0.0f;
  float needleWidth = 0.5f;
  float needleHeight = 0.5f;
  float centerX = 0.5f;
  float centerY = 0.5f;
  float angleMin = 210.0f;
  float angleMax = 330.0f;
  std::string background;     // the dial texture the needles are drawn into
  std::string needleMap;      // the needle picture
  std::string needlePeakMap;  // the peak needle's picture; empty: none
  bool clockwise = true;
};

// One digital display's description (font, the texture it writes into,
// drawing scale and colour); drawn by the in-car displays.
struct DigitalDisplayInfo {
  std::string font;        // upper case
  std::string background;  // upper case
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  std::uint32_t alphaColor = 0xFFFFFFFFu;  // ARGB
};

class CockpitInfo {
 public:
  // The gauges, in this order.
  enum GaugeKind : std::int32_t {
    kSpeedometer,
    kTachometer,
    kWaterTemp,
    kOilTemp,
    kOilPressure,
    kFuelPressure,
    kFuelLevel,
    kGaugeCount
  };
  // The digital displays, in this order.
  enum DisplayKind : std::int32_t { kGears, kSpeed, kPlace, kLaps, kLcd, kAids, kDisplayCount };
  // Names are held to this many characters.
  static constexpr std::size_t kMaxName = 31;
  // The file the car's upgrade lines are appended to before reading, in the
  // user's data folder.
  static constexpr const char* kTemporaryFileName = "~tempcockpit.ini~";

  CockpitInfo() { Reset(); }

  // Every value back to its default.
  void Reset();
  // Resets, then reads the file; false (defaults kept) when it cannot be
  // opened.
  bool Read(const char* path);
  // Read with the cockpit lines of the selection's chosen level of every
  // upgrade type (list order) read after the file's own lines. The lines
  // are assembled in "~tempcockpit.ini~" in the user's data folder, made
  // anew (never through a link planted there), read and deleted. Without
  // any such lines the file is read as it is. Null list or
  // selection: no upgrade lines (an unselected type counts as its level 0).
  void ReadWithUpgrades(const char* path, const UpgradeList* upgrades, const UpgradeSelection* selection);

  const Vector3& Eyepoint() const { return eyePoint_; }
  const Vector3& CameraTarget() const { return cameraTarget_; }
  const Vector3& TVOffset() const { return tvOffset_; }
  const Vector3& MirrorPos() const { return mirrorPos_; }
  const Vector3& MirrorNorm() const { return mirrorNorm_; }
  const Vector3& SteeringWheelAxis() const { return steeringWheelAxis_; }
  const Vector3& FlowCenter() const { return flowCenter_; }
  bool FrontWheelsInCockpit() const { return frontWheelsInCockpit_; }
  bool BodySparks() const { return bodySparks_; }
  bool RelativeTachometer() const { return relativeTachometer_; }
  // The sideways shift of wheel n's turning centre (0..3: left front, right
  // front, left rear, right rear).
  float WheelOffset(std::int32_t wheel) const { return wheelOffsets_[Index(wheel, 4)]; }
  // The vibration magnitude: the file's value times 0.0001.
  float CockpitVibrationMag() const { return cockpitVibrationMag_; }
  // Wiper n's (0..2: left, right, rear) first or second (which 0 or 1) rate
  // and angle.
  float WiperRate(std::int32_t wiper, std::int32_t which) const {
    return wiperRates_[Index(which, 2)][Index(wiper, 3)];
  }
  float WiperAngle(std::int32_t wiper, std::int32_t which) const {
    return wiperAngles_[Index(which, 2)][Index(wiper, 3)];
  }
  const Vector3& HeadMaxPos() const { return headMaxPos_; }
  const Vector3& HeadMaxOri() const { return headMaxOri_; }
  const GaugeInfo& Gauge(std::int32_t kind) const { return gauges_[Index(kind, kGaugeCount)]; }
  const DigitalDisplayInfo& Display(std::int32_t kind) const { return displays_[Index(kind, kDisplayCount)]; }
  // The name the RPM lamps' materials begin with (upper case); empty: none.
  const std::string& RPMLED() const { return rpmLedName_; }

 private:
  friend class CockpitLineReader;

  // n held to 0..count - 1.
  static std::size_t Index(std::int32_t n, std::int32_t count) {
    return static_cast<std::size_t>(n < 0 ? 0 : (n >= count ? count - 1 : n));
  }

  Vector3 eyePoint_;
  Vector3 cameraTarget_;
  Vector3 tvOffset_;
  Vector3 mirrorPos_;
  Vector3 mirrorNorm_;
  Vector3 steeringWheelAxis_;
  Vector3 flowCenter_;
  bool frontWheelsInCockpit_ = true;
  bool bodySparks_ = false;
  bool relativeTachometer_ = false;
  std::array<float, 4> wheelOffsets_{};
  float cockpitVibrationMag_ = 0.0f;
  std::array<std::array<float, 3>, 2> wiperRates_{};
  std::array<std::array<float, 3>, 2> wiperAngles_{};
  Vector3 headMaxPos_;
  Vector3 headMaxOri_;
  std::array<GaugeInfo, kGaugeCount> gauges_;
  std::array<DigitalDisplayInfo, kDisplayCount> displays_;
  std::string rpmLedName_;
  // Whether a line so far gave the camera target or the mirror position
  // (the eye point then leaves them alone).
  bool cameraTargetGiven_ = false;
  bool mirrorPosGiven_ = false;
};

// The file a vehicle's cockpit information is read from: the entry's
// "Cockpit" file, else its vehicle file.
const std::string& CockpitInfoFile(const VehicleEntry& entry);
