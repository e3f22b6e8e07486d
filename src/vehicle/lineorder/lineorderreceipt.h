#pragma once
// LineOrderReceipt: the host's receiver of a client's notice that its car
// left the lines (class 3, type 30), for as long as this object lives. It is
// obeyed only on the machine that runs the session, from the machine that
// drives the named race slot, with no payload and the current session
// type; anything else is refused with a trace line. The client's own copy
// of its notice is passed over: it took the car out when it sent it.
#include <cstdint>

class DynMan;
class LineOrder;
class MessageDispatcher;
struct VehicleMessage;

class LineOrderReceipt {
 public:
  LineOrderReceipt(LineOrder& lines, DynMan& field, MessageDispatcher& dispatcher);
  ~LineOrderReceipt();
  LineOrderReceipt(const LineOrderReceipt&) = delete;
  LineOrderReceipt& operator=(const LineOrderReceipt&) = delete;

 private:
  void ReceiveLeave(const VehicleMessage& record, std::uint32_t senders);

  LineOrder& lines_;
  DynMan& field_;
  MessageDispatcher& dispatcher_;
  std::int32_t id_ = 0;
};
