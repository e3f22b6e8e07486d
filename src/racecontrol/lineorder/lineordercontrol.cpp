/*
 * Builds and edits the Steward's two lists of cars. Cars enter a list through Insert, which links
 * each one to the car in front, and a reordering copies the list, clears it and appends the cars
 * again. With the line order's flag at 0 the joining cars form a single file in the second list;
 * with 1 both lists are in use. The authority changes the lists directly, while other machines
 * raise a message for the player's car and take the resulting lines from ApplyLineMessage.
 */
#include "racecontrol/lineorder/lineordercontrol.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/slotmessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int16_t kNone = LineOrderList::kNone;
constexpr std::int32_t kRemote = 2;
constexpr std::int32_t kEmptySlot = -1;
// Two cars that took the caution within this long of each other keep the
// order in which they took it (s).
constexpr float kJoinWindow = 1.0f;

VehicleRules* RulesOf(std::int32_t slotId) { return Linked<VehicleRulesFactory>().Find(slotId); }

// The cars of a list, front to back, with their join times.
std::vector<LineOrderList::Entry> Cars(const LineOrderList& list) {
  // A copy by value, so that callers can clear the list and refill it from the result.
  return {list.entries.begin(), list.entries.begin() + list.Used()};
}

void Append(LineOrderList& list, std::int32_t slotId, float joinTime) {
  LineOrderControl::Insert(list, slotId, joinTime, true);
}

bool OwesLongestLine(std::int32_t slotId) {
  const VehicleRules* rules = RulesOf(slotId);
  return rules != nullptr && rules->HasPendingPenalty(LineOrderControl::kLongestLinePenalty);
}

// Leaves the laps run in line out of the count: 20 laps completed with 3 in line give 17.
// SplitDoubleFile compares cars by this figure.
std::int32_t LapsAhead(const VehicleRules& rules) { return rules.lapsCompleted - rules.lineLaps; }

}  // namespace

void LineOrderControl::Insert(LineOrderList& list, std::int32_t slotId, float joinTime, bool append) {
  const std::int32_t used = list.Used();
  // A full list stays as it is and the car is left out, without any sign to the caller.
  if (used >= LineOrderList::kCapacity) return;
  std::int32_t at = used;
  if (!append) {
    for (std::int32_t n = 0; n < used; ++n) {
      const float e = list.entries[static_cast<std::size_t>(n)].value;
      // With entries at 10.0 and 12.0, a join time of 11.5 goes in front of the second, since it
      // lies between 11.0 and 12.0. A join time of 10.5 fits neither window and goes to the back.
      if (e - kJoinWindow < joinTime && joinTime < e) {
        at = n;
        break;
      }
    }
  }
  // Shifts from the back end, because the ranges overlap and a forward move would overwrite
  // entries not yet moved. The capacity check above guarantees the extra place.
  std::move_backward(list.entries.begin() + at, list.entries.begin() + used, list.entries.begin() + used + 1);
  LineOrderList::Entry& entry = list.entries[static_cast<std::size_t>(at)];
  entry.slotId = static_cast<std::int16_t>(slotId);
  entry.followed = at > 0 ? list.entries[static_cast<std::size_t>(at - 1)].slotId : kNone;
  entry.value = joinTime;
  list.count = used + 1;
  // The car now behind must follow the new one; otherwise two cars would follow the same car.
  if (at + 1 < list.count) list.entries[static_cast<std::size_t>(at + 1)].followed = entry.slotId;
}

bool LineOrderControl::IsAuthority() const { return (game.networkRole & 1) != 0; }

void LineOrderControl::AddToFirst(const Slot& car) { Append(steward_.lineOrder.first, car.Id(), 0.0f); }

void LineOrderControl::AddToSecond(const Slot& car) { Append(steward_.lineOrder.second, car.Id(), 0.0f); }

