// The setup file writer: the setup as the text the vehicle reader reads back.
#include <algorithm>
#include <cstdarg>
#include <span>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/text/textutil.h"
#include "vehicle/definition/garagetrace.h"
#include "platform/atomicfile.h"
#include "vehicle/definition/setupfileheader.h"
#include "vehicle/definition/setupvaluenames.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

constexpr std::size_t kNotePiece = 128;

// A value line: only for a value the car can adjust, commented out at its
// default.
void ValueLine(std::string& out, const GarageValue& value, const char* name) {
  // The trailing comment on the line is value.text as last formatted, so the texts must be current
  // before the lines are built.
  if (!value.Adjustable()) return;
  AppendFormatted(out, "%s%sSetting=%d//%s\n", value.Setting == value.Default ? "//" : "", name, value.Setting, value.text);
}

// The order of the list is the order in the file. Value and name are looked up by the same number,
// so the two numberings have to agree.
void CarLines(std::string& out, const VehicleSetup& setup, std::initializer_list<int> values) {
  for (const int n : values) ValueLine(out, setup.CarValue(n), setupnames::CarValue(n));
}

// Notes come from other drivers: a line break or a double quote inside the
// quoted value would end it and add keys of their own.
std::string NoteText(const std::string& notes) {
  // Works on a copy, so the driver's own notes keep their line breaks. Each replacement is one
  // character for one, which leaves the length unchanged.
  std::string text = notes;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
    if (c == '"') c = '\'';
  }
  return text;
}

void HeaderLines(std::string& out, const SetupFileHeader& header) {
  AppendFormatted(out, "VehicleClassSetting=\"%s\"\n", header.classText.c_str());
  AppendFormatted(out, "UpgradeSetting=(%d,%d)\n", header.upgradeCode[0], header.upgradeCode[1]);
  AppendFormatted(out, "//VEH=%s\n", header.vehicleFile.c_str());
  AppendFormatted(out, "//UpgradeClass=%s\n", header.upgradeClass.c_str());
  for (const auto& [name, level] : header.levels) AppendFormatted(out, "//%s=%d\n", name.c_str(), level);
  out += "//Note: settings commented out if using the default\n\n";
}

}  // namespace

