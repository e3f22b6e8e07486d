#pragma once
// The trackside cameras of a circuit ("<track>.cam"): four sets, each of
// which covers the whole lap with the activation areas of its cameras, so
// that whichever set is shown always has a camera for the car.
//   group 1: tracking cameras every kCloseSpacing metres, low beyond the
//            barrier on the side away from the pit lane;
//   group 2: tracking cameras every kHighSpacing metres, high on the pit side;
//   group 4: static cameras every kStaticSpacing metres looking up the track
//            (they shake when fast cars pass close);
//   group 8: tracking cameras every kCloseSpacing metres that ride along a
//            movement path beside each straight and stand still elsewhere.
#include <string>

#include "trackmodel.h"

inline constexpr double kCloseSpacing = 300.0;
inline constexpr double kHighSpacing = 500.0;
inline constexpr double kStaticSpacing = 350.0;
// The activation areas of a camera: about this far apart along its stretch
// of the lap, each this wide.
inline constexpr double kAreaSpacing = 75.0;
inline constexpr double kAreaRadius = 60.0;
// A stretch whose heading turns less than this (radians) over the whole
// movement path counts as straight.
inline constexpr double kStraightTurn = 0.08;
inline constexpr double kPathHalfLength = 120.0;

// The text of the camera file.
std::string TrackCameraText(const TrackModel& model, const std::string& track);
// Writes "<track>.cam" into the folder (a temporary name first); false with
// a message when it cannot be written.
bool WriteTrackCameras(const TrackModel& model, const std::string& folder, const std::string& track,
                       std::string& error);
