// What the car's graphics show of the engine, and headlights that follow
// the daylight and the wet.
#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/weatherlink.h"

void Vehicle::UpdateGraphicsEngineValues() {
  const float maximum = body.params.revLimit;
  const float share = maximum > 0.0f ? engineSpeed / maximum : 0.0f;
  // The cube keeps the value small at low revs: full throttle gives 0.0625 at half the limit and
  // 0.5 at the limit.
  const float fromThrottle = 0.5f * inputs.throttle * share * share * share;
  std::array<float, 3> shown{};
  for (std::size_t i = 0; i < shown.size(); ++i)
    shown[i] = graphicsEngineValues[i] == kUnsetEngineValue ? fromThrottle : graphicsEngineValues[i];
  Linked<VehiclePresentation>().SetEngineValues(Owner(), shown[0], shown[1], shown[2]);
}

void Vehicle::UpdateAutoHeadlights() {
  VehicleWeather& weather = Linked<VehicleWeather>();
  const float brightness = weather.SunBrightness();
  // A higher lightFactor means the lights come on later: at 0.5 the threshold is 0.49, at 1 it is
  // 0.04.
  const float threshold = 0.94f - 0.9f * lightFactor;
  const float wet = 0.5f * (weather.PathWetness() + weather.OffPathWetness());
  // From the threshold to 0.03 above it the lights keep their state, which stops flicker; any
  // wetness also prevents switching them off here.
  if ((brightness < threshold && Linked<VehicleRaceControl>().HeadlightRule()) || lightFactor < wet) {
    headlights = true;
  } else if (brightness > threshold + 0.03f && wet == 0.0f) {
    headlights = false;
  }
  // This comes last so that it overrides the choice above for a car whose engine stands still.
  if (engineSpeed == 0.0f && (!Linked<VehiclePresentation>().HasLightsPart(Owner()) || InGarageSpot()))
    headlights = false;
}
