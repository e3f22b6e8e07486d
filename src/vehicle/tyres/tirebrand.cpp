/*
 * Reads a tyre file into curves and compounds and looks them up afterwards. Load resets the brand,
 * records path, checksum and name, and then runs over the text twice, once to size the two vectors
 * and once to fill them. Each header line hands the reader to the Parse of the next free entry,
 * which consumes the section before the loop goes on.
 */
#include "vehicle/tyres/tirebrand.h"

#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/content/vehicleentry.h"
#include "vehicle/definition/keyvalues.h"

namespace {

constexpr const char* kCurveHeader = "[SLIPCURVE]";
constexpr const char* kCompoundHeader = "[COMPOUND]";

// The brand's name: the file name without folder, cut to 63 characters and
// at its last ".", upper case.
std::string BrandName(const char* path) {
  // The cut to kMaxName comes before the search for the dot, so an extension lying wholly beyond
  // character 63 is already gone and an earlier dot in the name would then be taken as the last.
  std::string text(PathFileName(std::string_view(path)).substr(0, TireBrand::kMaxName));
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos) text.resize(dot);
  for (char& c : text) c = AsciiToUpper(c);
  return text;
}

}  // namespace

void TireBrand::Clear() {
  name.clear();
  curves.clear();
  compounds.clear();
  path.clear();
  checksum = -1;
}

bool TireBrand::Load(const char* filePath) {
  Clear();
  if (filePath == nullptr) return false;
  path = filePath;
  std::int32_t sum = 0;
  // The checksum stays at -1, set by Clear, when it cannot be computed; loading still goes on.
  if (FileChecksum(filePath, kChecksumRange, kChecksumWeight, sum)) checksum = sum;
  name = BrandName(filePath);

  TextReader reader;
  if (!reader.Open(path, VehicleEntry::kPhysicsFileKey, false)) {
    TRACE(1, "Could not open %s", filePath);
    return false;
  }

  ConfigLine line;
  std::size_t curveCount = 0;
  std::size_t compoundCount = 0;
  for (int kind = ReadNormalisedLine(reader, line); kind != -1; kind = ReadNormalisedLine(reader, line)) {
    if (!IsContentLine(kind)) continue;
    if (std::strstr(line.line, kCurveHeader) != nullptr) ++curveCount;
    if (std::strstr(line.line, kCompoundHeader) != nullptr) ++compoundCount;
  }
  curves.resize(curveCount);
  compounds.resize(compoundCount);
  if (compoundCount == 0) TRACE(1, "No compounds found in %s", filePath);

  reader.Rewind();
  std::size_t curvesParsed = 0;
  std::size_t compoundsParsed = 0;
  for (int kind = ReadNormalisedLine(reader, line); kind != -1; kind = ReadNormalisedLine(reader, line)) {
    if (!IsContentLine(kind)) continue;
    if (std::strstr(line.line, kCurveHeader) != nullptr) {
      // Tested before the index is used, since the vector holds exactly the number of entries
      // counted in the first pass.
      if (curvesParsed == curveCount) {
        TRACE(1, "Bad syntax in file %s caused miscount of tire slip curves", filePath);
        break;
      }
      curves[curvesParsed++].Parse(reader, line);
    } else if (std::strstr(line.line, kCompoundHeader) != nullptr) {
      if (compoundsParsed == compoundCount) {
        TRACE(1, "Bad syntax in file %s caused miscount of tire compounds", filePath);
        break;
      }
      compounds[compoundsParsed++].Parse(reader, line);
    }
  }
  // The first pass looks at every content line, while Parse swallows lines up to a blank one. Two
  // [COMPOUND] headers with no blank line between them therefore count as 2 but parse as 1, and
  // the second entry keeps its default values.
  if (curvesParsed != curveCount || compoundsParsed != compoundCount) {
    TRACE(1, "Bad syntax in file %s caused miscount", filePath);
  }
  return true;
}

const TireCompound* TireBrand::GetCompound(std::int32_t index) const {
  if (index < 0 || index >= CompoundCount()) {
    TRACE(1, "Tire brand doesn't have compound index %d", index);
    return nullptr;
  }
  // The pointer leads into the vector, so it is valid only until the next Load or Clear.
  return &compounds[static_cast<std::size_t>(index)];
}

const TireSlipCurve* TireBrand::FindCurve(const char* curveName) const {
  for (const TireSlipCurve& curve : curves) {
    if (StrIEqual(curve.name.c_str(), curveName)) return &curve;
  }
  TRACE(1, "Tire brand doesn't have curve name %s", curveName != nullptr ? curveName : "");
  return nullptr;
}
