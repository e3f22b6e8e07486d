/*
 * Turns a cockpit text file into a filled CockpitInfo. Read puts every value back to its default,
 * then hands each content line to a CockpitLineReader, which tries all the keys on it and writes
 * matches straight into the private fields. Two tables hold both the key prefixes and the starting
 * values of gauges and displays, so resetting and parsing share the same indices. ReadWithUpgrades
 * only chooses which file goes through Read: the given one, or a temporary one with upgrade lines
 * added.
 */
#include "vehiclegfx/cockpitinfo.h"

#include <span>
#include <string_view>

#include "engine/safefilename.h"
#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/content/vehicleentry.h"
#include "vehiclegfx/cockpitupgradefile.h"

namespace {

// The file's vibration value is in units of 0.0001.
constexpr float kVibrationUnit = 0.0001f;

// Rows are found by GaugeKind value, both in Reset and when a line is parsed, so their order must
// follow that enum. A missing row would be zero-filled and leave a null prefix. The single needle
// value serves as both width and height.
struct GaugeDefaults {
  const char* prefix;
  float rangeMin, rangeMax, needle, angleMin, angleMax;
  const char* background;
};
constexpr GaugeDefaults kGaugeDefaults[CockpitInfo::kGaugeCount] = {
    {"SPEEDOMETER", 0.0f, 400.0f, 1.0f, 302.0f, 85.0f, "SPEEDO_COCKPIT.TGA"},
    {"TACHOMETER", 0.0f, 10000.0f, 1.0f, 302.0f, 85.0f, "TAC_01.TGA"},
    {"WATERTEMP", 120.0f, 280.0f, 0.5f, 210.0f, 330.0f, "WATERTEMP_COCKPIT.TGA"},
    {"OILTEMP", 120.0f, 280.0f, 0.5f, 210.0f, 330.0f, "OILTEMP_COCKPIT.TGA"},
    {"OILPRESSURE", -3.0f, 100.0f, 0.5f, 210.0f, 330.0f, "OILPRESS_COCKPIT.TGA"},
    {"FUELPRESSURE", 0.0f, 12.0f, 0.5f, 210.0f, 330.0f, "FUEL_PRESS_COCKPIT.TGA"},
    {"FUELLEVEL", 0.0f, 1.0f, 0.5f, 210.0f, 330.0f, "FUEL_LEVEL_COCKPIT.TGA"},
};
constexpr const char* kNeedleMap = "NEEDLE_01.TGA";

// Rows follow DisplayKind in the same way.
struct DisplayDefaults {
  const char* prefix;
  const char* font;
  const char* background;
};
constexpr DisplayDefaults kDisplayDefaults[CockpitInfo::kDisplayCount] = {
    {"GEARS", "FONTREAD", "READOUT.BMP"}, {"SPEED", "FONTREAD", "READOUT.BMP"},
    {"PLACE", "FONTREAD", "READOUT.BMP"}, {"LAPS", "FONTREAD", "READOUT.BMP"},
    {"LCD", "FTIM24HUD", "LCD00.BMP"},    {"AIDS", "FONTAIDS", "READOUT.BMP"},
};

// Joins "WATERTEMP" and "RANGE" into "WATERTEMPRANGE". Callers pass c_str() of the temporary
// directly, which lives until the end of that call's full expression.
std::string Key(const char* prefix, const char* suffix) { return std::string(prefix) + suffix; }

}  // namespace

// Offers one normalised line to every key, in the order of the file's
// description, so that a later line overrides an earlier one.
class CockpitLineReader {
 public:
  CockpitLineReader(CockpitInfo& info, ConfigLine& line, const char* path) : info_(info), line_(line), path_(path) {}

