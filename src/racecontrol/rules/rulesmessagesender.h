#pragma once
// RulesMessageSender: who sent a retire, un-retire or disqualify record, as
// far as the rules need to know: made on this machine, by the host, or by
// the machine that drives the record's slot.
struct RulesMessageSender {
  bool local = true;
  bool host = false;
  bool slotOwner = false;

  // Whether a record about a car may be obeyed from this sender.
  bool MaySpeakForCar() const { return local || host || slotOwner; }
};
