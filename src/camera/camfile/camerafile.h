#pragma once
// The camera file: blocks "LocalCam=name", "StaticCam=name" and
// "TrackingCam=name", each followed by its lines up to a closing "}". The
// track's file holds trackside cameras, a car's file and the player's
// "cams.cfg" onboard ones. ReadCameraFile sorts the blocks it reads; what a
// file holds beyond the limits below is skipped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "camera/definitions/localcam.h"
#include "camera/definitions/staticcam.h"
#include "camera/definitions/trackingcam.h"

class CameraFileReader;

struct CameraFileContents {
  static constexpr std::size_t kMaxExtraCameras = 32;
  static constexpr std::size_t kMaxTracksideCameras = 128;

  // The four named onboard cameras ("NOSECAM", "COCKPIT", "TVCOCKPIT",
  // "SWINGMAN", any case); null when the file has none of that name.
  std::unique_ptr<LocalCam> nose;
  std::unique_ptr<LocalCam> cockpit;
  std::unique_ptr<LocalCam> tvCockpit;
  std::unique_ptr<LocalCam> swingman;
  // Every other onboard camera in file order, at most kMaxExtraCameras.
  std::vector<std::unique_ptr<LocalCam>> extras;
  // At most kMaxTracksideCameras of each, in file order.
  std::vector<std::unique_ptr<TrackingCam>> tracking;
  std::vector<std::unique_ptr<StaticCam>> statics;
};

// Reads every block of the text.
CameraFileContents ReadCameraBlocks(CameraFileReader& reader);
// The file at path; nothing when it cannot be opened.
std::optional<CameraFileContents> ReadCameraFile(std::string_view path);

// The text of one camera's block at the given indent.
std::string CameraBlockText(const CameraDef& camera, int indent);
