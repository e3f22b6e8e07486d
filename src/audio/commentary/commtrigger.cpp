/*
 * Decides what the spotter says about cars beside the player and hands the call to the commentary
 * queue. Update limits how often this happens, and Choose measures the other cars at two sample
 * times, counts them per side and turns the counts and the previous call into an event name.
 * lastCall carries the state from one pass to the next and is written by both methods, so their
 * order of writes matters.
 */
#include "audio/commentary/commtrigger.h"

#include <algorithm>
#include <cmath>

#include "app/services/scene.h"
#include "audio/commentary/commmain.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

constexpr float kCheckInterval = 0.25f;
constexpr float kNearMetres = 10.0f;
constexpr float kRepeatSeconds = 7.0f;
constexpr float kBaseRepeatInterval = 3.5f;
constexpr std::int32_t kRacingPhase = 5;
constexpr float kLeastSpeedSquared = 225.0f;  // 15 m/s
constexpr float kLeastAlignment = 0.9f;

// Counts of cars on one side at the two samples.
struct SideCounts {
  // Each count stops at 2, which stands for two or more.
  int count[2] = {0, 0};
};

// Raises the count of a side at sample k for car c; a second car counts
// only when it is clear sideways of one already flagged there.
void CountCar(SideCounts& side, SpotterCar& c, int k, bool (SpotterCar::*flags)[2], const std::vector<SpotterCar>& kept,
              std::size_t index) {
  int& n = side.count[k];
  // Sideways from this car, in its own frame.
  if (n == 0) {
    n = 1;
  } else if (n == 1) {
    // Compares with cars earlier in the list, whose flags for this sample are already set. The
    // car's own flag is set below even when it does not raise the count.
    for (std::size_t j = 0; j < index; ++j) {
      SpotterCar other = kept[j];  // measured without recording: the copy stays as it was
      if ((other.*flags)[k] && c.Measure(other, k, false) != 0.0f) {
        n = 2;
        break;
      }
    }
  }
  (c.*flags)[k] = true;
}

}  // namespace

void CommTrigger::Update(CommMain& owner) {
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (std::fabs(now - lastCheckTime) < kCheckInterval) return;
  lastCheckTime = now;
  SpotterRace& race = Linked<SpotterRace>();
  if (Linked<PlayerFileItems>().spotterDetail.value == 0 || !race.OvalTrack() || !race.LocalPlayer()) return;
  // Cleared before Choose runs, so a pass that ends early there, for instance in the pits, forgets
  // the previous call.
  std::string previous = lastCall;
  lastCall.clear();
  const std::string call = Choose(owner, now, previous);
  if (call.empty()) return;
  CommentaryEvent* event = owner.FindEvent(call.c_str());
  // Choose may have changed previous, and this test and the one for repeats use the changed value.
  if (call == previous && event != nullptr && std::fabs(now - event->lastPlayed) < repeatInterval) return;
  lastCall = call;
  // With a signed draw from -1 to 1 the interval lies between 2.8 and 4.2 seconds.
  repeatInterval = (1.0f + 0.2f * owner.NextSigned()) * kBaseRepeatInterval;
  if (event == nullptr) {
    TRACE(2, "Could not find commentary event \"%s\"", call.c_str());
    return;
  }
  // The event's first input becomes 1 for the same call within 7 seconds of its last playing,
  // which lets the script word a repeat differently.
  const bool repeated = call == previous && std::fabs(now - event->lastPlayed) < kRepeatSeconds;
  owner.QueueEvent(*event, repeated ? 1.0 : 0.0, 0.0, 0.0, false);
}

