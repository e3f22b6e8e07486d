#pragma once
// What the spotter reads of the race: whether it may call at all, the
// player's car, and the cars it may look at, each predicted 0.3 s and 1.8 s
// ahead. The program registers the race's answers; the plain form is a
// session with no cars (the spotter stays silent).
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

// One look-ahead of a car: where it will be, how it moves and which way is
// up for its body, and the AI path nearest that place.
struct SpotterSample {
  Vector3 position;
  Vector3 velocity;
  Vector3 bodyUp;  // the second column of the predicted orientation
  Vector3 pathNormal;
  Vector3 pathDirection;
};

// A car's body around its reference point (metres, all positive).
struct SpotterBody {
  float front = 0.0f;
  float rear = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
};

struct SpotterCarSamples {
  std::int32_t slot = -1;
  SpotterBody body;
  SpotterSample sample[2];
};

// What the spotter checks of the player's car before it looks around.
struct SpotterPlayer {
  bool inPits = false;
  std::int32_t finishState = 0;  // 0 still running
  std::int32_t phase = 0;        // 5 racing
  float speedSquared = 0.0f;
  float travelAlignment = 0.0f;  // cosine of travel against heading
  SpotterCarSamples car;
};

class SpotterRace {
 public:
  virtual ~SpotterRace() = default;
  // The track is an oval of a kind the spotter serves (race control's
  // road-course flag is clear).
  virtual bool OvalTrack() const { return false; }
  // There is a local player's car.
  virtual bool LocalPlayer() const { return false; }
  // The player's car and how it runs; false when there is none.
  virtual bool PlayerCar(SpotterPlayer& /*out*/) { return false; }
  // The other active, visible cars out of the pits (remote ones only while
  // fresh), with their samples.
  virtual void OtherCars(std::vector<SpotterCarSamples>& out) { out.clear(); }
};
