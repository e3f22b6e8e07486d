#pragma once
// MessageSource: who a vehicle message speaks for. A record raised on this
// machine is local; a record received from the network session counts as
// from the host, from the owner of the slot it names, or from an
// administrator, as the session knows its peers (a record may be several of
// these at once). The network session registers its real form; the plain
// form is a machine without peers, on which every received record counts as
// from nobody. Main thread only.
#include <cstdint>

struct VehicleMessage;

class MessageSource {
 public:
  // Sender bits; a receiver names the ones it obeys.
  static constexpr std::uint32_t kLocal = 0x1;
  static constexpr std::uint32_t kHost = 0x2;
  static constexpr std::uint32_t kSlotOwner = 0x4;
  static constexpr std::uint32_t kAdministrator = 0x8;

  virtual ~MessageSource() = default;

  // The sender bits of a record: kLocal when it was raised here, else the
  // roles its source node holds in the session.
  std::uint32_t Senders(const VehicleMessage& record, bool received) const;

  // The session's knowledge of a transport node.
  virtual bool IsHost(std::int32_t /*node*/) const { return false; }
  virtual bool OwnsSlot(std::int32_t /*node*/, std::int32_t /*slotId*/) const { return false; }
  virtual bool IsAdministrator(std::int32_t /*node*/) const { return false; }
};
