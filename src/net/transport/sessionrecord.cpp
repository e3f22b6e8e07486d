/*
 * Converts the session description to and from its wire form and copies its data in and out; the
 * length byte tells how much of the fixed array is in use.
 */
#include "net/transport/sessionrecord.h"

#include <algorithm>
#include <cstring>

#include "net/transport/wirebytes.h"

namespace Flitwire {

void SessionRecord::SetData(std::span<const std::uint8_t> bytes) {
  length = static_cast<std::uint8_t>(std::min(bytes.size(), kMaxData));
  std::copy_n(bytes.begin(), length, data.begin());
}

std::size_t SessionRecord::GetData(std::uint8_t* buffer, std::size_t capacity) const {
  const std::size_t count = std::min<std::size_t>(capacity, length);
  // With a capacity of 0 the buffer is not touched, so it may then be null.
  if (count > 0) std::memcpy(buffer, data.data(), count);
  return count;
}

void AppendSessionRecord(std::vector<std::uint8_t>& out, const SessionRecord& record) {
  AppendU32(out, record.carried);
  AppendU8(out, record.open);
  AppendU8(out, record.maxNodes);
  AppendU8(out, record.length);
  out.insert(out.end(), record.data.begin(), record.data.begin() + record.length);
  // High byte first: port 5000 (0x1388) goes out as 0x13, 0x88.
  out.push_back(static_cast<std::uint8_t>(record.port >> 8));
  out.push_back(static_cast<std::uint8_t>(record.port));
  AppendIpv4(out, record.ip);
}

std::optional<SessionRecord> ReadSessionRecord(std::span<const std::uint8_t> body) {
  if (body.size() < SessionRecord::kShortSize) return std::nullopt;
  SessionRecord record;
  record.carried = ReadU32(body, 0);
  record.open = body[4];
  record.maxNodes = body[5];
  record.length = body[6];
  // With 10 data bytes the data ends at 17, and the address tail needs a body of 23. A tail cut
  // short is ignored, not refused, and leaves port and address 0.
  const std::size_t end = SessionRecord::kShortSize + record.length;
  if (body.size() < end) return std::nullopt;
  std::copy_n(body.begin() + SessionRecord::kShortSize, record.length, record.data.begin());
  if (body.size() >= end + SessionRecord::kAddressTail) {
    record.port = static_cast<std::uint16_t>((body[end] << 8) | body[end + 1]);
    record.ip = ReadIpv4(body, end + 2);
  }
  return record;
}

}  // namespace Flitwire
