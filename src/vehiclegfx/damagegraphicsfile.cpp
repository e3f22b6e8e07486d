/*
 * Finds the damage file a vehicle definition names and reads its graphics keys into
 * DamageGraphicsSettings. Read clears the settings, then passes each content line to one Reading,
 * which tries all its keys on the line and stores the values that parse. Limits and radii are kept
 * squared. The order of lines matters, since a restriction limit holds for the spheres that come
 * after it.
 */
#include "vehiclegfx/damagegraphicsfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "profile/content/findmodfile.h"
#include "profile/content/vehicleentry.h"
#include "vehicle/definition/keyvalues.h"

namespace {

constexpr const char* kConnectionKeys[DamageGraphicsSettings::kWheelCount] = {"FLSUSPCONN", "FRSUSPCONN",
                                                                             "RLSUSPCONN", "RRSUSPCONN"};
constexpr const char* kInstanceKeys[DamageGraphicsSettings::kWheelCount] = {"FLSUSPINS", "FRSUSPINS", "RLSUSPINS",
                                                                           "RRSUSPINS"};
constexpr std::size_t kNameSize = 64;

bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A quoted name as written, upper case.
bool ReadName(ConfigLine& line, const char* key, std::string& out) {
  char name[kNameSize] = {};
  // Without the key, out keeps its earlier value.
  if (!line.GetString(key, std::span<char>(name))) return false;
  out = name;
  std::erase(out, '"');
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

// Carries what must last from line to line: the restriction limit in force and whether the trace
// was written. It refers to the caller's settings, so it must not outlive them.
struct Reading {
  DamageGraphicsSettings& settings;
  float restrictionLimitSquared = 1.0f;
  bool tracedSpheres = false;

  void Line(ConfigLine& line) {
    float v[4] = {};
    // Squares that overflow count as values that do not read.
    if (line.GetFloats("DEFAULTLIMIT", &v[0]) && Finite({v[0] * v[0]})) settings.defaultLimitSquared = v[0] * v[0];
    // Spheres already stored keep the limit they were given. A limit of 0.05 is held as 0.0025;
    // until a line sets one, 1.0 applies.
    if (line.GetFloats("RESTRICTIONLIMIT", &v[0]) && Finite({v[0] * v[0]})) restrictionLimitSquared = v[0] * v[0];
    // Room comes last in the test, so a sphere with unusable values never sets off the trace.
    if (line.GetFloats("RESTRICTIONSPHERE", &v[0], &v[1], &v[2], &v[3]) && Finite({v[0], v[1], v[2], v[3] * v[3]}) &&
        Room(settings.restrictions.size()))
      settings.restrictions.push_back({{v[0], v[1], v[2]}, v[3] * v[3], restrictionLimitSquared});
    if (line.GetFloats("FORCEFIELDSPHERE", &v[0], &v[1], &v[2], &v[3]) && Finite({v[0], v[1], v[2], v[3] * v[3]}) &&
        Room(settings.forceFields.size()))
      settings.forceFields.push_back({{v[0], v[1], v[2]}, v[3] * v[3]});
    std::string name;
    // Names past the maximum are dropped without a trace, and repeated names are stored again.
    if (ReadName(line, "DEFORMABLEINSTANCE", name) && !name.empty() &&
        settings.deformableNames.size() < DamageGraphicsSettings::kMaxDeformableNames)
      settings.deformableNames.push_back(name);
    for (std::int32_t w = 0; w < DamageGraphicsSettings::kWheelCount; ++w) {
      DamageGraphicsSettings::Suspension& suspension = settings.suspensions[static_cast<std::size_t>(w)];
      // When a wheel's key appears more than once, the last readable pair wins.
      if (line.GetFloats(kConnectionKeys[w], &v[0], &v[1]) && Finite({v[0], v[1]})) {
        suspension.hasConnection = true;
        suspension.connection = {v[0], v[1]};
      }
      ReadName(line, kInstanceKeys[w], suspension.instance);
    }
  }

  // The limit holds for each kind of sphere separately, but both share one flag, so a file is
  // traced once at most.
  bool Room(std::size_t count) {
    if (count < DamageGraphicsSettings::kMaxSpheres) return true;
    if (!tracedSpheres) TRACE(1, "Damage file: more than %zu spheres of a kind; the rest are ignored",
                              DamageGraphicsSettings::kMaxSpheres);
    tracedSpheres = true;
    return false;
  }
};

}  // namespace

// The settings are reset before the file is opened, so a failed read leaves defaults and nothing
// of an earlier car.
bool DamageGraphicsSettings::Read(const std::string& path) {
  *this = DamageGraphicsSettings{};
  FileStream stream;
  if (path.empty() || !stream.OpenRead(path, 1)) return false;
  Reading reading{*this};
  ConfigLine line;
  for (int kind = ReadNormalisedLine(stream, line); kind != -1; kind = ReadNormalisedLine(stream, line))
    if (kind == ConfigLine::kContent) reading.Line(line);
  return true;
}

std::string DamageFileOfDefinition(const std::string& definitionPath) {
  TextReader reader;
  if (definitionPath.empty() || !reader.Open(definitionPath, VehicleEntry::kPhysicsFileKey, false)) return {};
  // Either kind of slash ends the folder: "cars/gt/a.veh" gives "cars/gt". A bare file name gives
  // an empty folder.
  const std::size_t slash = definitionPath.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : definitionPath.substr(0, slash);
  ConfigLine line;
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    char name[kNameSize] = {};
    if (!line.GetString("DAMAGEFILE", std::span<char>(name))) continue;
    std::string found;
    // The first line with a readable key decides: if its file is not found, later lines are not
    // tried.
    if (FindModFile(name, ".INI", folder.c_str(), found, false, nullptr) != 0) return {};
    return found;
  }
  return {};
}
