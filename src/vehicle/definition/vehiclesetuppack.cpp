// The setup packed for the network: the choice indices as short bit codes,
// the sliders and the notes.
#include <cmath>
#include <cstring>

#include "vehicle/definition/garagetrace.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

// Codes: 0..6 in 3 bits; 7..69 as three one bits and 6 bits; 70..1093 as
// nine one bits and 10 bits.
constexpr std::int32_t kShortLimit = 7;
constexpr std::int32_t kMiddleLimit = 70;
constexpr std::int32_t kCodeLimit = 1094;
// The bytes at the end of a buffer that the codes leave free.
constexpr std::int32_t kSpareBytes = 20;

class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* bytes) : bytes_(bytes) {}
  void Put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++position) {
      if ((value >> i) & 1u) bytes_[position / 8] |= static_cast<std::uint8_t>(1u << (position % 8));
    }
  }
  std::int32_t position = 0;

 private:
  std::uint8_t* bytes_;
};

class BitReader {
 public:
  BitReader(const std::uint8_t* bytes, std::int32_t size) : bytes_(bytes), size_(size) {}
  // Bits past the end read as zero (the capacity check stops the reader
  // long before that).
  std::uint32_t Get(int bits) {
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++position) {
      const std::int32_t byte = position / 8;
      if (byte < size_ && ((bytes_[byte] >> (position % 8)) & 1u)) value |= 1u << i;
    }
    return value;
  }
  std::int32_t position = 0;

 private:
  const std::uint8_t* bytes_;
  std::int32_t size_;
};

std::int32_t NextByte(std::int32_t bitPosition) { return (bitPosition + 7) / 8; }

}  // namespace

GarageValue& VehicleSetup::PackedValue(int i) {
  if (i < kCornerCount * kCornerValueCount) return Corner(i / kCornerValueCount, i % kCornerValueCount);
  return CarValue(i - kCornerCount * kCornerValueCount);
}

std::int32_t VehicleSetup::Pack(std::uint8_t* buffer, std::int32_t capacity) {
  if (buffer == nullptr || capacity < 1) return -1;
  std::memset(buffer, 0, static_cast<std::size_t>(capacity));
  buffer[0] = static_cast<std::uint8_t>((Custom ? 2 : 0) + (Symmetric ? 1 : 0));
  BitWriter out(buffer);
  out.position = 2;
  for (int i = 0; i < kPackedValueCount; ++i) {
    const GarageValue& value = PackedValue(i);
    const std::int32_t index = value.Setting;
    if (index >= kCodeLimit || index < 0) {
      GARAGE_TRACE(1, "Garage value has %d choices, maximum allowed for transfer is 1094", value.Count);
      return -1;
    }
    if (index < kShortLimit) {
      out.Put(static_cast<std::uint32_t>(index), 3);
    } else if (index < kMiddleLimit) {
      out.Put(7, 3);
      out.Put(static_cast<std::uint32_t>(index - kShortLimit), 6);
    } else {
      out.Put(0x1ff, 9);
      out.Put(static_cast<std::uint32_t>(index - kMiddleLimit), 10);
    }
    if (out.position / 8 > capacity - kSpareBytes) {
      GARAGE_TRACE(1, "Garage transfer uses more space than available");
      return -1;
    }
  }
  std::int32_t byte = NextByte(out.position);
  if (!Custom) {
    for (const float slider : basic) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &slider, sizeof bits);
      for (int b = 0; b < 4; ++b) buffer[byte + b] = static_cast<std::uint8_t>(bits >> (8 * b));
      byte += 4;
    }
  }
  for (const char c : Notes) {
    if (byte >= capacity - 1) break;
    buffer[byte++] = static_cast<std::uint8_t>(c);
  }
  buffer[byte] = 0;
  return byte;
}

std::int32_t VehicleSetup::Unpack(const std::uint8_t* buffer, std::int32_t capacity) {
  // The codes must leave their spare bytes, and the notes' closing zero
  // sits in the last byte at the latest.
  if (buffer == nullptr || capacity <= kSpareBytes) {
    GARAGE_TRACE(1, "Garage transfer uses more space than available");
    return -1;
  }
  BitReader in(buffer, capacity);
  const bool symmetric = in.Get(1) != 0;
  const bool custom = in.Get(1) != 0;
  std::array<std::int32_t, kPackedValueCount> indices{};
  for (int i = 0; i < kPackedValueCount; ++i) {
    std::int32_t index = static_cast<std::int32_t>(in.Get(3));
    if (index == 7) {
      index = static_cast<std::int32_t>(in.Get(6)) + kShortLimit;
      if (index == kMiddleLimit) index = static_cast<std::int32_t>(in.Get(10)) + kMiddleLimit;
    }
    indices[static_cast<std::size_t>(i)] = index;
    if (in.position / 8 > capacity - kSpareBytes) {
      GARAGE_TRACE(1, "Garage transfer uses more space than available");
      return -1;
    }
  }
  std::int32_t byte = NextByte(in.position);
  std::array<float, kBasicValueCount> sliders = basic;
  if (!custom) {
    for (float& slider : sliders) {
      std::uint32_t bits = 0;
      for (int b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(buffer[byte + b]) << (8 * b);
      std::memcpy(&slider, &bits, sizeof slider);
      byte += 4;
      if (!std::isfinite(slider)) {
        GARAGE_TRACE(1, "Garage transfer holds a slider that is not a number");
        return -1;
      }
    }
  }
  Symmetric = symmetric;
  Custom = custom;
  for (int i = 0; i < kPackedValueCount; ++i) PackedValue(i).SetIndex(indices[static_cast<std::size_t>(i)]);
  if (!custom) {
    basic = sliders;
    ApplyBasicSettings();
  }
  // The notes end at the last byte of the buffer at the latest.
  std::int32_t end = byte;
  while (end < capacity - 1 && buffer[end] != 0) ++end;
  Notes.assign(reinterpret_cast<const char*>(buffer + byte), static_cast<std::size_t>(end - byte));
  return end + 1;
}