// Builds the whole file in memory and changes nothing in the setup. A null header leaves out the
// class and upgrade lines, and the text starts at [GENERAL].
std::string VehicleSetup::SvmText(const SetupFileHeader* header) const {
  using V = VehicleSetup;
  std::string out;
  if (header != nullptr) HeaderLines(out, *header);

  out += "[GENERAL]\n";
  const std::string notes = NoteText(Notes);
  // A piece shorter than 128 ends the loop, so there is at least one Notes line: empty notes give
  // one empty line, 300 characters give 128, 128 and 44, and exactly 128 give a full line and an
  // empty one.
  for (std::size_t start = 0;; start += kNotePiece) {
    const std::string piece = start < notes.size() ? notes.substr(start, kNotePiece) : std::string{};
    AppendFormatted(out, "Notes=\"%s\"\n", piece.c_str());
    if (piece.size() < kNotePiece) break;
  }
  AppendFormatted(out, "Symmetric=%d\n", Symmetric ? 1 : 0);
  CarLines(out, *this, {V::kCGRight, V::kCGRear, V::kWedge, V::kFrontTireCompound, V::kRearTireCompound, V::kFuel,
                        kNumPitstopsValue, kNumPitstopsValue + kPitstop1, kNumPitstopsValue + kPitstop2,
                        kNumPitstopsValue + kPitstop3});
  out += "\n[LEFTFENDER]\n";
  CarLines(out, *this, {V::kLeftFenderFlare});
  out += "\n[RIGHTFENDER]\n";
  CarLines(out, *this, {V::kRightFenderFlare});
  out += "\n[FRONTWING]\n";
  CarLines(out, *this, {V::kFW});
  out += "\n[REARWING]\n";
  CarLines(out, *this, {V::kRW});
  out += "\n[BODYAERO]\n";
  CarLines(out, *this, {V::kRadiator, V::kBrakeDuct});
  out += "\n[SUSPENSION]\n";
  // Both loops follow the numbering, so a value inserted into either range lands in this section
  // without another edit.
  for (int n = V::kFrontAntiSway; n <= V::kRearToeIn; ++n) CarLines(out, *this, {n});
  for (int n = V::kLeftCaster; n <= V::kRear3rdFastRebound; ++n) CarLines(out, *this, {n});
  out += "\n[CONTROLS]\n";
  CarLines(out, *this, {V::kSteerLock, V::kRearBrake, V::kBrakePressure, V::kHandbrakePress});
  out += "\n[ENGINE]\n";
  CarLines(out, *this, {V::kRevLimit, V::kEngineBoost, V::kEngineBrakingMap});
  out += "\n[DRIVELINE]\n";
  CarLines(out, *this, {V::kFinalDrive, V::kReverse});
  // Forward gears are never commented out, and each is written at least as
  // high as every gear below it.
  std::int32_t highest = -1;
  for (int gear = 0; gear < 7; ++gear) {
    const GarageValue& value = General(V::kGear1 + gear);
    // Taken before the Adjustable check, so a fixed gear also raises those above it. Settings 2,
    // 5, 4, 7 are written as 2, 5, 5, 7, while the setup itself keeps its 4.
    highest = std::max(highest, value.Setting);
    if (value.Adjustable()) AppendFormatted(out, "Gear%dSetting=%d//%s\n", gear + 1, highest, value.text);
  }
  CarLines(out, *this, {V::kDiffPump, V::kDiffPower, V::kDiffCoast, V::kDiffPreload, V::kRearSplit});
  out += "\n";
  // Must stay in the order of the corners array, because the same index picks the heading and the
  // values.
  static constexpr const char* kCornerSections[kCornerCount] = {"[FRONTLEFT]", "[FRONTRIGHT]", "[REARLEFT]",
                                                               "[REARRIGHT]"};
  // A new corner value needs an entry here: the array is sized by the count, so a forgotten one
  // becomes 0 and writes value 0 again.
  static constexpr int kCornerOrder[kCornerValueCount] = {kCamber,   kPressure,   kPacker,   kSpring,
                                                          kSpringRubber, kRideHeight, kSlowBump, kFastBump,
                                                          kSlowRebound,  kFastRebound, kBrakeDisc, kBrakePad};
  for (int corner = 0; corner < kCornerCount; ++corner) {
    AppendFormatted(out, "%s\n", kCornerSections[corner]);
    for (const int k : kCornerOrder) {
      ValueLine(out, corners[static_cast<std::size_t>(corner)][static_cast<std::size_t>(k)],
                setupnames::CornerValue(k));
    }
    out += "\n";
  }
  out += "[BASIC]\n";
  // The sliders are written whether or not the setup is custom; the Custom line after them records
  // which it is.
  AppendFormatted(out, "Downforce=%f\nBalance=%f\nRide=%f\nGearing=%f\n", basic[kDownforce], basic[kBalance], basic[kRide],
         basic[kGearing]);
  AppendFormatted(out, "Custom=%d\n\n", Custom ? 1 : 0);
  return out;
}

// Returns 0 after a write and also when there was nothing to save, -1 on failure. force writes
// even an unchanged setup.
int VehicleSetup::WriteSvm(const std::string& path, bool force, const SetupFileHeader* header, bool refreshTexts) {
  if (!force && !changed) return 0;
  // Has to come before SvmText, which copies each value's text into its line.
  if (refreshTexts) FormatAllValues();
  const std::string text = SvmText(header);
  // A view into text, not a copy, so text must outlive the write.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (path.empty() || !platform::WriteFileAtomically(path, std::span<const std::uint8_t>(bytes, text.size()))) {
    GARAGE_TRACE(1, "Failed to open %s for writing", path.c_str());
    return -1;
  }
  // Cleared only after a successful write, so after a failure the next call tries again even
  // without force.
  changed = false;
  return 0;
}
