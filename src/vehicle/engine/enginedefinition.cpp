/*
 * Reads engine key lines into an EngineDefinition, converting units on the way. Load and LoadFile
 * pack their arguments into a context and end up in ReadEngineLines, which offers each content
 * line first to the engine file reader and then to the key reader. A named engine file leads back
 * through LoadEngineFile into the same loop and the same definition. Order therefore matters: a
 * nested file can replace values read before its line, and later lines can replace the nested
 * file's.
 */
#include "vehicle/engine/enginedefinition.h"

#include <algorithm>
#include <initializer_list>
#include <numbers>
#include <span>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "profile/content/vehicleentry.h"
#include "vehicle/engine/companionfile.h"
#include "vehicle/engine/enginesetuplink.h"
#include "vehicle/definition/keyvalues.h"

namespace {

// The bare factor, for torque points and the rev limit setting, which do not go through a
// ValueUnit.
constexpr double kRpmToRadians = kRpmUnit.scale;
constexpr ValueUnit kRpm = kRpmUnit;
constexpr ValueUnit kCelsius{1.0, 273.16};
// Power values are written per rpm and held per rad/s.
constexpr ValueUnit kPerRpm{30.0 / std::numbers::pi, 0.0};
// A definition names an engine file, which may name another; deeper chains
// (and files naming themselves) stop here.
constexpr int kMaxFileDepth = 4;

// What stays the same through nested files. Engine files are looked up from the vehicle file's
// folder at every depth, not from the folder of the file that names them. The path is held by
// reference, so the context must not outlive the call.
struct EngineReadContext {
  const std::string& vehicleFile;
  EngineSetupLink* setup;
  int mode;
  bool restrictorPlate;
};

// Declared ahead because loading a file reads lines, and a line can load another file.
int LoadEngineFile(EngineDefinition& engine, const std::string& path, const EngineReadContext& context, int depth);

// What one section read so far.
struct SectionState {
  int points = 0;             // RPMTorque lines read
  double previousRpm = 0.0;   // the speed of the last of them
  bool soundRead = false;     // an EngineSound line was read
};

// Stores one point of the curve, with its speed in rad/s: 6000 rpm is held as about 628.3. The
// checks only trace, so a point with brake above throttle or out of order is still stored.
void ReadTorquePoint(EngineDefinition& engine, ConfigLine& line, SectionState& section) {
  double rpm = 0.0, brake = 0.0, throttle = 0.0;
  if (!line.GetDoubles("RPMTorque", &rpm, &brake, &throttle)) return;
  const int k = section.points;
  if (k >= EngineDefinition::kMaxTorquePoints - 1) TRACE(1, "Too many RPM-torque points @ %f", rpm);
  if (brake > throttle) TRACE(1, "RPM-torque brake > throttle @ %f", rpm);
  if (k > 0 && !(rpm > section.previousRpm)) TRACE(1, "RPM-torque curve out of order @ %f", rpm);
  // Points beyond the table are counted but not stored; ReadEngineLines caps the count at the end.
  if (k < EngineDefinition::kMaxTorquePoints) {
    engine.RPMTorque[static_cast<std::size_t>(k)] = TorquePoint{rpm * kRpmToRadians, brake, throttle};
  }
  // Kept in rpm, as the next line's speed is compared before conversion.
  section.previousRpm = rpm;
  section.points = k + 1;
}

// A "Normal" or "RestrictorPlate" line: resolves the engine file it names,
// loads it when it is the one for this race, and keeps its path.
void ReadEngineFileLine(EngineDefinition& engine, ConfigLine& line, const EngineReadContext& context, int depth) {
  for (const bool restrictor : {false, true}) {
    char name[ConfigLine::kSize] = {};
    if (!line.GetString(restrictor ? "RestrictorPlate" : "Normal", std::span<char>(name))) continue;
    std::string path;
    // A file that is not found leaves the path held so far.
    if (FindVehicleCompanionFile(name, ".INI", context.vehicleFile, path) != 0) return;
    // Setup files do not get here, and without companions the path is recorded but the file is not
    // read.
    if (context.mode == EngineDefinition::kModeDefinition && restrictor == context.restrictorPlate) {
      // Runs before the path is stored, so a path that the nested file sets for the same key gives
      // way to this one.
      LoadEngineFile(engine, path, context, depth + 1);
    }
    (restrictor ? engine.RestrictorEngineFile : engine.NormalEngineFile) = path;
    return;
  }
}

void ReadEngineKeys(EngineDefinition& engine, ConfigLine& line, SectionState& section,
                    const EngineReadContext& context) {
  auto values = [&line](const char* key, std::span<double> held, std::initializer_list<ValueUnit> units = {}) {
    return ReadUnitValues(line, key, held, std::span<const ValueUnit>(units.begin(), units.size()), true);
  };

  line.GetBools("SpeedLimiter", &engine.SpeedLimiter);
  line.GetBools("OnboardStarter", &engine.OnboardStarter);
  // The setup hears of the flag only when a line gives it, not for the default.
  if (line.GetBools("RevLimitAvailable", &engine.RevLimitAvailable) && context.setup != nullptr) {
    context.setup->SetRevLimitAvailable(engine.RevLimitAvailable);
  }

  values("BoostEffects", engine.BoostEffects, {kRpm});
  values("BoostTorque", One(engine.BoostTorque));
  // One rad/s is about 9.549 rpm, so a value per rpm grows by that factor.
  values("BoostPower", One(engine.BoostPower), {kPerRpm});
  values("RamCenter", engine.RamCenter);
  values("RamDraftMult", One(engine.RamDraftMult));
  // Held in the order third, fourth, first, second of the file.
  std::array<double, 4> ram{engine.RamEffects[2], engine.RamEffects[3], engine.RamEffects[0], engine.RamEffects[1]};
  // File values 1 to 4 land in places 2, 3, 0 and 1, so the second, converted from per rpm,
  // becomes the last one held.
  if (values("RamEffects", ram, {ValueUnit{}, kPerRpm})) engine.RamEffects = {ram[2], ram[3], ram[0], ram[1]};

  values("GeneralTorqueMult", One(engine.GeneralTorqueMult));
  values("GeneralPowerMult", One(engine.GeneralPowerMult));
  values("GeneralEngineBrakeMult", One(engine.GeneralEngineBrakeMult));
  values("TorqueCurveShift", One(engine.TorqueCurveShift));
  values("FuelConsumption", One(engine.FuelConsumption));
  values("FuelEstimate", One(engine.FuelEstimate));
  values("EngineInertia", One(engine.EngineInertia));
  // Limits what a line gave to the range 0 to 1; a value of 1.4 is held as 1.
  if (values("IdleThrottle", One(engine.IdleThrottle))) engine.IdleThrottle = std::clamp(engine.IdleThrottle, 0.0, 1.0);
  values("IdleRPMLogic", engine.IdleRPMLogic, {kRpm, kRpm});
  values("LaunchRPMLogic", engine.LaunchRPMLogic, {kRpm, kRpm});
  values("LaunchEfficiency", One(engine.LaunchEfficiency));
  line.GetInts("LaunchVariables", &engine.LaunchVariables);
  values("RevLimitLogic", One(engine.RevLimitLogic), {kRpm});
  values("LifetimeEngineRPM", engine.LifetimeEngineRPM, {kRpm, kRpm});
  values("LifetimeOilTemp", engine.LifetimeOilTemp, {kCelsius});
  values("LifetimeAvg", One(engine.LifetimeAvg));
  values("LifetimeVar", One(engine.LifetimeVar));
  values("StarterTiming", engine.StarterTiming);
  values("OptimumOilTemp", One(engine.OptimumOilTemp), {kCelsius});
  values("CombustionHeat", One(engine.CombustionHeat));
  values("EngineSpeedHeat", One(engine.EngineSpeedHeat));
  values("OilMinimumCooling", One(engine.OilMinimumCooling));
  values("WaterMinimumCooling", One(engine.WaterMinimumCooling));
  values("OilWaterHeatTransfer", engine.OilWaterHeatTransfer);
  values("RadiatorCooling", engine.RadiatorCooling);

  ReadTorquePoint(engine, line, section);
  // The emission position doubles as the sound position until the section has an EngineSound line.
  // The flag makes the order of the two lines irrelevant: a sound line read first is not
  // overwritten here, and one read later replaces the copy.
  if (ReadUnitValues(line, "EngineEmission", engine.EngineEmission, {}, false) && !section.soundRead) {
    engine.EngineSound = engine.EngineEmission;
  }
  if (values("EngineSound", engine.EngineSound)) section.soundRead = true;

  if (context.setup != nullptr) {
    // The rev limit is scaled from rpm to rad/s like the engine's own speeds; the boost and
    // braking maps keep their written numbers.
    context.setup->ReadSetupValue(line, EngineDefinition::kRevLimitValue, "RevLimitRange", "RevLimitSetting",
                                  kRpmToRadians);
    context.setup->ReadSetupValue(line, EngineDefinition::kEngineBoostValue, "EngineBoostRange",
                                  "EngineBoostSetting", 1.0);
    context.setup->ReadSetupValue(line, EngineDefinition::kEngineBrakingMapValue, "EngineBrakingMapRange",
                                  "EngineBrakingMapSetting", 1.0);
  }
}

void ReadEngineLines(EngineDefinition& engine, TextReader& reader, const EngineReadContext& context, int depth) {
  ConfigLine line;
  // Fresh for each section or file, so a nested file writes its torque points from index 0 and
  // does not continue the outer curve.
  SectionState section;
  // An empty line ends the section; other lines without content are skipped.
  for (int kind = ReadNormalisedLine(reader, line); kind != -1 && kind != ConfigLine::kEmpty;
       kind = ReadNormalisedLine(reader, line)) {
    if (kind != ConfigLine::kContent) continue;
    // Comes before the key reader, and is left out for setup files, which therefore cannot bring
    // in another engine file.
    if (context.mode != EngineDefinition::kModeSetup) ReadEngineFileLine(engine, line, context, depth);
    ReadEngineKeys(engine, line, section, context);
  }
  // A section without torque lines keeps the curve and count already held; 300 lines give a count
  // of 256.
  if (section.points > 0) engine.RPMTorqueCount = std::min(section.points, EngineDefinition::kMaxTorquePoints);
}

int LoadEngineFile(EngineDefinition& engine, const std::string& path, const EngineReadContext& context, int depth) {
  // Load starts at 0, so the file it names is at depth 1. Depths 1 to 4 are read and a fifth is
  // refused, which also ends a file that names itself.
  if (depth > kMaxFileDepth) {
    TRACE(1, "Engine file %s not loaded: engine files nest too deeply", path.c_str());
    return -1;
  }
  TextReader reader;
  // Failing to open returns before any value of the definition has changed.
  if (!reader.Open(path, VehicleEntry::kPhysicsFileKey, false)) return -1;
  ReadEngineLines(engine, reader, context, depth);
  return 0;
}

}  // namespace

void EngineDefinition::Load(TextReader& reader, const std::string& vehicleFile, EngineSetupLink* setup, int mode,
                            bool restrictorPlate) {
  this->restrictorPlate = restrictorPlate;
  ReadEngineLines(*this, reader, EngineReadContext{vehicleFile, setup, mode, restrictorPlate}, 0);
}

int EngineDefinition::LoadFile(const std::string& path, const std::string& vehicleFile, EngineSetupLink* setup,
                               int mode, bool restrictorPlate) {
  // Starts at 1, the depth of a file named by a definition, so three further levels may follow.
  return LoadEngineFile(*this, path, EngineReadContext{vehicleFile, setup, mode, restrictorPlate}, 1);
}
