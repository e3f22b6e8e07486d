// A camera file is outside input: whatever it holds, reading it must stay
// within its limits, keep every number finite, and write text that reads
// back to the same text.
#include <cmath>
#include <cstdint>
#include <string>

#include "camera/camfile/camerafile.h"
#include "camera/camfile/camerafilereader.h"
#include "camera/groups/onboardgroup.h"
#include "camera/groups/tracksidegroup.h"
#include "foundation/engine/scenerecords.h"
#include "fuzzinput.h"

namespace {

// The text without its "PitchLimits" line: the limits are read in degrees
// times one constant and written times another that is not quite its
// inverse, so their last digit may move by one on each save.
std::string WithoutPitchLimits(const std::string& text) {
  const std::size_t at = text.find("  PitchLimits=");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void RequireSane(const CameraDef& camera) {
  Require(Finite(camera.position) && Finite(camera.orientation), "poses are numbers");
  for (const float value : {camera.fov[0], camera.fov[1], camera.clipPlanes[0], camera.clipPlanes[1],
                            camera.lodMultiplier, camera.listenerVolume, camera.rainVolume, camera.soundVolume}) {
    Require(std::isfinite(value), "optics and volumes are numbers");
  }
  // What is written reads back and writes the same again.
  const std::string text = CameraBlockText(camera, 0);
  CameraFileReader reader(text);
  const CameraFileContents again = ReadCameraBlocks(reader);
  const CameraDef* read = nullptr;
  if (!again.tracking.empty()) read = again.tracking[0].get();
  if (!again.statics.empty()) read = again.statics[0].get();
  if (!again.extras.empty()) read = again.extras[0].get();
  for (const auto* named : {&again.nose, &again.cockpit, &again.tvCockpit, &again.swingman}) {
    if (*named != nullptr) read = named->get();
  }
  Require(read != nullptr, "a written block reads back");
  Require(WithoutPitchLimits(CameraBlockText(*read, 0)) == WithoutPitchLimits(text),
          "a block read back writes the same text");
  if (const auto* local = dynamic_cast<const LocalCam*>(read)) {
    const auto& first = static_cast<const LocalCam&>(camera);
    Require(std::fabs(local->pitchLimits[0] - first.pitchLimits[0]) < 1e-5f &&
                std::fabs(local->pitchLimits[1] - first.pitchLimits[1]) < 1e-5f,
            "pitch limits read back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CameraFileReader reader(std::string(reinterpret_cast<const char*>(data), size));
  const CameraFileContents read = ReadCameraBlocks(reader);
  Require(read.extras.size() <= 32 && read.tracking.size() <= 128 && read.statics.size() <= 128,
          "at most 32 extra, 128 tracking and 128 static cameras");
  for (const auto& camera : read.tracking) {
    Require(camera->path.Count() == 0 || (camera->path.Count() >= 4 && camera->path.Count() <= 20),
            "a path has 4 to 20 points");
    for (float s = -1.0f; s <= camera->path.length + 1.0f && camera->path.Exists(); s += camera->path.length / 8 + 1) {
      Require(Finite(*camera->path.PointAt(s)), "path points are numbers");
    }
    RequireSane(*camera);
  }
  for (const auto& camera : read.statics) RequireSane(*camera);
  for (const auto& camera : read.extras) RequireSane(*camera);

  // The groups take the same text from a file.
  const std::string path = WriteFuzzInput(data, size, "fuzz.cam");
  View view;
  view.farDistance = 1000.0f;
  OnboardCameraGroup onboard;
  onboard.mainView = &view;
  onboard.Load(path.c_str());
  TracksideCameraGroup trackside;
  trackside.Load(path.c_str());
  return 0;
}
