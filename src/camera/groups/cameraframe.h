#pragma once
// What the camera manager hands a camera group each frame, and where the
// group then wants the main view: the groups work out poses and optics, the
// manager puts them on the scene's view.
#include <cstdint>
#include <span>

#include "foundation/math/vector3.h"

// A point of the viewed car to hang a camera on (world position, angles).
struct CameraAnchor {
  Vector3 position;
  Vector3 angles;
};

// A car near which a shaking camera may stand (world position, velocity).
struct PassingCar {
  Vector3 position;
  Vector3 velocity;
};

// The look controls of one frame (values 0..1) and the player's look
// settings, for the onboard group's head look and swingman controls.
struct LookControls {
  bool rearLook = false;
  float lookUp = 0.0f, lookDown = 0.0f, lookLeft = 0.0f, lookRight = 0.0f;
  float rollLeft = 0.0f, rollRight = 0.0f;
  // The viewed car's steering (-1..1) and its velocity in its own frame.
  float steering = 0.0f;
  Vector3 localVelocity;
  float lookUpDownAngle = 0.0f, lookaheadAngle = 0.0f, glanceAngle = 0.0f;
  float lookRollAngle = 0.0f, leanaheadAngle = 0.0f, exaggerateYaw = 0.0f;
  float glanceRate = 0.0f;
  // "Miscellaneous": head look for every onboard kind.
  bool lookInEveryKind = false;
  // Swingman controls held this frame.
  bool swingPitchUp = false, swingPitchDown = false, swingYawLeft = false, swingYawRight = false;
  bool swingDecRadius = false, swingIncRadius = false, swingReset = false;
};

struct CameraFrame {
  // The real frame time (also while paused) and the scaled time step (the
  // frame time, or the size of the replay step during playback).
  float realDt = 0.0f;
  float scaledDt = 0.0f;
  bool hasVehicle = false;
  Vector3 vehiclePosition;
  Vector3 vehicleVelocity;
  // The viewed car's eye point, cockpit eye point and TV cockpit point.
  CameraAnchor eyePoint;
  CameraAnchor cockpitEye;
  CameraAnchor tvCockpitPoint;
  // Where the car's graphics says a trackside camera should aim.
  Vector3 trackingTarget;
  // Spectator cycling: the trackside camera is not updated.
  bool spectator = false;
  // Cars that may shake a static camera.
  std::span<const PassingCar> cars;
  LookControls look;
  // "Vertical FOV Angle" when it differs from its default, else 0.
  float verticalFovOverride = 0.0f;
  // The manager's own look (pitch, yaw, roll), turned in after the driver's.
  Vector3 managerLook;
  // "Allow HUD in cockpit" and "Any Camera HUD".
  bool hudInCockpit = false;
  bool anyCameraHud = false;
};

// Where the main view goes: negated position, angles (pitch, yaw, roll),
// field of view (degrees), clip planes and detail multiplier, and whether
// the heads-up display shows.
struct ViewPlacement {
  Vector3 position;
  Vector3 orientation;
  float fovDegrees[2] = {0.0f, 0.0f};
  float nearClip = 0.0f;
  float farClip = 0.0f;
  float lodMultiplier = 1.0f;
  bool hud = false;
};
