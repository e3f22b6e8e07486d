// A car's cockpit information comes with its content, maybe by file
// transfer: any file reads to finite values and short names, reads the same
// when harmless upgrade lines are appended through the user folder's
// assembled file, and turns a tachometer's needle to finite corners on a
// dial, whatever its range, angles, pivot and needle size.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/config.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/polygon.h"
#include "foundation/engine/texture.h"
#include "fuzzinput.h"
#include "profile/content/upgradelist.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpitinfo.h"

namespace {

// Checks before it appends, so a NaN or infinity stops the process here and never reaches the text
// that is compared later. std::to_string prints six decimals, so 0.1234561 and 0.1234564 both
// become 0.123456 and count as equal in that comparison.
void AddVector(std::string& out, const Vector3& v) {
  Require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), "finite vectors");
  out += std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + ";";
}

void AddNumber(std::string& out, float v) {
  Require(std::isfinite(v), "finite numbers");
  out += std::to_string(v) + ";";
}

// The length is tested on the stored name, after reading, so it holds the reader to its limit
// however long the name in the file was.
void AddName(std::string& out, const std::string& name) {
  Require(name.size() <= CockpitInfo::kMaxName, "names of at most 31 characters");
  out += name + ";";
}

// Every value of the record as text, checked on the way.
std::string Values(const CockpitInfo& info) {
  // The fields are appended in a fixed order, so the texts of two records can be compared byte by
  // byte, and the first differing byte points to the field that differs.
  std::string out;
  for (const Vector3* v : {&info.Eyepoint(), &info.CameraTarget(), &info.TVOffset(), &info.MirrorPos(),
                           &info.MirrorNorm(), &info.SteeringWheelAxis(), &info.FlowCenter(), &info.HeadMaxPos(),
                           &info.HeadMaxOri()}) {
    AddVector(out, *v);
  }
  out += std::to_string(info.FrontWheelsInCockpit()) + std::to_string(info.BodySparks()) +
         std::to_string(info.RelativeTachometer());
  for (int n = 0; n < 4; ++n) AddNumber(out, info.WheelOffset(n));
  AddNumber(out, info.CockpitVibrationMag());
  for (int wiper = 0; wiper < 3; ++wiper) {
    for (int which = 0; which < 2; ++which) {
      AddNumber(out, info.WiperRate(wiper, which));
      AddNumber(out, info.WiperAngle(wiper, which));
    }
  }
  for (int kind = 0; kind < CockpitInfo::kGaugeCount; ++kind) {
    const GaugeInfo& g = info.Gauge(kind);
    for (const float v : {g.rangeMin, g.rangeMax, g.needleWidth, g.needleHeight, g.centerX, g.centerY, g.angleMin,
                          g.angleMax}) {
      AddNumber(out, v);
    }
    AddName(out, g.background);
    AddName(out, g.needleMap);
    AddName(out, g.needlePeakMap);
    out += std::to_string(g.clockwise);
  }
  for (int kind = 0; kind < CockpitInfo::kDisplayCount; ++kind) {
    const DigitalDisplayInfo& d = info.Display(kind);
    AddName(out, d.font);
    AddName(out, d.background);
    AddNumber(out, d.scaleX);
    AddNumber(out, d.scaleY);
    out += std::to_string(d.alphaColor);
  }
  AddName(out, info.RPMLED());
  return out;
}

// A dial and a needle picture the tachometer finds, whatever its file names.
Texture* Blank(const char* name, std::int32_t width, std::int32_t height) {
  Texture* texture = nullptr;
  // A result other than 0 means there is no picture. Stopping here keeps the needle checks from
  // running without the textures they rely on.
  if (CreateTexture(&texture, name, width, height, 8, 1, Surface::kSystemTexture, 0) != 0) __builtin_trap();
  return texture;
}

void TurnTheTachometer(const CockpitInfo& info) {
  // Static, so both pictures are created once per process, on the first input, and the gauge
  // refers to them by name on every later one.
  static Texture* dial = Blank("FUZZDIAL.TGA", 256, 128);
  static Texture* needle = Blank("FUZZNEEDLE.TGA", 16, 64);
  (void)dial;
  (void)needle;
  // A copy, so that the three picture names can be replaced while range, angles, pivot and needle
  // size stay as the input gave them.
  GaugeInfo gauge = info.Gauge(CockpitInfo::kTachometer);
  gauge.background = "FUZZDIAL.TGA";
  gauge.needleMap = "FUZZNEEDLE.TGA";
  gauge.needlePeakMap = "FUZZNEEDLE.TGA";
  Cockpit cockpit;
  // SetupGauge is static and is handed just one gauge, its target and its description, so the
  // range and the relative flag have to be put into the cockpit here.
  cockpit.relativeTachometer = info.RelativeTachometer();
  cockpit.gaugeMin[CockpitInfo::kTachometer] = gauge.rangeMin;
  cockpit.gaugeMax[CockpitInfo::kTachometer] = gauge.rangeMax;
  Gauge& tachometer = cockpit.gauges[CockpitInfo::kTachometer];
  Cockpit::SetupGauge(tachometer, cockpit.gaugeTargets[CockpitInfo::kTachometer], gauge, nullptr, nullptr);
  GaugeReadings readings;
  // One cockpit takes all four speeds in turn, so each update starts from the state the last one
  // left: standstill, a middling speed, a negative one, then 30000.
  for (const float speed : {0.0f, 500.0f, -40.0f, 3.0e4f}) {
    readings.engineSpeed = speed;
    cockpit.UpdateGauges(readings);
    Require(std::isfinite(tachometer.scale) && std::isfinite(tachometer.value), "a finite scale and value");
    for (Polygon* polygon : {tachometer.needlePolygon, tachometer.peakPolygon}) {
      // Either needle may have no polygon, and then there are no corners to check.
      if (polygon == nullptr) continue;
      for (std::int32_t n = 0; n < polygon->usedCount; ++n) {
        const ScreenVertex& corner = polygon->ScreenVertices()[n];
        Require(std::isfinite(corner.x) && std::isfinite(corner.y), "finite needle corners");
      }
    }
  }
  cockpit.ReleaseGauges();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Set before any reading, so that paths built from the base folder lie in this process's own
  // temporary folder.
  config.baseFolder = FuzzFolder();
  const std::string path = WriteFuzzInput(data, size, "car/cockpit.ini");
  CockpitInfo info;
  info.Read(path.c_str());
  const std::string direct = Values(info);

  // A chosen level whose cockpit line sets nothing: the assembled file reads
  // as the input does.
  static UpgradeList upgrades = [] {
    // Built once per process. Two levels are needed because the selection below picks index 1, and
    // the type's name must match the one given to SetLevel.
    UpgradeList list;
    list.types.resize(1);
    list.types[0].name = "Seat";
    list.types[0].levels.resize(2);
    list.types[0].levels[1].cpit.push_back("UNUSEDKEY=1");
    return list;
  }();
  UpgradeSelection selection;
  selection.SetLevel("Seat", 1);
  CockpitInfo assembled;
  assembled.ReadWithUpgrades(path.c_str(), &upgrades, &selection);
  RequireSameFile("cockpit values read through the assembled file", direct, Values(assembled));

  TurnTheTachometer(info);
  return 0;
}