void LineOrderControl::SetUpGrid(bool oddPlacesFirst) {
  LineOrder& lines = steward_.lineOrder;
  lines.Reset();
  // Set after the reset, so that later joins and SplitDoubleFile see two lines already standing.
  lines.flag = 1;
  const std::int32_t active = field_.ActiveSlotCount();
  for (std::int32_t place = 1; place <= active; ++place) {
    // Places are looked up one at a time, so cars are appended in race order whatever their slot
    // order. With oddPlacesFirst, places 1, 3, 5 go to the first line and 2, 4, 6 to the second. A
    // place that no car holds is passed over.
    for (std::int32_t n = 0; n < active; ++n) {
      const Slot* car = field_.Active(n);
      if (car == nullptr || car->Rules().place != place) continue;
      const bool odd = place % 2 != 0;
      if (odd == oddPlacesFirst) {
        AddToFirst(*car);
      } else {
        AddToSecond(*car);
      }
      break;
    }
  }
  lines.changeTime = 0.0f;
}

void LineOrderControl::AddVehicle(Slot& car, float joinTime) {
  LineOrder& lines = steward_.lineOrder;
  VehicleRules* rules = RulesOf(car.Id());
  if (rules == nullptr) return;
  if (!IsAuthority()) {
    if (!car.IsPlayerVehicle()) return;
    VehicleMessage& record = RaiseSlotMessage(kJoinClass, kJoinType, kJoinLength, car.Id(), 3);
    // Clamped so that the count fits the message's 16 bits instead of wrapping.
    record.WriteU16(0, static_cast<std::uint16_t>(std::clamp(rules->lineLaps, -32768, 32767)));
    record.WriteFloat(2, joinTime);
    return;
  }
  // A car already in either line keeps its position, so a repeated join has no effect.
  if (lines.Contains(&car)) return;
  if (lines.flag != 0) {
    if (rules->HasPendingPenalty(kLongestLinePenalty)) {
      // The penalized car joins the back of the longer line, the second on a tie, and the penalty
      // counts as served at once.
      Append(lines.second.Used() >= lines.first.Used() ? lines.second : lines.first, car.Id(), joinTime);
      rules->ServePenaltyOfKind(kLongestLinePenalty, false);
      return;
    }
    const VehicleRules* leader = RulesOf(steward_.GetVehicleAtPlace(0));
    // The margin is more than one lap: with the leader on 10 laps, a car on 8 is lapped and a car
    // on 9 is not.
    const bool lapped = leader != nullptr && rules->lapsCompleted < leader->lapsCompleted - 1;
    Insert(lapped ? lines.first : lines.second, car.Id(), joinTime, false);
    return;
  }
  Insert(lines.second, car.Id(), joinTime, false);
  // The insertion by time is only provisional; the frozen order then rearranges the whole line,
  // the new car included.
  ApplyFrozenOrder(steward_.frozenOrder, car.Id());
}

void LineOrderControl::ApplyFrozenOrder(const FrozenOrder& frozenOrder, std::int32_t joining) {
  LineOrderList& line = steward_.lineOrder.second;
  const std::span<const FrozenOrder::Entry> frozen(frozenOrder.entries.data(),
                                                   static_cast<std::size_t>(std::clamp(frozenOrder.count, 0, FrozenOrder::kCapacity)));
  // Without a frozen order the line keeps its order by join time; this must be tested before the
  // line is cleared.
  if (frozen.empty()) return;
  const std::vector<LineOrderList::Entry> copy = Cars(line);
  const auto inCopy = [&copy](std::int32_t id) {
    return std::any_of(copy.begin(), copy.end(), [id](const LineOrderList::Entry& e) { return e.slotId == id; });
  };
  line.Clear();
  // The reference for the lap correction is the frozen car with the greatest distance among those
  // in the line.
  const FrozenOrder::Entry* best = nullptr;
  for (const FrozenOrder::Entry& car : frozen)
    if (inCopy(car.slotId) && (best == nullptr || car.distance > best->distance)) best = &car;
  // At least 1, as this becomes a divisor.
  const double lapLength = std::max(Linked<AIDatabaseService>().TrackLength(), 1.0f);
  for (const FrozenOrder::Entry& car : frozen) {
    // Frozen cars that have not joined the line are skipped, and a slot listed twice is taken
    // once.
    if (!inCopy(car.slotId) || line.FindIndex(car.slotId) >= 0) continue;
    const auto entry = std::find_if(copy.begin(), copy.end(),
                                    [&car](const LineOrderList::Entry& e) { return e.slotId == car.slotId; });
    Append(line, car.slotId, entry->value);
    if (best != nullptr && &car != best) AdjustLapsTowards(car, *best, lapLength, joining);
  }
  // Cars the frozen order does not know go behind the others, in the order they had.
  for (const LineOrderList::Entry& entry : copy)
    if (line.FindIndex(entry.slotId) < 0) Append(line, entry.slotId, entry.value);
}

