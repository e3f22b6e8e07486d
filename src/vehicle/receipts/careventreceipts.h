#pragma once
// CarEventReceipts: the receivers of the records a car's own machine makes
// about it (its states, effects, sounds and contacts), for as long as this
// object lives. They are obeyed from this machine or the machine that drives
// the car; a record that names no car of the field, or a car that is not in
// use, is dropped. What a machine already did for the cars it runs itself
// (their states, dents, wall marks, contact sounds) is not done again when
// their own records come back through the dispatcher.
#include <cstdint>

#include "world/events/ownedreceipts.h"

class DynMan;
class Slot;
struct VehicleMessage;

class CarEventReceipts {
 public:
  CarEventReceipts(DynMan& field, MessageDispatcher& dispatcher);
  CarEventReceipts(const CarEventReceipts&) = delete;
  CarEventReceipts& operator=(const CarEventReceipts&) = delete;

  // The event-log and plugin names of a contact's other party (payload byte
  // 3 from 105 on; "Unknown" past the last kind).
  static const char* ObjectLogText(std::int32_t code);
  static const char* ObjectPluginText(std::int32_t code);
  static constexpr std::int32_t kFirstObjectCode = 105;

 private:
  // The record's car when its slot id is at most lastSlot and the slot is in
  // use; null otherwise.
  Slot* CarOf(const VehicleMessage& record, std::int32_t lastSlot) const;
  void ReceiveState(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveEngineEvent(const VehicleMessage& record, std::uint32_t senders);
  void ReceivePartRecord(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveImpact(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveDamage(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveWallMark(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveContact(const VehicleMessage& record, std::uint32_t senders);
  void ReceivePitHorn(const VehicleMessage& record, std::uint32_t senders);
  // Writes the contact's event-log line and tells the statistics; false
  // (traced) when the other party names a car that is not in use.
  bool ReportContact(const VehicleMessage& record, const Slot& car, float strength);

  DynMan& field_;
  OwnedReceipts receipts_;
};
