#pragma once
// LineOrderControl: race control's work on the Steward's lines. The machine
// that runs the session builds them: the grid's two lines at the race's
// start, cars joining the caution line by the time they took the caution
// (set right against the order frozen at the caution), a car sent to the
// back, the double-file split for a restart and the Longest Line rule. The
// other machines rebuild the lines from the host's lines message; a client
// asks the host to add or send back its own car.
#include <cstdint>

#include "racecontrol/caution/frozenorder.h"

class DynMan;
class LineOrder;
class LineOrderList;
class Slot;
class Steward;
struct VehicleMessage;

class LineOrderControl {
 public:
  // Messages of the lines (payload lengths).
  static constexpr int kJoinClass = 3;
  static constexpr int kJoinType = 29;
  static constexpr int kJoinLength = 6;  // int16 line laps, float join time
  static constexpr int kBackType = 31;
  static constexpr int kLapFixClass = 2;
  static constexpr int kLapFixType = 5;
  static constexpr int kLapFixLength = 2;  // slot id, signed delta
  // The network event of a Longest Line car sent to the longer line.
  static constexpr int kLongestLineEvent = 37;
  static constexpr std::uint8_t kSeveralCars = 255;
  // Penalty kind of the Longest Line rule.
  static constexpr std::int32_t kLongestLinePenalty = 2;

  LineOrderControl(Steward& steward, DynMan& field) : steward_(steward), field_(field) {}

  // Puts the car into the list: at the back when `append`, else in front of
  // the first car that joined less than 1 s after it (or at the back). The
  // new car follows the one in front of it.
  static void Insert(LineOrderList& list, std::int32_t slotId, float joinTime, bool append);

  void AddToFirst(const Slot& car);
  void AddToSecond(const Slot& car);
  // The grid's two lines: by place, odd places on the first line when the
  // pole sits on the first line's side (oddPlacesFirst).
  void SetUpGrid(bool oddPlacesFirst);
  // A car takes the caution at `joinTime`. On a client only the local
  // player's car asks the host. Single file, the line then follows the
  // Steward's frozen order (when the caution froze it) and mends each car's
  // laps in line against it.
  void AddVehicle(Slot& car, float joinTime);
  void SendToBack(Slot& car);
  // Splits the single caution line into two for a restart: cars down on the
  // best line laps run in the first line. False (and nothing changed) when
  // the lines were already set or too few laps are left; else whether a car
  // went to the first line.
  bool SplitDoubleFile(std::int32_t minimumLapsLeft);
  // Cars owing a Longest Line penalty go to the back of the longer line.
  void ApplyLongestLine();
  // A received lines message (its length checked by the receipt).
  void ApplyLineMessage(const VehicleMessage& message);

 private:
  bool IsAuthority() const;
  void ApplyFrozenOrder(const FrozenOrder& frozen, std::int32_t joining);
  // The lap correction message names the joining car in its header.
  void AdjustLapsTowards(const FrozenOrder::Entry& car, const FrozenOrder::Entry& best, double lapLength,
                         std::int32_t joining);
  void ShowPlayerLine();

  Steward& steward_;
  DynMan& field_;
};