// A car's laps in line must match the whole laps it lies behind the best
// car of the frozen order; the difference is mended by one lap at most.
void LineOrderControl::AdjustLapsTowards(const FrozenOrder::Entry& car, const FrozenOrder::Entry& best,
                                         double lapLength, std::int32_t joining) {
  const VehicleRules* own = RulesOf(car.slotId);
  const VehicleRules* lead = RulesOf(best.slotId);
  if (own == nullptr || lead == nullptr) return;
  // How many laps the car is down by the counters, equal to LapsAhead of the best car minus its
  // own. If that is 1 while the distance is 2.3 laps, the floor gives 2 and the correction d is
  // +1.
  const std::int32_t s = (own->lineLaps - lead->lineLaps) - (own->lapsCompleted - lead->lapsCompleted);
  const double behind = std::floor((best.distance - car.distance) / lapLength);
  // Converting an infinite, NaN or oversized double to an integer is undefined, hence this test
  // and the clamp below it.
  if (!std::isfinite(behind)) return;
  const auto c = static_cast<std::int32_t>(std::clamp(behind, -1.0e6, 1.0e6));
  const std::int32_t d = std::clamp(c - s, -1, 1);
  if (d == 0) return;
  VehicleMessage& record = RaiseSlotMessage(kLapFixClass, kLapFixType, kLapFixLength, joining, 3);
  record.WriteU8(0, static_cast<std::uint8_t>(car.slotId));
  // A delta of -1 travels as 255, so the byte has to be read back as signed.
  record.WriteU8(1, static_cast<std::uint8_t>(static_cast<std::int8_t>(d)));
  // The same record is applied here, so this machine uses the values it put into the message.
  steward_.AdjustLineLaps(record);
}

void LineOrderControl::SendToBack(Slot& car) {
  LineOrder& lines = steward_.lineOrder;
  if (!IsAuthority()) {
    if (car.IsPlayerVehicle()) RaiseSlotMessage(kJoinClass, kBackType, 0, car.Id(), 3);
    return;
  }
  if (!lines.Contains(&car)) return;
  // Asked before the removal, after which the car would be in neither line.
  const bool second = lines.InSecondLine(&car);
  (second ? lines.second : lines.first).Remove(car.Id());
  // No entry exceeds FLT_MAX, so the car lands at the back. As its join value it also keeps
  // ordinary later joiners from slipping in front of the car.
  Insert(second ? lines.second : lines.first, car.Id(), FLT_MAX, false);
}

bool LineOrderControl::SplitDoubleFile(std::int32_t minimumLapsLeft) {
  LineOrder& lines = steward_.lineOrder;
  if (lines.flag != 0) return false;
  const VehicleRules* leader = RulesOf(steward_.GetVehicleAtPlace(0));
  const std::int32_t leaderLaps = leader != nullptr ? leader->lapsCompleted : 0;
  // Limit 50 and a leader on 42 laps leave 8, too few for a minimum of 10. Without a leader, 0
  // laps are assumed. Both refusals come before the lists are touched.
  if (steward_.raceLapLimit - leaderLaps < minimumLapsLeft) return false;
  const std::vector<LineOrderList::Entry> copy = Cars(lines.second);
  lines.first.Clear();
  lines.second.Clear();
  std::int32_t best = leader != nullptr ? LapsAhead(*leader) : INT32_MIN;
  for (const LineOrderList::Entry& entry : copy)
    if (const VehicleRules* rules = RulesOf(entry.slotId)) best = std::max(best, LapsAhead(*rules));
  bool lapped = false;
  for (const LineOrderList::Entry& entry : copy) {
    const VehicleRules* rules = RulesOf(entry.slotId);
    // A car without rules cannot be judged and stays in the second line. Both lines keep the cars'
    // relative order and join times.
    const bool down = rules != nullptr && LapsAhead(*rules) < best;
    lapped = lapped || down;
    Append(down ? lines.first : lines.second, entry.slotId, entry.value);
  }
  ShowPlayerLine();
  lines.flag = 1;
  return lapped;
}