  void Apply() {
    CockpitInfo& c = info_;
    // The camera target and mirror follow the eye until a line of their own sets them, whichever
    // order the lines come in. EYEPOINT 0, 1, 0 alone puts the mirror at 0, 0.91, -0.95; after a
    // MIRRORPOS line the same EYEPOINT no longer moves it.
    if (line_.GetFloats("EYEPOINT", &c.eyePoint_.x, &c.eyePoint_.y, &c.eyePoint_.z)) {
      if (!c.cameraTargetGiven_) c.cameraTarget_ = c.eyePoint_;
      if (!c.mirrorPosGiven_) c.mirrorPos_ = c.eyePoint_ + kMirrorFromEye;
    }
    if (Vector3s("CAMERATARGET", c.cameraTarget_)) c.cameraTargetGiven_ = true;
    Vector3s("TVOFFSET", c.tvOffset_);
    if (Vector3s("MIRRORPOS", c.mirrorPos_)) c.mirrorPosGiven_ = true;
    Vector3s("MIRRORNORM", c.mirrorNorm_);
    Vector3s("STEERINGWHEELAXIS", c.steeringWheelAxis_);
    Vector3s("FLOWCENTER", c.flowCenter_);
    line_.GetBools("FRONTWHEELSINCOCKPIT", &c.frontWheelsInCockpit_);
    line_.GetBools("BODYSPARKS", &c.bodySparks_);
    line_.GetBools("RELATIVETACHOMETER", &c.relativeTachometer_);
    auto& w = c.wheelOffsets_;
    line_.GetFloats("WHEELOFFSETS", &w[0], &w[1], &w[2], &w[3]);
    // Read into a local first, so that scaling happens once and a line without the key leaves the
    // magnitude alone. A file value of 50 is stored as 0.005.
    float vibration = 0.0f;
    if (line_.GetFloats("COCKPITVIBRATIONMAG", &vibration)) c.cockpitVibrationMag_ = vibration * kVibrationUnit;
    Pairs("WIPERRATES", c.wiperRates_);
    Pairs("WIPERANGLES", c.wiperAngles_);
    Vector3s("HEADMAXPOS", c.headMaxPos_);
    Vector3s("HEADMAXORI", c.headMaxOri_);
    for (std::size_t n = 0; n < c.gauges_.size(); ++n) {
      // A cheap filter that avoids building seven key strings for unrelated lines. It looks for
      // the prefix anywhere, so RELATIVETACHOMETER also passes for the tachometer; the full keys
      // tried in Gauge decide.
      if (StrIStr(line_.line, kGaugeDefaults[n].prefix) != nullptr) Gauge(kGaugeDefaults[n].prefix, c.gauges_[n]);
    }
    for (std::size_t n = 0; n < c.displays_.size(); ++n) Display(kDisplayDefaults[n].prefix, c.displays_[n]);
    if (Name("RPMLED", c.rpmLedName_, false)) UpperCase(c.rpmLedName_);
  }

  // The mirror's place when only the eye point is given.
  static constexpr Vector3 kMirrorFromEye{0.0f, -0.09f, -0.95f};

 private:
  bool Vector3s(const char* key, Vector3& out) { return line_.GetFloats(key, &out.x, &out.y, &out.z); }

  // Six values: the first of each pair for the first triple, the second for
  // the second.
  void Pairs(const char* key, std::array<std::array<float, 3>, 2>& out) {
    // Values 1 2 3 4 5 6 give out[0] = 1, 3, 5 and out[1] = 2, 4, 6, so the file lists wiper by
    // wiper while the array is indexed by rate first.
    line_.GetFloatsLong(key, &out[0][0], &out[1][0], &out[0][1], &out[1][1], &out[0][2], &out[1][2]);
  }

  void Gauge(const char* prefix, GaugeInfo& gauge) {
    line_.GetFloats(Key(prefix, "RANGE").c_str(), &gauge.rangeMin, &gauge.rangeMax, &gauge.angleMin,
                    &gauge.angleMax);
    line_.GetFloats(Key(prefix, "NEEDLE").c_str(), &gauge.needleWidth, &gauge.needleHeight);
    line_.GetFloats(Key(prefix, "CENTER").c_str(), &gauge.centerX, &gauge.centerY);
    Name(Key(prefix, "BACKGROUND").c_str(), gauge.background, true);
    Name(Key(prefix, "NEEDLEMAP").c_str(), gauge.needleMap, true);
    Name(Key(prefix, "NEEDLEPEAKMAP").c_str(), gauge.needlePeakMap, true);
    line_.GetBools(Key(prefix, "CLOCKWISE").c_str(), &gauge.clockwise);
  }

  void Display(const char* prefix, DigitalDisplayInfo& display) {
    if (Name(Key(prefix, "FONT").c_str(), display.font, true)) UpperCase(display.font);
    if (Name(Key(prefix, "BACKGROUND").c_str(), display.background, true)) UpperCase(display.background);
    line_.GetFloats(Key(prefix, "SCALE").c_str(), &display.scaleX, &display.scaleY);
    std::int32_t argb[4] = {};
    if (line_.GetInts(Key(prefix, "ALPHACOLOR").c_str(), &argb[0], &argb[1], &argb[2], &argb[3])) {
      std::uint32_t colour = 0;
      // Packs the first number into the top byte: 255, 128, 0, 64 becomes 0xFF800040. Each part
      // keeps only its low eight bits, so 256 counts as 0 and -1 as 255, and no part spills into
      // its neighbour.
      for (const std::int32_t part : argb) colour = colour << 8 | (static_cast<std::uint32_t>(part) & 0xFFu);
      display.alphaColor = colour;
    }
  }

