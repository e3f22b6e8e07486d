// VehicleRules: headlights in the dark. Where the session asks for them, a
// car driving on the track in the dark without its headlights is warned,
// and disqualified after 15 s; once its lights were seen on it is trusted for
// the rest of the session.
#include <algorithm>
#include <string>

#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "racecontrol/conduct/conductcar.h"
#include "racecontrol/conduct/conductsession.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/session/stewardnotices.h"
#include "app/services/ui.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kDark = 0.5f;
constexpr float kDisqualifyTime = 15.0f;  // s
constexpr float kForgiveTime = 2.0f;
constexpr const char* kRequired = "Headlights Are Now Required";
constexpr const char* kTurnOn = "Turn On Headlights:";

// The car is on the track at its waypoint, its edges included.
bool OnTrack(const Vehicle& car, const TrackWaypoint& w) {
  const float offset = conduct::LateralOffset(w, car.position);
  const float margin = conduct::EdgeMargin(car);
  return offset >= -(w.leftWidth + margin) && offset <= w.rightWidth + margin;
}

}  // namespace

void VehicleRules::CheckHeadlights(float step) {
  Vehicle& car = slot->vehicle;
  const TrackWaypoint* w = car.NearestWaypoint();
  const bool judged = Linked<VehicleWeather>().SunBrightness() < kDark && !headlightsSeenOn &&
                      Linked<ConductSession>().HeadlightsRequired() && w != nullptr && OnTrack(car, *w) &&
                      !car.InGarageSpot();
  if (!judged) {
    headlightWarned = false;
    return;
  }
  if (conduct::HeadlightsOn(car)) {
    headlightsSeenOn = true;
    headlightWarned = false;
    return;
  }
  if (finishStatus == kDisqualified) return;
  headlightTime += step;
  if (headlightTime > kDisqualifyTime) {
    RemoveTranslatedNotice(kRequired);
    const std::string turnOn = textTable.Translate(kTurnOn);
    Linked<OnScreenService>().RemoveMessagesContaining(turnOn.c_str());
    Disqualify("Driving In Dark Without Headlights");
    return;
  }
  // A fresh warning forgives a little of the time driven dark before it; the
  // console hears of it once each time it begins.
  if (!headlightWarned) {
    headlightTime = std::max(0.0f, headlightTime - kForgiveTime);
    VehicleInput& input = Linked<VehicleInput>();
    if (input.HeadlightsBound()) {
      ShowTranslatedNotice(kRequired);
      const std::string turnOn = textTable.Translate(kTurnOn);
      const std::string key = input.HeadlightsBinding();
      ShowNotice((turnOn + " " + textTable.Translate(key.c_str())).c_str());
    }
  }
  headlightWarned = true;
}
