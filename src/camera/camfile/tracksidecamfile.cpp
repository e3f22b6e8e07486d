// The "StaticCam" and "TrackingCam" blocks of a camera file.
#include "camera/camfile/camerafilereader.h"
#include "camera/camfile/camerafilewriter.h"
#include "camera/camfile/camerakeys.h"
#include "camera/definitions/staticcam.h"
#include "camera/definitions/trackingcam.h"
#include "foundation/text/configline.h"

namespace {

// The keys and defaults both trackside kinds start a block from.
void StartTracksideBlock(TracksideCam& camera) {
  // Areas are added one by one while reading, so without this a second read into the same camera
  // would pile new areas on the old ones.
  camera.activationAreas.clear();
  camera.lastActivationLocation = {};
  camera.lastActivationRadius = 0.0f;
  camera.baseOrientation = {};
  // The unset mark stays unless the block has a "ListenerPos" line.
  camera.listenerPosition = {TracksideCam::kUnset, TracksideCam::kUnset, TracksideCam::kUnset};
  // A block without a "Groups" line belongs to the lowest group bit alone.
  camera.groups = 1;
}

// Reads "ControlPoint" lines up to the nested block's "}": 0 when it was
// closed, 1 when the text ended first. Points beyond the file's limit are
// ignored; fewer than 4 leave no path.
int ReadMovementPath(CameraFileReader& reader, CameraPath& path) {
  // Points are gathered here and handed to the path only at the closing "}", so the path never
  // holds part of an unfinished block.
  std::vector<ControlPoint> points;
  ConfigLine line;
  while (reader.NextLine(line)) {
    if (CameraFileReader::ClosesBlock(line)) {
      // Clearing first means that a second path in the same camera replaces the first.
      path.Clear();
      path.SetPoints(points);
      return 0;
    }
    ControlPoint point;
    // The size is tested first, so further points are not even parsed. Their lines are still
    // consumed, which keeps the reader in step up to the "}".
    if (points.size() < CameraPath::kMaxFilePoints && ReadVector(line, "CONTROLPOINT", point.point)) {
      points.push_back(point);
    }
  }
  // Without a closing "}" the gathered points are dropped and the camera is left with no path.
  path.Clear();
  return 1;
}

}  // namespace

bool TracksideCam::ReadTracksideKey(ConfigLine& line) {
  if (ReadVector(line, "ORIENTATION", orientation)) {
    // The write functions put out baseOrientation, so the value from the file has to be kept there
    // as well as in orientation.
    baseOrientation = orientation;
    return true;
  }
  float radius = 0.0f;
  if (ReadFloats(line, "ACTIVATIONRADIUS", &radius, 1)) {
    // Only the radius is passed on. The location comes from its own line and is stored in
    // lastActivationLocation, so in the file it belongs ahead of its radius.
    AddActivationArea(radius);
    return true;
  }
  Vector3 listener;
  if (ReadVector(line, "LISTENERPOS", listener)) {
    listenerPosition = listener;
    return true;
  }
  return ReadVector(line, "POSITION", position) || ReadVector(line, "ACTIVATIONLOCATION", lastActivationLocation) ||
         ReadInts(line, "GROUPS", &groups, 1);
}

void TracksideCam::WriteActivationAreas(CameraFileWriter& writer, int indent) const {
  for (const ActivationArea& area : activationAreas) {
    // Location before radius, in pairs, because on reading it is the radius line that adds the
    // area.
    writer.Line(indent, "  ActivationLocation=(%f, %f, %f)\n", area.location.x, area.location.y, area.location.z);
    writer.Line(indent, "  ActivationRadius=(%f)\n", area.radius);
  }
}

void TracksideCam::WriteListenerPosition(CameraFileWriter& writer, int indent) const {
  const Vector3& p = listenerPosition;
  // The line is written in both cases; without a listener position the stored values go out in
  // exponent form.
  if (HasListenerPosition()) {
    writer.Line(indent, "  ListenerPos=(%f, %f, %f)\n", p.x, p.y, p.z);
  } else {
    writer.Line(indent, "  ListenerPos=(%e, %e, %e)\n", p.x, p.y, p.z);
  }
}

