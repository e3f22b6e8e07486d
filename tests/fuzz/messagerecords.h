#pragma once
// Vehicle message records taken from fuzz input in their stored form (the
// replay's and the network's 431 bytes), short inputs padded with zeros.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "foundation/messages/vehiclemessage.h"

using StoredRecord = std::array<std::uint8_t, VehicleMessage::kRecordSize>;

// The n-th stored record of the input (zeros past its end).
inline StoredRecord StoredRecordAt(const std::uint8_t* data, std::size_t size, std::size_t n) {
  StoredRecord stored{};
  const std::size_t start = n * stored.size();
  if (start < size) std::memcpy(stored.data(), data + start, std::min(stored.size(), size - start));
  return stored;
}

inline VehicleMessage RecordAt(const std::uint8_t* data, std::size_t size, std::size_t n) {
  const StoredRecord stored = StoredRecordAt(data, size, n);
  VehicleMessage message;
  message.Deserialise(std::span<const std::uint8_t, VehicleMessage::kRecordSize>(stored));
  return message;
}