std::string CommTrigger::Choose(CommMain& owner, float now, std::string& previous) {
  SpotterRace& race = Linked<SpotterRace>();
  SpotterPlayer own;
  if (!race.PlayerCar(own) || own.inPits || own.finishState != 0 || own.phase != kRacingPhase ||
      own.speedSquared < kLeastSpeedSquared || own.travelAlignment < kLeastAlignment)
    return {};
  SpotterCar player;
  player.Build(own.car);
  const float behind = Linked<PlayerFileItems>().spotterBehind.value;
  // Cars are watched over less distance ahead than behind: a setting of 20 gives a window from -8
  // to 20.
  const float ahead = -0.4f * behind;
  race.OtherCars(samples_);
  kept_.clear();
  bool anyNear = false;
  for (const SpotterCarSamples& s : samples_) {
    SpotterCar car;
    car.Build(s);
    player.Measure(car, 0, true);
    player.Measure(car, 1, true);
    // Sideways, a car is ruled out just when both samples lie beyond 10 m on the same side.
    // Lengthwise, both samples must be inside the window.
    const bool near = std::max(car.lateralGap[0], car.lateralGap[1]) > -kNearMetres &&
                      std::min(car.lateralGap[0], car.lateralGap[1]) < kNearMetres &&
                      ahead < std::min(car.longitudinalGap[0], car.longitudinalGap[1]) &&
                      std::max(car.longitudinalGap[0], car.longitudinalGap[1]) < behind;
    if (!near) continue;
    anyNear = true;
    // A product of zero or less means the car draws level with or passes the player between the
    // samples, even if it is alongside at neither.
    if (car.Alongside(0) || car.Alongside(1) || car.longitudinal[0] * car.longitudinal[1] <= 0.0f)
      kept_.push_back(car);
  }
  if (!anyNear) return {};

  SideCounts inside;
  SideCounts outside;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    SpotterCar& car = kept_[i];
    const float product = car.longitudinal[0] * car.longitudinal[1];
    int side = 0;  // 1 left (inside), -1 right (outside), fixed where the car first counts
    for (int k = 0; k < 2; ++k) {
      const bool alongside = car.Alongside(k);
      // A car that passes between the samples counts at the second one, though it is not alongside
      // there.
      if (!alongside && !(k == 1 && product < 0.0f)) continue;
      if (side == 0) {
        float lateral = car.lateralGap[k];
        if (!alongside) {
          // Where it passes: its sideways offset as it crosses the player's nose or tail.
          const float g0 = car.longitudinal[0];
          const float g1 = car.longitudinal[1];
          // Linear interpolation to the point where the lengthwise gap is zero. Gaps 4 and -2 with
          // offsets 1 and 4 give 1 + 3 * 4 / 6 = 3, so left. The signs differ here, so the divisor
          // is not zero.
          lateral = car.lateral[0] + (car.lateral[1] - car.lateral[0]) * g0 / (g0 - g1);
        }
        side = lateral > 0.0f ? 1 : -1;
      }
      if (side > 0) {
        CountCar(inside, car, k, &SpotterCar::inside, kept_, i);
      } else {
        CountCar(outside, car, k, &SpotterCar::outside, kept_, i);
      }
    }
  }

  const int i0 = inside.count[0], i1 = inside.count[1], o0 = outside.count[0], o1 = outside.count[1];
  // A side that is empty now but about to fill keeps the spotter silent, and "Clear" is remembered
  // as the last call.
  if ((i0 == 0 && i1 > 0) || (o0 == 0 && o1 > 0)) {
    lastCall = "Clear";
    return {};
  }
  lastCall = previous;
  if (i0 > 0 && o0 > 0) return "Cars Both Sides";
  // Coming from both sides, the side that has emptied is named first; the remaining car is called
  // on a later pass.
  if (i0 > 0) return previous == "Cars Both Sides" ? "Clear Outside" : i0 == 2 ? "Cars Inside" : "Car Inside";
  if (o0 > 0) return previous == "Cars Both Sides" ? "Clear Inside" : o0 == 2 ? "Cars Outside" : "Car Outside";
  // Half the time the emptied side is named, otherwise the plain "Clear" below is used.
  if (owner.NextUnit() < 0.5f && (previous == "Car Inside" || previous == "Cars Inside")) return "Clear Inside";
  if (owner.NextUnit() < 0.5f && (previous == "Car Outside" || previous == "Cars Outside"))
    return "Clear Outside";
  if (previous.empty()) {
    // 5.25 s is longer than the longest repeat interval and shorter than the 7 s limit, so a first
    // "Clear" gets through and counts as a repeat, unless the event played more recently.
    if (CommentaryEvent* clear = owner.FindEvent("Clear")) clear->lastPlayed = std::max(clear->lastPlayed, now - 5.25f);
    previous = "Clear";
  }
  return "Clear";
}