int StaticCam::Read(CameraFileReader& reader, const char* cameraName) {
  SetFileDefaults();
  // Runs after SetFileDefaults and before the first line, so the block's own keys have the last
  // word.
  StartTracksideBlock(*this);
  name = cameraName != nullptr ? cameraName : "";
  kind = kStatic;
  ConfigLine line;
  while (reader.NextLine(line)) {
    if (CameraFileReader::ClosesBlock(line)) return 0;
    // Shared keys come first, then the trackside ones; a line that matches neither is ignored.
    if (!ReadCommonKey(*this, line)) ReadTracksideKey(line);
  }
  // The text ended inside the block; what was read stays in the camera.
  return 1;
}

void StaticCam::Write(CameraFileWriter& writer, int indent) const {
  WriteOpening(writer, indent, "StaticCam", *this);
  writer.Line(indent, "  Position=(%f, %f, %f)\n", position.x, position.y, position.z);
  // Writes the orientation as read from the file, not the current one in orientation.
  writer.Line(indent, "  Orientation=(%f, %f, %f)\n", baseOrientation.x, baseOrientation.y, baseOrientation.z);
  WriteOptics(writer, indent, *this, fov);
  WriteActivationAreas(writer, indent);
  WriteListenerPosition(writer, indent);
  WriteVolumes(writer, indent, *this);
  writer.Line(indent, "  Groups=%d\n", groups);
  WriteClosing(writer, indent);
}

int TrackingCam::Read(CameraFileReader& reader, const char* cameraName) {
  SetFileDefaults();
  StartTracksideBlock(*this);
  name = cameraName != nullptr ? cameraName : "";
  kind = kTracking;
  trackingRate = 0.0f;
  positionOffset = {};
  movementRate = 0.0f;
  // A block without "MovementPath" must end up with no path, even if this camera had one before.
  path.Clear();
  ConfigLine line;
  while (reader.NextLine(line)) {
    if (CameraFileReader::ClosesBlock(line)) return 0;
    // The nested block has its own "}". ReadMovementPath consumes it; otherwise this loop would
    // take it for the end of the camera and lose the keys that follow.
    if (line.IsKey("MOVEMENTPATH")) {
      // A failure here means the text has run out, so the camera's block is unclosed too.
      if (ReadMovementPath(reader, path) != 0) return 1;
      continue;
    }
    if (ReadCommonKey(*this, line) || ReadTracksideKey(line)) continue;
    // The kind's own keys are tried last, one after another until one reads.
    if (!ReadFloats(line, "TRACKINGRATE", &trackingRate, 1) && !ReadVector(line, "POSITIONOFFSET", positionOffset)) {
      ReadFloats(line, "MOVEMENTRATE", &movementRate, 1);
    }
  }
  return 1;
}

void TrackingCam::Write(CameraFileWriter& writer, int indent) const {
  WriteOpening(writer, indent, "TrackingCam", *this);
  writer.Line(indent, "  Position=(%f, %f, %f)\n", position.x, position.y, position.z);
  writer.Line(indent, "  Orientation=(%f, %f, %f)\n", baseOrientation.x, baseOrientation.y, baseOrientation.z);
  // Passes baseFov, the pair as read from the file, where StaticCam passes fov.
  WriteOptics(writer, indent, *this, baseFov);
  WriteActivationAreas(writer, indent);
  writer.Line(indent, "  TrackingRate=(%f)\n", trackingRate);
  writer.Line(indent, "  PositionOffset=(%f, %f, %f)\n", positionOffset.x, positionOffset.y, positionOffset.z);
  WriteListenerPosition(writer, indent);
  WriteVolumes(writer, indent, *this);
  writer.Line(indent, "  Groups=%d\n", groups);
  writer.Line(indent, "  MovementRate=(%f)\n", movementRate);
  // Without a path the nested block is left out, and reading the text back clears the path in the
  // same way.
  if (path.Exists()) {
    // The nested block sits one step deeper: with an indent of 0, "MovementPath" and its braces
    // start after 2 blanks and the points after 4.
    const int inner = indent + 2;
    writer.Line(inner, "%s\n", "MovementPath");
    writer.Line(inner, "{\n");
    for (const ControlPoint& point : path.points) {
      writer.Line(inner, "  ControlPoint=(%f, %f, %f)\n", point.point.x, point.point.y, point.point.z);
    }
    writer.Line(inner, "}\n");
  }
  WriteClosing(writer, indent);
}
