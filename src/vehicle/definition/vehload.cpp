// Reading a vehicle definition (".HDV") or a setup file (".SVM"): the load
// procedure, the section dispatch and the [GENERAL], [PITMENU],
// [AIDPENALTIES], [ENGINE] and [BASIC] sections.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/content/vehicleentry.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/loadcontext.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehicleloadlinks.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/engine/companionfile.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

// Headers, searched in this order as substrings of a line; the first found decides.
enum Section : int {
  // The order must match kSectionNames, as FindSection returns the position in that array. The
  // four corner sections must also stay next to each other in corner order, because ReadSection
  // gets the corner number by subtraction.
  kSectionGeneral, kSectionPitMenu, kSectionAidPenalties, kSectionFrontWing, kSectionLeftFender, kSectionRightFender, kSectionRearWing, kSectionBodyAero, kSectionDiffuser,
  kSectionSuspension, kSectionControls, kSectionEngine, kSectionDriveline, kSectionFrontLeft, kSectionFrontRight, kSectionRearLeft, kSectionRearRight, kSectionBasic,
  kNoSection = -1,
};
constexpr const char* kSectionNames[] = {
    "[GENERAL]",    "[PITMENU]",  "[AIDPENALTIES]", "[FRONTWING]", "[LEFTFENDER]", "[RIGHTFENDER]",
    "[REARWING]",   "[BODYAERO]", "[DIFFUSER]",     "[SUSPENSION]", "[CONTROLS]",  "[ENGINE]",
    "[DRIVELINE]",  "[FRONTLEFT]", "[FRONTRIGHT]",  "[REARLEFT]",  "[REARRIGHT]",  "[BASIC]",
};

// Longest companion-file name and note line taken from a file.
constexpr std::size_t kMaxFileName = 255;
constexpr std::size_t kMaxRaceValue = 31;

// The name may stand anywhere in the line, and case matters. A line without a known header gives
// kNoSection, which makes Load skip it.
int FindSection(const char* text) {
  for (int section = 0; section < static_cast<int>(std::size(kSectionNames)); ++section) {
    if (std::strstr(text, kSectionNames[section]) != nullptr) return section;
  }
  return kNoSection;
}

// Lines a setup file may carry with an "=": settings, and the notes, basic
// values and flags the garage writes.
bool IsSetupFileLine(const char* text) {
  // Lines without an equals sign, such as section headers, are allowed.
  const char* equals = std::strchr(text, '=');
  if (equals == nullptr) return true;
  const char* setting = std::strstr(text, "SETTING=");
  // The "=" after SETTING must be the first one in the line, so a SETTING= inside a value does not
  // count. In "FUELSETTING=20" the word starts at 4 and the sign is at 11, which passes;
  // "FUELRANGE=" does not.
  if (setting != nullptr && setting + 7 == equals) return true;
  for (const char* start : {"NOTES=", "DOWNFORCE=", "BALANCE=", "RIDE=", "GEARING=", "CUSTOM=", "SYMMETRIC="}) {
    if (std::strncmp(text, start, std::strlen(start)) == 0) return true;
  }
  return false;
}

// True when every content line of the reader may stand in a setup file.
bool IsLegalSetupFile(TextReader& reader) {
  // Reads up to the end or the first line that does not fit, so the caller has to rewind before it
  // reads the settings.
  ConfigLine line;
  for (int kind = ReadNormalisedLine(reader, line); kind != -1; kind = ReadNormalisedLine(reader, line)) {
    if (kind == ConfigLine::kContent && !IsSetupFileLine(line.line)) return false;
  }
  return true;
}

// The season race's restrictor-plate entry: "true", "yes" or the integer 1.
bool RestrictorPlateRace() {
  std::string text;
  // A race without the entry runs without the plate.
  if (GetSeasonRaceString(text, kMaxRaceValue + 1, "RestrictorPlate", nullptr) != 0) return false;
  if (StrIEqual(text.c_str(), "true") || StrIEqual(text.c_str(), "yes")) return true;
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  int value = 0;
  // from_chars does not skip blanks, hence the loop before it. It stops at the first character
  // that is not a digit, so "1 x" still counts as 1, while "10" is read as ten and gives false.
  const auto [next, error] = std::from_chars(begin, text.c_str() + text.size(), value);
  return error == std::errc() && value == 1;
}

