/*
 * Reads a car's text files through VisitLines, which hands each normalised content line to a
 * lambda that tries its keys on it. ReadCarDimensions makes two passes: the physics file gives the
 * sizes and names a model file, whose bodies then give the wheel and head positions. ReadTeamLook
 * needs one pass over the vehicle file. Both reset their output first, so a failed read can leave
 * it partly filled, with the reason in error.
 */
#include "cardimensions.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "foundation/text/configline.h"

namespace {

// Offers every normalised content line of the file to the visitor; false
// when the file cannot be read.
bool VisitLines(const std::string& path, const std::function<void(ConfigLine&)>& visit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  while (std::getline(in, text)) {
    ConfigLine line;
    // A line longer than kSize - 1 characters is cut there.
    std::strncpy(line.line, text.c_str(), ConfigLine::kSize - 1);
    if (line.Normalise() != ConfigLine::kContent) continue;
    visit(line);
  }
  return true;
}

bool ReadVector(ConfigLine& line, const char* key, Vector3& out) {
  double v[3] = {};
  if (!line.GetDoubles(key, &v[0], &v[1], &v[2])) return false;
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return true;
}

}  // namespace

bool ReadCarDimensions(const std::string& physicsFile, CarDimensions& out, std::string& error) {
  out = CarDimensions{};
  std::string model;
  int section = 0;  // 0 other, 1 front wheel, 2 rear wheel
  double rideRange[2][3] = {};
  int rideSetting[2] = {};
  // Each required value owns one bit, 1 to 128, and all eight make 255. A repeated key sets its
  // own bit again and cannot stand in for a missing one.
  int found = 0;
  const auto mark = [&found](bool read, int bit) {
    if (read) found |= bit;
  };
  const bool read = VisitLines(physicsFile, [&](ConfigLine& line) {
    if (line.line[0] == '[') {
      // Any other header sets 0, so ride heights are taken from the two left wheels' sections
      // alone.
      section = std::strcmp(line.line, "[FRONTLEFT]") == 0 ? 1 : std::strcmp(line.line, "[REARLEFT]") == 0 ? 2 : 0;
      return;
    }
    char name[64] = {};
    if (line.GetString("PhysicalModelFile", name)) model = name;
    mark(line.GetDoubles("FrontWheelTrack", &out.frontTrack), 1);
    mark(line.GetDoubles("RearWheelTrack", &out.rearTrack), 2);
    mark(line.GetDoubles("LeftWheelBase", &out.wheelBase), 4);
    mark(line.GetDoubles("VehicleWidth", &out.width), 8);
    mark(ReadVector(line, "FWCenter", out.frontWing), 16);
    mark(ReadVector(line, "RWCenter", out.rearWing), 32);
    Vector3 corner;
    if (ReadVector(line, "FLUndertray", corner)) out.undertrayFront = corner.z, found |= 64;
    if (ReadVector(line, "RLUndertray", corner)) out.undertrayRear = corner.z, found |= 128;
    std::int32_t checksum = 0;
    if (line.GetInts("CollisionBodyChecksum", &checksum)) out.declaredChecksum = checksum;
    if (section != 0) {
      double* range = rideRange[section - 1];
      line.GetDoubles("RideHeightRange", &range[0], &range[1], &range[2]);
      line.GetInts("RideHeightSetting", &rideSetting[section - 1]);
    }
  });
  if (!read) {
    error = "cannot read " + physicsFile;
    return false;
  }
  if (found != 255 || model.empty()) {
    error = physicsFile + " lacks tracks, wheelbase, width, wing centres, undertray or model file";
    return false;
  }
  // First number of the range plus the second times the setting: (0.03, 0.005, 20) with setting 4
  // gives 0.05. These keys have no bit in found; when absent, the zeros above give a height of 0.
  out.frontRideHeight = rideRange[0][0] + rideRange[0][1] * rideSetting[0];
  out.rearRideHeight = rideRange[1][0] + rideRange[1][1] * rideSetting[1];

  // The model file's bodies: "name=..." on one line, "pos=(...)" on the next.
  static constexpr const char* kWheelBodies[4] = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
  // The file's name is read upper-cased: the folder's file of that name in
  // any case.
  std::string modelFile = (std::filesystem::path(physicsFile).parent_path() / (model + ".pm")).string();
  // With an error code, a folder that cannot be opened makes the loop run zero times instead of
  // throwing, and modelFile keeps the path built above.
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(physicsFile).parent_path(), failed)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == model + ".PM") modelFile = entry.path().string();
  }
  std::string body;
  int bodies = 0;
  const bool modelRead = VisitLines(modelFile, [&](ConfigLine& line) {
    char name[64] = {};
    if (line.GetString("NAME", name)) {
      // The value runs on over the line's other pairs.
      if (char* blank = std::strchr(name, ' ')) *blank = '\0';
      body = name;
    }
    Vector3 position;
    if (!ReadVector(line, "POS", position)) return;
    for (int w = 0; w < 4; ++w) {
      // The wheels take bits 1, 2, 4 and 8 and the head 16, together the 31 checked below.
      if (body == kWheelBodies[w]) out.wheels[static_cast<std::size_t>(w)] = position, bodies |= 1 << w;
    }
    if (body == "DRIVER_HEAD") out.head = position, bodies |= 16;
    // A position belongs to the last name before it; clearing the name keeps a further position
    // from overwriting that body's.
    body.clear();
  });
  if (!modelRead || bodies != 31) {
    error = "cannot read the wheels and the driver's head from " + modelFile;
    return false;
  }
  return true;
}

bool ReadTeamLook(const std::string& vehicleFile, TeamLook& out, std::string& error) {
  out = TeamLook{};
  out.vehicleStem = std::filesystem::path(vehicleFile).stem().string();
  bool hasColour = false;
  const bool read = VisitLines(vehicleFile, [&](ConfigLine& line) {
    char number[16] = {};
    if (line.GetString("Number", number)) out.number = number;
    std::int32_t rgb[3] = {};
    if (line.GetInts("Color", &rgb[0], &rgb[1], &rgb[2])) {
      // Opaque ARGB from the low eight bits of each number: (200, 30, 40) becomes 0xFFC81E28, and
      // 256 would wrap to 0.
      out.colour = 0xFF000000u | static_cast<std::uint32_t>((rgb[0] & 0xFF) << 16 | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF));
      hasColour = true;
    }
  });
  if (!read || out.number.empty() || !hasColour) {
    error = "cannot read the number and colour of " + vehicleFile;
    return false;
  }
  return true;
}
