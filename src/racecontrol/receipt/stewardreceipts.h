#pragma once
// StewardReceipts: the Steward's receivers of race control's messages, for
// as long as this object lives. Each obeys only its senders (the phase,
// start-time and skip messages and the scoring settings: this machine or the
// host; the lights: this machine, during replay playback) and drops, with a
// trace line, a record whose values lie outside their ranges.
#include <cstdint>
#include <vector>

class MessageDispatcher;
class Steward;
struct VehicleMessage;

class StewardReceipts {
 public:
  StewardReceipts(Steward& steward, MessageDispatcher& dispatcher);
  ~StewardReceipts();
  StewardReceipts(const StewardReceipts&) = delete;
  StewardReceipts& operator=(const StewardReceipts&) = delete;

 private:
  void ReceiveLights(const VehicleMessage& record);
  void ReceiveStartTimes(const VehicleMessage& record);
  void ReceivePhase(const VehicleMessage& record);
  void ReceiveSkipTime(const VehicleMessage& record);
  void ReceiveScoringSettings(const VehicleMessage& record);

  Steward& steward_;
  MessageDispatcher& dispatcher_;
  std::vector<std::int32_t> ids_;
};
