#pragma once
// LineOrder: the two lines in which race control runs the field behind the
// safety car or the leader (formation laps, cautions, double-file
// restarts). Queries look in the second line first: in single file every
// car runs there. The machine that runs the session sends the lines to the
// others (SendLines); a client tells it when its own car leaves them.
#include <array>
#include <cstdint>

#include "vehicle/lineorder/linemessages.h"
#include "vehicle/lineorder/lineorderlist.h"

class DynMan;
class Slot;

class LineOrder {
 public:
  // Both lines empty, nothing sent yet.
  void Reset();
  // Takes the car out of its line. On a network client the player's own
  // car first tells the session's host, whether or not it stood in a line.
  // True when it was in one.
  bool RemoveVehicle(Slot* slot);

  // The slot id the car follows; LineOrderList::kNone when none.
  std::int32_t GetFollowedId(const Slot* slot) const;
  // The car beside it: the one at its position in the other line.
  std::int32_t GetAlongside(const Slot* slot) const;
  // Its position in its line; LineOrderList::kNone when in neither.
  std::int32_t GetPosition(const Slot* slot) const;
  bool InSecondLine(const Slot* slot) const;
  // The slot id at that position of the second line, else of the first.
  std::int32_t GetSlotAt(std::int32_t n) const;
  bool Contains(const Slot* slot) const;
  // The car runs last in either line.
  bool IsLast(const Slot* slot) const;

  // Queues the lines for the other machines, notes the time whenever they
  // differ from the last ones sent, and shows the local player whom to
  // follow when its car stands in a line.
  void SendLines(DynMan& field);

  std::uint8_t flag = 0;
  LineOrderList first;
  LineOrderList second;
  // Session time of the last change of the lines sent.
  float changeTime = 0.0f;
  std::array<std::uint8_t, linemessages::kMaxLinesLength> lastPayload = EmptyPayload();
  std::int32_t lastLength = -1;

 private:
  static std::array<std::uint8_t, linemessages::kMaxLinesLength> EmptyPayload();
  // Notes the time when the payload differs from the last one sent.
  void KeepPayload(const LinesPayload& payload, float now);
};