  // A name of at most kMaxName characters; a file name must stay inside the
  // car's folder. True when the line gave one that is kept.
  bool Name(const char* key, std::string& out, bool fileName) {
    // One more than kMaxName, for the terminating zero.
    char text[CockpitInfo::kMaxName + 1] = {};
    if (!line_.GetString(key, std::span<char>(text))) return false;
    if (fileName && !IsSafeContentName(text)) {
      TRACE(1, "%s: %s=\"%s\" leaves the vehicle's folder; ignored", path_, key, text);
      return false;
    }
    out = text;
    return true;
  }

  static void UpperCase(std::string& text) {
    for (char& c : text) c = AsciiToUpper(c);
  }

  // Borrowed, not owned: a reader is built for one line, applied and dropped. The path serves only
  // the trace message.
  CockpitInfo& info_;
  ConfigLine& line_;
  const char* path_;
};

// The eye point must be set before the camera target and mirror, which are derived from it.
void CockpitInfo::Reset() {
  eyePoint_ = {};
  cameraTarget_ = eyePoint_;
  tvOffset_ = {};
  mirrorPos_ = eyePoint_ + CockpitLineReader::kMirrorFromEye;
  mirrorNorm_ = {};
  steeringWheelAxis_ = {0.0f, 0.0f, 1.0f};
  flowCenter_ = {};
  frontWheelsInCockpit_ = true;
  bodySparks_ = false;
  relativeTachometer_ = false;
  wheelOffsets_ = {};
  // Expressed in the file's unit, as if the file had said 0.006.
  cockpitVibrationMag_ = 0.006f * kVibrationUnit;
  wiperRates_ = {};
  wiperAngles_ = {};
  headMaxPos_ = {0.06f, 0.02f, 0.02f};
  headMaxOri_ = {0.1f, 0.1f, 0.3f};
  for (std::size_t n = 0; n < gauges_.size(); ++n) {
    const GaugeDefaults& d = kGaugeDefaults[n];
    GaugeInfo& gauge = gauges_[n];
    // Starting from a fresh GaugeInfo also clears what the table doesn't cover: the pivot, the
    // turning direction and the peak needle's picture left by an earlier file.
    gauge = GaugeInfo{};
    gauge.rangeMin = d.rangeMin;
    gauge.rangeMax = d.rangeMax;
    gauge.needleWidth = gauge.needleHeight = d.needle;
    gauge.angleMin = d.angleMin;
    gauge.angleMax = d.angleMax;
    gauge.background = d.background;
    gauge.needleMap = kNeedleMap;
  }
  for (std::size_t n = 0; n < displays_.size(); ++n) {
    displays_[n] = DigitalDisplayInfo{};
    displays_[n].font = kDisplayDefaults[n].font;
    displays_[n].background = kDisplayDefaults[n].background;
  }
  rpmLedName_.clear();
  // Without clearing these, a second Read on the same object would keep the camera target and
  // mirror from following the new file's eye point.
  cameraTargetGiven_ = false;
  mirrorPosGiven_ = false;
}

bool CockpitInfo::Read(const char* path) {
  Reset();
  TextReader reader;
  // Reset has already run, so failure here leaves defaults rather than the previous car's values.
  // The null test comes first and keeps Open from being called without a path.
  if (path == nullptr || !reader.Open(path, VehicleEntry::kPhysicsFileKey, false)) return false;
  ConfigLine line;
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    CockpitLineReader(*this, line, path).Apply();
  }
  return true;
}

// Falls back to the plain file both when the chosen levels add no cockpit lines and when the
// merged file can't be written, so a failed write costs only the upgrades.
void CockpitInfo::ReadWithUpgrades(const char* path, const UpgradeList* upgrades,
                                   const UpgradeSelection* selection) {
  const std::vector<const UpgradeLevel*> levels = ChosenUpgradeLevels(upgrades, selection);
  if (!AddsCockpitLines(levels)) {
    Read(path);
    return;
  }
  const std::string temporary = CockpitTemporaryFilePath();
  if (!WriteCockpitWithUpgrades(path, levels, temporary)) {
    TRACE(1, "Could not write %s; the cockpit's upgrade lines are left out", temporary.c_str());
    Read(path);
    return;
  }
  // The merged file is deleted only after Read has returned and its local reader is gone.
  Read(temporary.c_str());
  RemoveCockpitTemporaryFile(temporary);
}

// Returns a reference into the entry, which must outlive its use.
const std::string& CockpitInfoFile(const VehicleEntry& entry) {
  return entry.cockpitFile.empty() ? entry.fileName : entry.cockpitFile;
}
