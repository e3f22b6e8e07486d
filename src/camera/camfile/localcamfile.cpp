// The "LocalCam" block of a camera file.
#include <algorithm>

#include "camera/camfile/camerafilereader.h"
#include "camera/camfile/camerafilewriter.h"
#include "camera/camfile/camerakeys.h"
#include "camera/definitions/angles.h"
#include "camera/definitions/localcam.h"
#include "foundation/text/configline.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Undoes both the conversion and the sign change of SetPitchLimits in one factor.
constexpr float kRadiansToMinusDegrees = -57.295776f;
constexpr float kLowestPitch = -3.1101768f;

// Degrees a, b as written: the upper bound is -a, the lower -b, in radians.
void SetPitchLimits(LocalCam& camera, float a, float b) {
  // The file's signs are the reverse of the camera's. PitchLimits=(-30, 45) gives an upper bound
  // of 30 degrees, about 0.524, and a lower one of -45 degrees, about -0.785.
  const float upper = std::clamp(-a * kDegreesToRadians, -0.5f * kCameraPi, 0.5f * kCameraPi);
  float lower = -b * kDegreesToRadians;
  // The lower bound may reach about -178.2 degrees, much further than the upper one, which stays
  // within half of kCameraPi either way.
  if (lower < kLowestPitch) lower = kLowestPitch;
  // Keeps lower <= upper. (45, 30) would give upper -45 and lower -30 degrees, so both become -45.
  if (lower > upper) lower = upper;
  camera.pitchLimits[0] = lower;
  camera.pitchLimits[1] = upper;
}

bool ReadLocalKey(LocalCam& camera, ConfigLine& line) {
  float pair[2];
  if (ReadFloats(line, "PITCHLIMITS", pair, 2)) {
    SetPitchLimits(camera, pair[0], pair[1]);
    return true;
  }
  return ReadFloats(line, "RADIUSLIMITS", camera.radiusLimits, 2) ||
         ReadVector(line, "ORIENTATIONRATE", camera.orientationRate) ||
         ReadVector(line, "POSITIONOFFSET", camera.positionOffset) ||
         ReadVector(line, "ORIENTATIONOFFSET", camera.orientationOffset) ||
         ReadFloats(line, "RADIUS", &camera.radius, 1);
}

}  // namespace

int LocalCam::Read(CameraFileReader& reader, const char* cameraName) {
  // Everything is reset before the first line is read, so a key missing from the block leaves its
  // default and not a value from an earlier read.
  SetFileDefaults();
  name = cameraName != nullptr ? cameraName : "";
  kind = kLocal;
  radiusLimits[0] = radiusLimits[1] = 0.0f;
  pitchLimits[0] = kDefaultPitchLower;
  pitchLimits[1] = kDefaultPitchUpper;
  orientationRate = {};
  positionOffset = {};
  orientationOffset = {};
  radius = 0.0f;
  ConfigLine line;
  while (reader.NextLine(line)) {
    // Tested before the keys: a line ending in "}" ends the block, and a key on that same line is
    // not read.
    if (CameraFileReader::ClosesBlock(line)) return 0;
    // A line that neither reader knows is passed over without an error.
    if (!ReadCommonKey(*this, line)) ReadLocalKey(*this, line);
  }
  // The text ended before "}"; the values read so far stay in the camera.
  return 1;
}

void LocalCam::Write(CameraFileWriter& writer, int indent) const {
  WriteOpening(writer, indent, "LocalCam", *this);
  WriteOptics(writer, indent, *this, fov);
  writer.Line(indent, "  RadiusLimits=(%f, %f)\n", radiusLimits[0], radiusLimits[1]);
  // The upper bound goes first, matching the order SetPitchLimits expects, so limits of -0.785 and
  // 0.524 come out as about (-30, 45) again.
  writer.Line(indent, "  PitchLimits=(%f, %f)\n", pitchLimits[1] * kRadiansToMinusDegrees,
              pitchLimits[0] * kRadiansToMinusDegrees);
  writer.Line(indent, "  OrientationRate=(%f, %f, %f)\n", orientationRate.x, orientationRate.y, orientationRate.z);
  writer.Line(indent, "  PositionOffset=(%f, %f, %f)\n", positionOffset.x, positionOffset.y, positionOffset.z);
  writer.Line(indent, "  OrientationOffset=(%f, %f, %f)\n", orientationOffset.x, orientationOffset.y,
              orientationOffset.z);
  writer.Line(indent, "  Radius=(%f)\n", radius);
  WriteVolumes(writer, indent, *this);
  WriteClosing(writer, indent);
}
