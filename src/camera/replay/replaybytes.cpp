/*
 * Turns record fields into little-endian bytes and back. On the writing side, values gather in
 * `bytes` until WriteTo hands them to the stream. On the reading side, every typed reader ends up
 * in Raw, the one function here that takes bytes from the stream. Once Refuse has set failed_, Raw
 * returns false without touching the stream. Nothing in the bytes names a field, so reads must
 * follow the order of the writes exactly.
 */
#include "camera/replay/replaybytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "foundation/files/filestream.h"

void ReplayBytes::U16(std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ReplayBytes::U32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

// The bit pattern is stored, not a rounded number, so the reader gets back exactly the same float.
void ReplayBytes::F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

void ReplayBytes::String(const std::string& text) {
  U32(static_cast<std::uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// At least one zero always follows the text, so size must be 1 or more. With size 8, "abcdefghij"
// is stored as "abcdefg" and one zero.
void ReplayBytes::FixedText(const std::string& text, std::size_t size) {
  const std::size_t used = std::min(text.size(), size - 1);
  bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
  bytes.insert(bytes.end(), size - used, 0);
}

bool ReplayBytes::WriteTo(FileStream& stream) {
  const int count = static_cast<int>(bytes.size());
  const bool whole = count == 0 || stream.Write(bytes.data(), count) == count;
  // The buffer is emptied after a short write too, so a caller that gets false cannot simply call
  // again to retry.
  bytes.clear();
  return whole;
}

bool ReplayInput::Raw(std::span<std::uint8_t> out) {
  if (failed_) return false;
  // An empty field succeeds even at the end of the file, which lets a string of length 0 be the
  // last thing in it.
  if (out.empty()) return true;
  if (stream_.Read(out.data(), static_cast<int>(out.size())) != static_cast<int>(out.size())) {
    Refuse("the file ends early");
    return false;
  }
  return true;
}

bool ReplayInput::U8(std::uint8_t& value) { return Raw(std::span<std::uint8_t>(&value, 1)); }

bool ReplayInput::U16(std::uint16_t& value) {
  std::array<std::uint8_t, 2> raw{};
  if (!Raw(raw)) return false;
  value = static_cast<std::uint16_t>(raw[0] | (raw[1] << 8));
  return true;
}

bool ReplayInput::I16(std::int16_t& value) {
  std::uint16_t raw = 0;
  if (!U16(raw)) return false;
  value = static_cast<std::int16_t>(raw);
  return true;
}

bool ReplayInput::U32(std::uint32_t& value) {
  std::array<std::uint8_t, 4> raw{};
  if (!Raw(raw)) return false;
  value = static_cast<std::uint32_t>(raw[0]) | (static_cast<std::uint32_t>(raw[1]) << 8) |
          (static_cast<std::uint32_t>(raw[2]) << 16) | (static_cast<std::uint32_t>(raw[3]) << 24);
  return true;
}

bool ReplayInput::F32(float& value) {
  std::uint32_t raw = 0;
  if (!U32(raw)) return false;
  value = std::bit_cast<float>(raw);
  return true;
}

// Reads the bytes away in pieces of at most 256, so 600 bytes go as 256, 256 and 88, and a file
// that ends inside the skipped part fails the reader.
bool ReplayInput::Skip(std::size_t count) {
  std::array<std::uint8_t, 256> scratch{};
  while (count > 0) {
    const std::size_t piece = std::min(count, scratch.size());
    if (!Raw(std::span<std::uint8_t>(scratch.data(), piece))) return false;
    count -= piece;
  }
  return true;
}

bool ReplayInput::String(std::string& out, std::size_t maxLength, const char* what) {
  std::uint32_t length = 0;
  if (!U32(length)) return false;
  // Tested before the string is sized, so a damaged length cannot ask for more than maxLength
  // bytes of memory.
  if (length > maxLength) {
    Refuse(std::string(what) + " is " + std::to_string(length) + " bytes long (at most " +
           std::to_string(maxLength) + ")");
    return false;
  }
  out.assign(length, '\0');
  return Raw(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
}

bool ReplayInput::FixedText(std::string& out, std::size_t size) {
  std::array<std::uint8_t, 64> field{};
  if (size > field.size() || !Raw(std::span<std::uint8_t>(field.data(), size))) return false;
  // The whole field has been consumed by now, whatever the text's length, so the next read starts
  // at the next field. The last byte is never taken as text.
  std::size_t length = 0;
  while (length + 1 < size && field[length] != 0) ++length;
  out.assign(reinterpret_cast<const char*>(field.data()), length);
  return true;
}

void ReplayInput::Refuse(const std::string& reason) {
  // The first reason is kept, because later failures only follow from it.
  if (failed_) return;
  failed_ = true;
  error_ = reason;
}
