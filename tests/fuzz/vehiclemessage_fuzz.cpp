// Vehicle message records arrive from peers and from replay files: any
// stored record must read, store back to the very same bytes, and never let
// its length field or a payload offset reach past the record. The wire form
// of the same bytes reads only within them and writes back to them.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzzinput.h"
#include "messagerecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const StoredRecord stored = StoredRecordAt(data, size, 0);
  const VehicleMessage message = RecordAt(data, size, 0);
  StoredRecord again{};
  message.Serialise(std::span<std::uint8_t, VehicleMessage::kRecordSize>(again));
  Require(again == stored, "a record stores back to the bytes it was read from");
  Require(message.UsedLength() <= VehicleMessage::kPayloadSize, "the used length stays within the payload");

  // Field reads at offsets the record itself names, as the receivers do.
  const std::size_t offsets[] = {message.payload[0], message.UsedLength(), VehicleMessage::kPayloadSize - 1,
                                 VehicleMessage::kPayloadSize, static_cast<std::size_t>(message.ReadU32(0))};
  VehicleMessage target;
  for (std::size_t offset : offsets) {
    message.ReadU8(offset);
    message.ReadU16(offset);
    message.ReadU32(offset);
    message.ReadFloat(offset);
    target.WriteU32(offset, 0xA5A5A5A5u);
    target.WriteU16(offset, 0x5A5Au);
    target.WriteFloat(offset, 1.5f);
  }
  CopyMessage(target, message);
  Require(target.header == message.header && std::memcmp(&target.time, &message.time, sizeof(float)) == 0 &&
              std::memcmp(target.payload.data(), message.payload.data(), message.UsedLength()) == 0,
          "a copied record keeps its time, header and used payload");

  // The input read as a wire form received at the stored record's time.
  VehicleMessage received;
  if (received.ReadWire(std::span<const std::uint8_t>(data, size), message.time, 4)) {
    Require(received.WireSize() <= size && received.sourceNode == 4, "a wire form reads within its bytes");
    Require(std::isfinite(received.time), "a wire time expands to a finite time");
    std::array<std::uint8_t, VehicleMessage::kPayloadSize + VehicleMessage::kWireHeaderSize> wire{};
    const std::size_t written = received.WriteWire(wire);
    Require(written == received.WireSize() && std::memcmp(wire.data() + 2, data + 2, written - 2) == 0,
            "a wire form writes back its header and payload");
  }
  return 0;
}