void LineOrderControl::ApplyLongestLine() {
  LineOrder& lines = steward_.lineOrder;
  const std::vector<LineOrderList::Entry> first = Cars(lines.first);
  const std::vector<LineOrderList::Entry> second = Cars(lines.second);
  lines.first.Clear();
  lines.second.Clear();
  std::vector<LineOrderList::Entry> owing;
  // Cars that owe nothing go back to their own line in order; the others are set aside, those of
  // the first line ahead of those of the second.
  const auto keep = [&owing](LineOrderList& list, const std::vector<LineOrderList::Entry>& cars) {
    for (const LineOrderList::Entry& entry : cars) {
      if (OwesLongestLine(entry.slotId)) {
        owing.push_back(entry);
      } else {
        Append(list, entry.slotId, entry.value);
      }
    }
  };
  keep(lines.first, first);
  keep(lines.second, second);
  // The lengths are compared anew for each car. With 6 in the first line and 5 in the second, the
  // first owing car makes it 7 and the next follows it there; a tie picks the second line.
  for (const LineOrderList::Entry& entry : owing)
    Append(lines.second.Used() < lines.first.Used() ? lines.first : lines.second, entry.slotId, entry.value);
  if (owing.empty()) return;
  // One car is reported by its slot id, several by the single marker value.
  const std::int32_t value = owing.size() == 1 ? owing.front().slotId : kSeveralCars;
  Linked<NetCommService>().SendNetworkEvent(kLongestLineEvent, value);
}

void LineOrderControl::ApplyLineMessage(const VehicleMessage& message) {
  LineOrder& lines = steward_.lineOrder;
  const std::int32_t length = message.Length();
  // The bound also keeps the copy within lastPayload.
  if (length < 1 || length > static_cast<std::int32_t>(linemessages::kMaxLinesLength)) return;
  bool changed = length != lines.lastLength;
  for (std::int32_t i = 0; i < length; ++i) {
    const std::uint8_t byte = message.ReadU8(static_cast<std::size_t>(i));
    std::uint8_t& kept = lines.lastPayload[static_cast<std::size_t>(i)];
    // The byte is stored even once a difference is known, so the kept payload ends up complete. An
    // identical repeat leaves changeTime alone.
    changed = changed || kept != byte;
    kept = byte;
  }
  if (changed) {
    lines.lastLength = length;
    lines.changeTime = message.time;
  }
  lines.first.Clear();
  lines.second.Clear();
  const std::int32_t secondCount = message.ReadU8(0);
  // The front car takes one byte and each car behind it two, its id and the car it follows. A
  // length of 9 with 3 cars in the second line uses 5 bytes for them; the remaining 3 make (3 + 1)
  // / 2 = 2 cars in the first.
  const std::int32_t secondBytes = secondCount > 0 ? 2 * secondCount - 1 : 0;
  const std::int32_t rest = length - 1 - secondBytes;
  const std::int32_t firstCount = rest > 0 ? (rest + 1) / 2 : 0;
  std::size_t at = 1;
  const auto read = [&message, &at](LineOrderList& list, std::int32_t count) {
    for (std::int32_t n = 0; n < count; ++n) {
      const std::uint8_t id = message.ReadU8(at++);
      std::uint8_t followed = linemessages::kNoCar;
      if (n > 0) followed = message.ReadU8(at++);
      Append(list, id, 0.0f);
      // Replaces the link Append has just made with the one from the message.
      list.entries[static_cast<std::size_t>(list.Used() - 1)].followed =
          followed == linemessages::kNoCar ? kNone : static_cast<std::int16_t>(followed);
    }
  };
  read(lines.second, secondCount);
  read(lines.first, firstCount);
  ShowPlayerLine();
}

void LineOrderControl::ShowPlayerLine() {
  if (field_.SafetyCar() == nullptr) return;
  Slot* player = field_.PlayerSlot();
  if (player == nullptr || !player->IsPlayerVehicle()) return;
  const std::int32_t kind = player->ControlKind();
  // A player who stands in neither line has no car to follow and gets no line message.
  if (kind == kEmptySlot || kind == kRemote || !steward_.lineOrder.Contains(player)) return;
  player->Rules().LineMessage(steward_.lineOrder.GetFollowedId(player));
}