// With "Relative Fuel Strategy" the pit-stop fuel choices start at zero.
void MakeFuelChoicesRelative(VehicleSetup& setup) {
  // Only the three stops are converted; the starting fuel keeps its absolute range.
  for (int value = VehicleSetup::kPitstop1; value <= VehicleSetup::kPitstop3; ++value) {
    GarageValue& fuel = setup.PitStop(value);
    MakeRangeRelative(fuel.Min, fuel.Step, fuel.Count);
  }
}

// The product is the fuel used per lap, and its reciprocal the laps per unit of fuel: 0.025 gives
// 40.
double LapsPerFuel(const EngineDefinition& engine) {
  VehicleLoadLinks& links = Linked<VehicleLoadLinks>();
  const double multiplier = Linked<PlayerFileItems>().fuelConsumptionMultiplier[kModeCurrent].value;
  const double use =
      links.PlayerFuelMultiplier() * engine.FuelEstimate * engine.FuelConsumption * links.TrackFuelUse() * multiplier;
  // Zero, negative and not-a-number use all fail the comparison and give 0 laps.
  const double laps = use > 0.0 ? 1.0 / use : 0.0;
  // A tiny use can push the reciprocal to infinity, which becomes 0 as well.
  return std::isfinite(laps) ? laps : 0.0;
}

}  // namespace

// False means either that the line does not hold the key or that the named file was not found;
// callers cannot tell the two apart.
bool VehicleDefinition::FindCompanionFile(ConfigLine& line, const char* key, const char* defaultExtension,
                                          const LoadContext& context, std::string& resolved) {
  std::string name;
  if (!ReadText(line, key, name, kMaxFileName)) return false;
  return FindVehicleCompanionFile(name, defaultExtension, context.file, resolved) == 0;
}

// Reads a file section by section and finishes with the rules; returns 0, or -1 when the path is
// empty, the file does not open or a setup file holds a forbidden line. Only kReadDefinition
// resets the setup first. A setup file is laid over the present values, so what it does not
// mention stays.
int VehicleDefinition::Load(const char* path, VehicleSetup& setup, const char* vehicleFile, int mode) {
  if (path == nullptr || *path == '\0') return -1;
  TextReader reader;
  if (!reader.Open(path, VehicleEntry::kPhysicsFileKey, false)) return -1;

  if (mode == kReadSetupFile) {
    // The whole file is checked before the first value is read, so a rejected one leaves the setup
    // untouched.
    if (!IsLegalSetupFile(reader)) {
      TRACE(1, "%s is an illegal .SVM file", path);
      return -1;
    }
    // The check has used up the reader; without the rewind the loop below would find no lines.
    reader.Rewind();
  } else if (mode == kReadDefinition) {
    setup.Reset();
  }

  // A setup file may lie elsewhere than the vehicle, so the vehicle's own path, when given, is
  // what the search for companion files receives.
  const char* source = vehicleFile != nullptr ? vehicleFile : path;
  LoadContext context{setup, source, mode, 0};

  ConfigLine line;
  for (int kind = ReadNormalisedLine(reader, line); kind != -1; kind = ReadNormalisedLine(reader, line)) {
    if (kind != ConfigLine::kContent) continue;
    const int section = FindSection(line.line);
    // ReadSection goes on with the same reader and line and returns after the blank line that ends
    // the section. A header that follows without a blank line is therefore taken as an ordinary
    // line of the section before it.
    if (section != kNoSection) ReadSection(section, reader, line, context);
  }
  // A full pass, and only after the last line: the rules compare values and ranges that come from
  // different sections.
  setup.ApplyRules(-1, -1);
  return 0;
}

