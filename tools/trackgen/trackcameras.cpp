/*
 * Places the trackside cameras of a circuit and writes them as a camera file. TrackCameraText
 * divides the lap into stations once per camera family, and for each station puts a camera beside
 * the track, aims it at the centre line and gives it activation areas along its stretch. Points
 * stay in track coordinates until they are stored in a camera, where Negated turns them round.
 * WriteTrackCameras puts the text into a temporary file and then renames it.
 */
#include "trackcameras.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include "camera/camfile/camerafile.h"

namespace {

// Cameras keep places negated.
Vector3 Negated(const TrackPoint& p) {
  return {static_cast<float>(-p.x), static_cast<float>(-p.y), static_cast<float>(-p.z)};
}

TrackPoint Lifted(TrackPoint p, double height) {
  p.y += height;
  return p;
}

// The aim from `from` toward `to`, in the cameras' angles.
Vector3 AimAngles(const TrackPoint& from, const TrackPoint& to) {
  // Both points are track points, not negated ones. Pitch is positive when the target lies higher;
  // yaw runs from 0 to two pi, so a target toward -x gives half pi and one toward -z gives pi. The
  // floor on the length avoids a division by zero when the points coincide.
  const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const double length = std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 1e-3);
  const double pitch = std::asin(std::clamp(dy / length, -1.0, 1.0));
  const double yaw = (dx == 0.0 && dz == 0.0) ? 0.0 : std::numbers::pi - std::atan2(-dx, -dz);
  return {static_cast<float>(pitch), static_cast<float>(yaw), 0.0f};
}

struct Station {
  double distance;  // lap distance of the camera's middle
  double spacing;   // the stretch of the lap it covers
};

std::vector<Station> Stations(const TrackModel& model, double spacing, double phase) {
  // The spacing is stretched or shrunk to fit a whole number of stations, at least one. A 1000 m
  // lap at 300 m gives 3 stations of 333.3 m, with middles at 166.7, 500 and 833.3 m for phase
  // 0.5.
  const int count = std::max(1, static_cast<int>(std::lround(model.LapLength() / spacing)));
  const double step = model.LapLength() / count;
  std::vector<Station> stations;
  for (int k = 0; k < count; ++k) stations.push_back({step * (k + phase), step});
  return stations;
}

// The camera's areas along its stretch of the centre line.
void AddAreas(const TrackModel& model, const Station& station, TracksideCam& camera) {
  const int count = std::max(2, static_cast<int>(std::lround(station.spacing / kAreaSpacing)));
  for (int i = 0; i < count; ++i) {
    // Area centres sit in the middle of equal parts: a 200 m stretch with 4 areas has them 75 and
    // 25 m before and after the station.
    const double at = station.distance - 0.5 * station.spacing + station.spacing * (i + 0.5) / count;
    // The call below is given a radius only, so the area's place has to be set first.
    camera.lastActivationLocation = Negated(model.SampleAt(at).centre);
    camera.AddActivationArea(static_cast<float>(kAreaRadius));
  }
}

// A point beside the track: beyond the barrier (or the ground's edge) on a
// side, raised by height.
TrackPoint Beside(const TrackModel& model, double distance, int side, double beyond, double height) {
  const TrackSample at = model.SampleAt(distance);
  const double sign = side == 0 ? -1.0 : 1.0;
  // A wall of 0 means no barrier, and the grass edge then decides.
  const double lateral = std::max(at.wall[side], at.grass[side]) + beyond;
  return Lifted(TrackModel::SurfacePoint(at, sign * lateral), height);
}

void SetOptics(CameraDef& camera, const char* name, int number, float fovH, float fovV) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%02d", name, number);
  camera.name = text;
  camera.baseFov[0] = camera.fov[0] = fovH;
  camera.baseFov[1] = camera.fov[1] = fovV;
  camera.clipPlanes[0] = 1.0f;
  camera.clipPlanes[1] = 4000.0f;
  camera.clear = 1;
  camera.size[0] = camera.size[1] = 1.0f;
  camera.center[0] = camera.center[1] = 0.5f;
}

std::unique_ptr<TrackingCam> Tracking(const TrackModel& model, const Station& station, const char* name, int number,
                                      int side, double height, std::int32_t groups) {
  auto camera = std::make_unique<TrackingCam>();
  SetOptics(*camera, name, number, 50.0f, 37.5f);
  const TrackPoint at = Beside(model, station.distance, side, 4.0, height);
  camera->position = Negated(at);
  camera->orientation = camera->baseOrientation = AimAngles(at, model.SampleAt(station.distance).centre);
  camera->flags1 = CameraDef::kZoomWithDistance;
  camera->trackingRate = 6.0f;
  camera->positionOffset = {0.0f, 0.5f, 0.0f};
  camera->groups = groups;
  AddAreas(model, station, *camera);
  return camera;
}

