// VehicleRules: cutting the track. A cut begins when the car is 2.5 m
// beyond the track's outer extent and ends when it is back within 1 m; it is
// then scored by the places and the time it gained, how far the car turned
// away from its path, and the direction it rejoined in.
#include <algorithm>

#include "app/game.h"
#include "app/services/ai.h"
#include "foundation/base/link.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/conduct/conductcar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/session/stewardnotices.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kCutStart = 2.5f;  // metres beyond the extent
constexpr float kCutEnd = 1.0f;
constexpr std::int32_t kMainPath = 0;
constexpr float kPerPlaceGained = 0.725f;
constexpr float kPaceThreshold = 0.85f;
constexpr float kPaceWeight = 0.45f;
constexpr float kTimeGainedWeight = 0.825f;
constexpr float kAlignmentWeight = 1.22f;
constexpr float kRejoinWeight = 0.9f;
constexpr float kJudgedScore = 1.55f;
constexpr float kPenaltyScore = 2.45f;
constexpr std::int32_t kPenaltySeconds = 10;

}  // namespace

void VehicleRules::CheckTrackCut(float step) {
  if (!RulesActive(1) || raceState == kUnderCaution) {
    offTrack = false;
    return;
  }
  Vehicle& car = slot->vehicle;
  const TrackWaypoint* w = car.NearestWaypoint();
  if (w == nullptr) return;
  const float g = conduct::OutsideDistance(*w, car.position);
  if (!offTrack) {
    if (!(g > kCutStart)) return;
    offTrack = true;
    cutStartLaps = lapsCompleted;
    cutStartPlace = place;
    cutStartFlag = w->kind;
    cutStartPathValue = car.PathValueAtCar();
    timeOffTrack = 0.0f;
    worstAlignment = car.TravelAlignment();
    return;
  }
  worstAlignment = std::min(worstAlignment, car.TravelAlignment());
  timeOffTrack += step;
  if (g < kCutEnd) {
    offTrack = false;
    ScoreTrackCut();
  }
}

void VehicleRules::ScoreTrackCut() {
  Vehicle& car = slot->vehicle;
  const TrackWaypoint* w = car.NearestWaypoint();
  const bool race = IsRaceSessionType(game.sessionType);
  float score = 0.0f;
  if (race && place > 0 && cutStartPlace > 0 && place < cutStartPlace)
    score = static_cast<float>(cutStartPlace - place) * kPerPlaceGained;
  if (cutStartFlag == kMainPath && w != nullptr && w->kind == kMainPath) {
    const float lapValue = Linked<AIDatabaseService>().ReferenceLapValue();
    const float v = car.PathValueAtCar() - cutStartPathValue + static_cast<float>(lapsCompleted - cutStartLaps) * lapValue;
    if (timeOffTrack > 0.0f) {
      const float pace = v / timeOffTrack - kPaceThreshold;
      if (pace > 0.0f) score += pace * kPaceWeight;
    }
    score += (v - timeOffTrack) * kTimeGainedWeight;
  }
  score += worstAlignment * kAlignmentWeight;
  // A standing car has no direction to rejoin in.
  Vector3 heading = car.worldVelocity;
  heading.NormaliseSafe();
  if (w != nullptr && heading.LengthSquared() > 0.0f) score += (heading.Dot(w->lineDirection) - 1.0f) * kRejoinWeight;

  if (!(score > kJudgedScore) || conduct::FlagRules() < 1) return;
  if (race && (trackCuts > 1 || score > kPenaltyScore)) {
    ShowPenaltyNotice("Cut Track", PenaltyEntry::kStopGo, kPenaltySeconds, 0, false);
  } else {
    Warn("Cut Track");
  }
  ++trackCuts;
  if (lapValidity != kNoLapStarted) {
    lapValidity = kLapDoesNotCount;
    if (!race) ShowTranslatedNotice("Lap Will Not Count");
  }
}