void VehicleDefinition::ReadSection(int section, TextReader& reader, ConfigLine& line, LoadContext& context) {
  VehicleSetup& setup = context.setup;
  if (section == kSectionEngine) {
    // The engine block reads its own lines up to the blank line.
    engine.Load(reader, context.file, &setup, context.mode, RestrictorPlateRace());
    // Must follow engine.Load, since the consumption figures come from the engine just read.
    setup.LapsPerFuel = LapsPerFuel(engine);
    return;
  }

  // The count of gear lines starts afresh with each section.
  context.gearLines = 0;
  // An empty line or the end of the file closes the section; lines of other kinds, neither empty
  // nor content, are passed over.
  for (int kind = ReadNormalisedLine(reader, line); kind != -1 && kind != ConfigLine::kEmpty;
       kind = ReadNormalisedLine(reader, line)) {
    if (kind != ConfigLine::kContent) continue;
    switch (section) {
      case kSectionGeneral:
        ReadGeneralKeys(line, context);
        break;
      case kSectionPitMenu:
        setup.pitMenuRules.ReadKeys(line);
        break;
      case kSectionAidPenalties:
        ReadAidPenalties(line);
        break;
      case kSectionFrontWing:
        ReadFrontWingKeys(line, setup);
        break;
      case kSectionLeftFender:
        fenders[kLeftFender].Read(line, setup.General(VehicleSetup::kLeftFenderFlare));
        break;
      case kSectionRightFender:
        fenders[kRightFender].Read(line, setup.General(VehicleSetup::kRightFenderFlare));
        break;
      case kSectionRearWing:
        ReadRearWingKeys(line, setup);
        break;
      case kSectionBodyAero:
        ReadBodyAeroKeys(line, setup);
        break;
      case kSectionDiffuser:
        ReadDiffuserKeys(line);
        break;
      case kSectionBasic: {
        const char* const keys[] = {"Downforce", "Balance", "Ride", "Gearing"};
        // The key's position is the index of the slider, so this order must agree with the setup's
        // basic array.
        for (int value = 0; value < VehicleSetup::kBasicValueCount; ++value) setup.ReadBasicSetting(line, value, keys[value]);
        ReadBool(line, "Custom", setup.Custom);
        break;
      }
      case kSectionSuspension:
        ReadSuspensionKeys(line, context);
        break;
      case kSectionControls:
        ReadControlsKeys(line, setup);
        break;
      case kSectionDriveline:
        ReadDrivelineKeys(line, context);
        break;
      case kSectionFrontLeft:
      case kSectionFrontRight:
      case kSectionRearLeft:
      case kSectionRearRight: {
        // The distance from the first corner section is the corner number; kSectionRearLeft gives
        // 2.
        const int corner = section - kSectionFrontLeft;
        wheels[static_cast<std::size_t>(corner)].Read(line, setup, corner);
        break;
      }
      default:
        break;
    }
  }
  // Done once after the last line, because the ranges arrive on separate lines and must be
  // complete before they are shifted.
  if (section == kSectionGeneral && Linked<PlayerFileItems>().relativeFuelStrategy.value != 0) MakeFuelChoicesRelative(setup);
  if (section == kSectionDriveline) FinishDriveline(context);
}