// Whether the track runs straight over the path around a distance.
bool IsStraight(const TrackModel& model, double distance) {
  const double first = model.SampleAt(distance - kPathHalfLength).heading;
  double most = 0.0;
  for (double d = -kPathHalfLength; d <= kPathHalfLength; d += 20.0) {
    // The remainder takes the short way round, so headings of 359 and 1 degrees differ by 2.
    // Measuring from the first heading also catches a bend that is undone before the end.
    const double turn = std::remainder(model.SampleAt(distance + d).heading - first, 2.0 * std::numbers::pi);
    most = std::max(most, std::fabs(turn));
  }
  return most < kStraightTurn;
}

// A path of six points beside a straight, from one end to the other; the
// camera rides it at the car's speed times its movement rate.
void AddStraightPath(const TrackModel& model, const Station& station, int side, TrackingCam& camera) {
  std::vector<ControlPoint> points;
  for (int i = 0; i < 6; ++i) {
    // The outer points lie past the two ends: for a half length of 100 m the six stand at -125,
    // -75, -25, 25, 75 and 125 m from the station.
    const double at = station.distance - kPathHalfLength + 2.0 * kPathHalfLength * (i - 0.5) / 4.0;
    points.push_back({Negated(Beside(model, at, side, 3.0, 2.5)), {}, 0.0f});
  }
  // Only a result of 0 turns on path riding; otherwise the camera keeps just the settings from
  // Tracking.
  if (camera.path.SetPoints(points) == 0) {
    camera.flags1 |= CameraDef::kPathFollowsSpeed;
    camera.movementRate = 0.6f;
  }
}

}  // namespace

std::string TrackCameraText(const TrackModel& model, const std::string& track) {
  const int away = model.PitLane().present ? 1 - model.PitLane().side : 1;
  const int pitSide = 1 - away;
  CameraFileContents cameras;
  int number = 1;
  for (const Station& station : Stations(model, kCloseSpacing, 0.5)) {
    cameras.tracking.push_back(Tracking(model, station, "TRACK", number++, away, 6.0, 1));
  }
  number = 1;
  for (const Station& station : Stations(model, kHighSpacing, 0.5)) {
    cameras.tracking.push_back(Tracking(model, station, "HIGH", number++, pitSide, 14.0, 2));
  }
  number = 1;
  // Phase 0.25 sets these a quarter step before the TRACK cameras, which share their spacing and
  // side.
  for (const Station& station : Stations(model, kCloseSpacing, 0.25)) {
    auto camera = Tracking(model, station, "DOLLY", number++, away, 2.5, 8);
    if (IsStraight(model, station.distance)) AddStraightPath(model, station, away, *camera);
    cameras.tracking.push_back(std::move(camera));
  }
  number = 1;
  // Each stands 0.4 of its stretch before the middle, so a 200 m stretch has its camera 80 m back,
  // 20 m after the stretch begins.
  for (const Station& station : Stations(model, kStaticSpacing, 0.5)) {
    auto camera = std::make_unique<StaticCam>();
    SetOptics(*camera, "STATIC", number++, 45.0f, 33.75f);
    // Before its stretch, looking up the track to the stretch's middle.
    const TrackPoint at = Beside(model, station.distance - 0.4 * station.spacing, away, 5.0, 4.0);
    camera->position = Negated(at);
    camera->orientation = camera->baseOrientation = AimAngles(at, model.SampleAt(station.distance).centre);
    camera->flags1 = CameraDef::kShakes;
    camera->groups = 4;
    AddAreas(model, station, *camera);
    cameras.statics.push_back(std::move(camera));
  }
  std::string text = "// " + track + ": trackside cameras, written with the circuit.\n";
  for (const auto& camera : cameras.tracking) text += CameraBlockText(*camera, 0);
  for (const auto& camera : cameras.statics) text += CameraBlockText(*camera, 0);
  return text;
}

bool WriteTrackCameras(const TrackModel& model, const std::string& folder, const std::string& track,
                       std::string& error) {
  const std::filesystem::path path = std::filesystem::path(folder) / (track + ".cam");
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, and the flush test reports a failed
    // write while the old file is still untouched.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << TrackCameraText(model, track);
    if (!out.flush()) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    error = "cannot write " + path.string() + ": " + failed.message();
    return false;
  }
  return true;
}
