#pragma once
// LineOrderReceipts: race control's receivers of the lines' messages, for as
// long as this object lives:
// - the host's lines (class 3, type 24), rebuilt on every other machine
//   (never during replay playback) when their count byte, length and slot
//   ids fit the lines;
// - a client's own car joining the caution line (class 3, type 29: its line
//   laps and join time) and asking to go to the back (class 3, type 31),
//   obeyed by the host only from the machine that drives that car;
// - the host's lap correction of a car in line (class 2, type 5: slot id
//   and a delta of -1..1).
// Anything else is dropped with a trace line.
#include <cstdint>

#include "world/events/ownedreceipts.h"

class DynMan;
class Steward;
struct VehicleMessage;

class LineOrderReceipts {
 public:
  LineOrderReceipts(Steward& steward, DynMan& field, MessageDispatcher& dispatcher);
  LineOrderReceipts(const LineOrderReceipts&) = delete;
  LineOrderReceipts& operator=(const LineOrderReceipts&) = delete;

  // Whether a lines payload holds no more cars than the lines, a length that
  // agrees with its count, and race slot ids only.
  static bool LinesFit(const VehicleMessage& record);

 private:
  void ReceiveLines(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveJoin(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveBack(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveLapFix(const VehicleMessage& record, std::uint32_t senders);

  Steward& steward_;
  DynMan& field_;
  OwnedReceipts receipts_;
};