void VehicleDefinition::ReadGeneralKeys(ConfigLine& line, LoadContext& context) {
  VehicleSetup& setup = context.setup;
  // The setup gets its own copy of Rules, the display flags and WedgePushrod, since its rule pass
  // and its texts read them from there. Without the key the copy stays as it was.
  if (ReadInts(line, "Rules", std::span<std::int32_t>(&Rules, 1))) setup.Rules = Rules;
  if (ReadInts(line, "GarageDisplayFlags", std::span<std::int32_t>(&GarageDisplayFlags, 1))) {
    setup.GarageDisplayFlags = GarageDisplayFlags;
  }
  if (ReadDoubles(line, "WedgePushrod", std::span<double>(&WedgePushrod, 1))) setup.WedgePushrod = WedgePushrod;
  ReadModifiedKeys(line, {{"Mass", std::span<double>(&Mass, 1)},
                          {"Inertia", Inertia},
                          {"CGHeight", std::span<double>(&CGHeight, 1)},
                          {"GraphicalOffset", GraphicalOffset},
                          {"FuelTankPos", FuelTankPos},
                          {"FuelTankMotion", FuelTankMotion},
                          {"AIRotationThreshold", std::span<double>(&AIRotationThreshold, 1)},
                          {"AIEvenSuspension", std::span<double>(&AIEvenSuspension, 1)},
                          {"AISpringRate", std::span<double>(&AISpringRate, 1)},
                          {"AIDamperSlow", std::span<double>(&AIDamperSlow, 1)},
                          {"AIDamperFast", std::span<double>(&AIDamperFast, 1)},
                          {"AIDownforceZArm", std::span<double>(&AIDownforceZArm, 1)},
                          {"AIDownforceBias", std::span<double>(&AIDownforceBias, 1)},
                          {"AITorqueStab", AITorqueStab},
                          {"AIFuelMult", std::span<double>(&AIFuelMult, 1)},
                          {"AIPerfUsage", AIPerfUsage},
                          {"AITableParams", AITableParams}});

  // Spares all other lines from trying the corner keys and every numbered point key.
  if (StrIStr(line.line, "UNDERTRAY") != nullptr) {
    ReadModifiedKeys(line, {{"FLUndertray", undertray[0]},
                            {"FRUndertray", undertray[1]},
                            {"RLUndertray", undertray[2]},
                            {"RRUndertray", undertray[3]},
                            {"UndertrayParams", UndertrayParams}});
    for (int point = 0; point < kUndertrayPoints; ++point) {
      char key[16];
      FormatBounded(key, sizeof key - 1, "Undertray%02d", point);
      // The numbered keys reach the same array as the corner keys: "Undertray03" and "RRUndertray"
      // both set element 3. A single numbered key is enough to clear UndertrayCornersOnly.
      if (ReadModifiedDoubles(line, key, undertray[static_cast<std::size_t>(point)])) UndertrayCornersOnly = false;
    }
  }

  ReadTireBrand(line, context);
  ReadFloats(line, "AIAimSpeedsPerWP", AIAimSpeedsPerWP);
  ReadFloats(line, "AISlipReaction", AISlipReaction);
  ReadInts(line, "AIMinPassesPerTick", std::span<std::int32_t>(&AIMinPassesPerTick, 1));

  std::string note;
  // Several Notes lines are joined in file order with nothing between them, after any notes the
  // setup already holds.
  if (ReadText(line, "Notes", note, ConfigLine::kSize)) setup.Notes += note;
  ReadBool(line, "Symmetric", setup.Symmetric);

  ReadInts(line, "FeelerFlags", std::span<std::int32_t>(&FeelerFlags, 1));
  ReadBool(line, "FeelersAtCGHeight", FeelersAtCGHeight);
  static constexpr const char* kFeelerKeys[kFeelerCount] = {
      "FeelerFrontLeft",    "FeelerFrontRight",    "FeelerRearLeft",     "FeelerRearRight", "FeelerFront",
      "FeelerRear",         "FeelerRight",         "FeelerLeft",         "FeelerTopFrontLeft",
      "FeelerTopFrontRight", "FeelerTopRearLeft",  "FeelerTopRearRight", "FeelerBottom",
  };
  // The position in kFeelerKeys is the index in feelers, so the names cannot be reordered alone.
  for (int feeler = 0; feeler < kFeelerCount; ++feeler) {
    ReadFloats(line, kFeelerKeys[feeler], feelers[static_cast<std::size_t>(feeler)]);
  }
  ReadInts(line, "CollisionBodyChecksum", std::span<std::int32_t>(&CollisionBodyChecksum, 1));

  std::string resolved;
  if (FindCompanionFile(line, "DamageFile", ".INI", context, resolved)) {
    // In kReadWithoutCompanions mode the damage file is only located and its path kept.
    if (context.mode != kReadWithoutCompanions) damage.Load(resolved);
    DamageFile = resolved;
  }

  setup.General(VehicleSetup::kCGRight).Read(line, "CGRightRange", "CGRightSetting", 1.0);
  setup.General(VehicleSetup::kCGRear).Read(line, "CGRearRange", "CGRearSetting", 1.0);
  setup.General(VehicleSetup::kWedge).Read(line, "WedgeRange", "WedgeSetting", 1.0);
  // The compounds have no range key, hence the null: their number of choices comes from the tyre
  // brand in ReadTireBrand.
  setup.General(VehicleSetup::kFrontTireCompound).Read(line, nullptr, "FrontTireCompoundSetting", 1.0);
  setup.General(VehicleSetup::kRearTireCompound).Read(line, nullptr, "RearTireCompoundSetting", 1.0);
  setup.General(VehicleSetup::kFuel).Read(line, "FuelRange", "FuelSetting", 1.0);
  setup.PitStop(VehicleSetup::kNumPitstops).Read(line, "NumPitstopsRange", "NumPitstopsSetting", 1.0);
  setup.PitStop(VehicleSetup::kPitstop1).Read(line, "Pitstop1Range", "Pitstop1Setting", 1.0);
  setup.PitStop(VehicleSetup::kPitstop2).Read(line, "Pitstop2Range", "Pitstop2Setting", 1.0);
  setup.PitStop(VehicleSetup::kPitstop3).Read(line, "Pitstop3Range", "Pitstop3Setting", 1.0);
}

