// The lucky dog: under a caution the first lapped car of the caution line
// gets its lap back and goes to the back of that line.
#include <cmath>
#include <string>

#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/caution/cautionfield.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kOnOvals = 1;
constexpr std::int32_t kOnRoadCourses = 2;

// The rule is a bit mask: 3 allows the lucky dog on both kinds of track, 0 on neither.
bool LuckyDogAllowed(bool roadCourse, std::int32_t rule) {
  return (rule & (roadCourse ? kOnRoadCourses : kOnOvals)) != 0;
}

}  // namespace

// Walks the second line from its front for the first car that is really a lap down, moves it to
// that line's back, then raises the message and applies it here through AwardLuckyDog. The done
// flag is set first, so an early return ends the search for this caution; a chosen car in the pit
// lane is the exception.
void Steward::PickLuckyDog(std::int32_t referenceLaps) {
  luckyDogDone = true;
  const std::int32_t override = Linked<PlayerFileItems>().luckyDogOverride.value;
  if (!LuckyDogAllowed(roadCourse, override >= 0 ? override : scoring.luckyDog)) return;
  // With a limit of 50 laps and luckyDogLapsLeft at 4, nobody is picked once the reference has 46
  // laps.
  if (referenceLaps + scoring.luckyDogLapsLeft >= raceLapLimit) return;
  const float lap = Linked<AIDatabaseService>().TrackLength();
  if (!(lap > 0.0f) || !std::isfinite(lap)) return;
  const VehicleRules* leader = cautionfield::ActiveRecord(GetVehicleAtPlace(0));
  if (leader == nullptr) return;
  const double leaderAt = leader->lapDistance + static_cast<double>(leader->lineLaps) * lap;
  LineOrderList& line = lineOrder.second;
  const std::int32_t used = line.Used();
  std::int32_t chosen = -1;
  for (std::int32_t n = 0; n < used && chosen < 0; ++n) {
    const VehicleRules* car = cautionfield::ActiveRecord(line.GetSlotId(n));
    if (car == nullptr) continue;
    const double carAt = car->lapDistance + static_cast<double>(car->lineLaps) * lap;
    // Completed laps plus the whole laps the car lacks to the leader in line distance. A car with
    // 7 laps that is 2.3 laps short gives 9; the cast drops the fraction.
    const std::int32_t k = car->lapsCompleted + static_cast<std::int32_t>((leaderAt - carAt) / lap);
    const bool twoDown = k != referenceLaps - 1;
    // A car one lap down but further round the lap is less than a lap behind on the road: with a
    // 1000 m lap, 9 laps and 900 m is only 200 m short of 10 laps and 100 m.
    const bool oneDownBehind = car->lapDistance <= leader->lapDistance;
    if (k < referenceLaps && (twoDown || oneDownBehind)) chosen = n;
  }
  if (chosen < 0) return;
  const LineOrderList::Entry lucky = line.entries[static_cast<std::size_t>(chosen)];
  if (const VehicleRules* car = cautionfield::ActiveRecord(lucky.slotId); car != nullptr && FieldVehicles::InPitLane(*car->slot)) {
    // Clearing the flag lets a later UpdateYellow call try again.
    luckyDogDone = false;
    return;
  }
  LineOrderList rebuilt;
  rebuilt.Clear();
  auto append = [&rebuilt](const LineOrderList::Entry& e) {
    if (rebuilt.count < LineOrderList::kCapacity) rebuilt.entries[static_cast<std::size_t>(rebuilt.count++)] = e;
  };
  for (std::int32_t n = 0; n < used; ++n)
    if (n != chosen) append(line.entries[static_cast<std::size_t>(n)]);
  // Appended last, after the others have kept their order.
  append(lucky);
  lineOrder.first.Clear();
  lineOrder.second = rebuilt;
  VehicleMessage& record = RaiseRaceMessage(racemessages::kLuckyDog, racemessages::kDelivery);
  record.SetSlotId(lucky.slotId);
  record.WriteU8(0, static_cast<std::uint8_t>(lucky.slotId));
  AwardLuckyDog(record);
}

void Steward::AwardLuckyDog(const VehicleMessage& message) {
  if (Linked<ReplayService>().GetState() == ReplayService::kPlaying) return;
  const std::int32_t id = message.ReadU8(0);
  VehicleRules* car = id < PlaceTable::kPlaces ? Linked<VehicleRulesFactory>().Find(id) : nullptr;
  if (car == nullptr) return;
  // Takes a whole lap off the car's line distance (lapDistance + lineLaps x lap), so each award
  // must be applied just once per machine.
  --car->lineLaps;
  const std::string name = car->slot != nullptr ? car->slot->entry.CurrentDriverName() : std::string{};
  std::string line = textTable.Translate("Lucky dog");
  line += " \"" + name + "\" ";
  line += textTable.Translate("has free pass to lap the field");
  ShowNotice(line.c_str());
  LogEvent("Score", line.c_str());
  if (car->slot != nullptr && car->slot->ControlKind() == SessionCar::kLocalPlayer)
    Linked<SoundService>().PlayEvent("PlayerLuckyDog");
}
