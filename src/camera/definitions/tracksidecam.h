#pragma once
// What the static and the tracking cameras share: the activation areas that
// say where along the track each is meant to be used, the aim read from the
// file, an optional listener position and the trackside group bits.
#include <vector>

#include "camera/definitions/cameradef.h"

class ConfigLine;

// One place near which a trackside camera is wanted: a location (negated,
// like the camera's position), its radius and that radius squared.
struct ActivationArea {
  Vector3 location;
  float radius = 0.0f;
  float radiusSquared = 0.0f;
};
static_assert(sizeof(ActivationArea) == 20);

class TracksideCam : public CameraDef {
 public:
  // A listener position below this is unset.
  static constexpr float kUnsetBelow = -1.7014117e38f;
  static constexpr float kUnset = -3.4028235e38f;
  // The distance of a camera without activation areas.
  static constexpr float kNoArea = 3.4028235e38f;

  // The listener position when one is set, else the position.
  Vector3 GetListenerPosition() const override;
  bool HasListenerPosition() const { return listenerPosition.x > kUnsetBelow; }
  // The smallest, over the areas, of the squared distance from the world
  // position to the area's location less the area's radius squared;
  // kNoArea without areas.
  float ActivationDistance(const Vector3& worldPosition) const;
  bool InGroups(std::int32_t mask) const { return (groups & mask) != 0; }
  // Adds an area at the last location read.
  void AddActivationArea(float radius);

  std::vector<ActivationArea> activationAreas;
  Vector3 lastActivationLocation;
  float lastActivationRadius = 0.0f;
  // The aim as read, to which shaking returns.
  Vector3 baseOrientation;
  Vector3 listenerPosition{kUnset, kUnset, kUnset};
  // Trackside group bits (1, 2, 4, 8).
  std::int32_t groups = 1;

 protected:
  // The trackside fields; orientation and base orientation both become the
  // other's base orientation.
  void CopyTracksideFrom(const TracksideCam& other);
  // The keys both kinds read; true when the line held one of them.
  bool ReadTracksideKey(ConfigLine& line);
  void WriteActivationAreas(CameraFileWriter& writer, int indent) const;
  void WriteListenerPosition(CameraFileWriter& writer, int indent) const;
};