void VehicleDefinition::ReadTireBrand(ConfigLine& line, LoadContext& context) {
  std::string text;
  if (!ReadText(line, "TireBrand", text, kMaxTireBrand)) return;
  std::string override;
  // The race's brand replaces the file's before anything is stored, so the definition, the setup
  // and the tyre file all follow the same name.
  if (GetSeasonRaceString(override, kMaxTireBrand + 1, "TireBrandOverride", nullptr) == 0) text = override;
  TireBrand = text;

  std::string name = text;
  // Only the last extension goes: "a.b.ext" becomes "a.b". TireBrand keeps the full text, while
  // the setup and the lookup use the short name.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  context.setup.SetTireBrand(name.c_str());

  // The leading :: is needed because the member TireBrand hides the type of the same name.
  const ::TireBrand* brand = Linked<TireManager>().FindBrand(name.c_str());
  // For an unknown brand the names are already stored, but the compound counts, TireFile and
  // TireFileCheck stay as they were.
  if (brand == nullptr) {
    TRACE(1, "*.hdv file references unknown tire compound \"%s\"", name.c_str());
    return;
  }
  // Both axles choose from the same list of compounds.
  context.setup.General(VehicleSetup::kFrontTireCompound).Count = brand->CompoundCount();
  context.setup.General(VehicleSetup::kRearTireCompound).Count = brand->CompoundCount();
  TireFile = brand->path;
  // Added as unsigned, so that a large sum wraps around; a signed overflow would be undefined.
  TireFileCheck = static_cast<std::int32_t>(static_cast<std::uint32_t>(brand->checksum) +
                                            static_cast<std::uint32_t>(kTireFileCheckAddend));
}

void VehicleDefinition::ReadAidPenalties(ConfigLine& line) {
  struct AidKey {
    const char* key;
    int aid;
    // The number of figures the key may fill, which must not exceed the size of one aid's row in
    // aidPenalties.
    std::size_t levels;
  };
  static constexpr AidKey kAidKeys[] = {
      {"ABS", kABS, 3},          {"Stability", kStability, 3},       {"Autoshift", kAutoshift, 4},
      {"Steering", kSteering, 4}, {"Braking", kBraking, 3},          {"Clutch", kClutch, 2},
      {"Invulnerable", kInvulnerable, 2}, {"Opposite", kOpposite, 2}, {"SpinRecovery", kSpinRecovery, 2},
      {"AutoPit", kAutoPit, 2},  {"AutoLift", kAutoLift, 2},         {"AutoBlip", kAutoBlip, 2},
  };
  for (const AidKey& entry : kAidKeys) {
    auto& levels = aidPenalties[static_cast<std::size_t>(entry.aid)];
    // The span covers only the first levels of the row, so the rest is out of the key's reach.
    ReadModifiedDoubles(line, entry.key, std::span<double>(levels.data(), entry.levels));
  }
  // Traction control gives levels 0, 1 and 3; level 2 lies halfway.
  auto& tc = aidPenalties[kTC];
  // Starts from the present penalties for levels 0, 1 and 3, so the reader works on valid figures.
  double given[3] = {tc[0], tc[1], tc[3]};
  // Three figures 0, 0.1 and 0.3 become the four levels 0, 0.1, 0.2 and 0.3. A line without the
  // key leaves the row alone.
  if (ReadModifiedDoubles(line, "TC", given)) tc = {given[0], given[1], (given[1] + given[2]) / 2.0, given[2]};
}
