#pragma once
// The AI entry record (class 3 type 42): a slot-table entry the host sends to
// its clients. Payload: slot byte; lap word (LapWord, no slot bits); upgrade
// code (8 bytes); driver name, terminated; nationality byte; vehicle file,
// terminated; livery, terminated.
#include <optional>

#include "foundation/messages/vehiclemessage.h"
#include "net/session/slotslapword.h"
#include "net/session/slotstable.h"

struct AIEntryMessage {
  static constexpr int kClass = 3;
  static constexpr int kType = 42;

  SlotEntry entry;
  LapWord laps;

  // The record, delivery 3, header slot 255.
  VehicleMessage Build(int sessionType) const;
  // Null unless the slot is 0..103 and every text ends within the length
  // and fits its field, and the vehicle file is a plain file name.
  static std::optional<AIEntryMessage> Read(const VehicleMessage& record);
};

// A client's request for the AI entries of the slots in the mask (class 3
// type 43, bit k: slot 72 + k): a datagram, sent again while cars are missing.
VehicleMessage AIRequestMessage(std::uint32_t mask, int sessionType);
