#pragma once
// The grid walk: a camera glides along the starting grid at walking pace and
// looks at each car in the order of their places, with the HUD's car panel
// shown for it, then hands the view back to the camera that was active
// before. The camera ("GRIDWALK_CAM") is made by the camera manager; its
// path and motion are ours. Main thread only.
#include <cstdint>

#include "foundation/math/vector3.h"
#include "racecontrol/cinematics/gridwalkpath.h"

class GridWalk {
 public:
  static constexpr const char* kCameraName = "GRIDWALK_CAM";
  static constexpr float kMaxSpeed = 3.25f;
  static constexpr float kFieldOfView = 90.0f;
  static constexpr float kSecondFieldOfView = 62.5f;
  static constexpr float kDegreesToRadians = 0.01745433f;

  // Back to its first state (the camera it made is kept).
  void Reset();
  // One frame; true when the walk is finished (at once when no camera can
  // be made or the track has too few grid places).
  bool Update(float frameTime);
  // Once: HUD panels off and back, the view override dropped, the camera
  // that was active before the walk selected again.
  void End();
  bool Running() const { return started && !ended; }

  bool started = false;
  std::int32_t state = 0;
  std::int32_t startingCamera = 0;
  std::int32_t camera = 0;
  float fieldOfViewLimit = kFieldOfView;
  float secondFieldOfView = 75.0f;
  std::int32_t placeIndex = -1;
  std::int32_t activeVehicle = -1;
  float timer = 2.0f;
  float elapsed = 0.0f;
  std::int32_t controlPoint = 0;
  float maxSpeed = kMaxSpeed;
  bool firstFrame = true;
  bool ended = false;

  // The camera's path, where it is along it and how fast it goes, where it
  // stands and looks, and its field of view in degrees.
  GridWalkPath path;
  float pathParameter = 0.0f;
  float speed = 0.0f;
  Vector3 position;
  Vector3 target;
  float fieldOfView = kFieldOfView;

 private:
  bool Start();
  bool CreateCamera();
  // True when the walk is finished.
  bool Advance(float frameTime);
  void MoveCamera(bool fast, float frameTime);
  bool PresentsCar() const;
  void ShowView() const;
};
