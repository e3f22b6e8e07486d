/*
 * Converts a file exchange record to and from a session record's payload, with a four-byte word at
 * offset 0 and a zero-padded name from offset 4.
 */
#include "net/filetransfer/filerequest.h"

#include <algorithm>

#include "foundation/messages/vehiclemessage.h"

static_assert(FileRequest::kSize <= VehicleMessage::kPayloadSize);

void FileRequest::WriteTo(VehicleMessage& record) const {
  record.SetLength(static_cast<int>(kSize));
  std::fill(record.payload.begin(), record.payload.begin() + kSize, std::uint8_t{0});
  record.WriteU32(0, static_cast<std::uint32_t>(kind));
  // Holding one byte back keeps a terminating zero, so a 300-character name is stored as 255.
  const std::size_t length = std::min(name.size(), kNameSize - 1);
  std::copy_n(name.begin(), length, record.payload.begin() + 4);
}

std::optional<FileRequest> FileRequest::ReadFrom(const VehicleMessage& record) {
  if (record.UsedLength() < kSize) return std::nullopt;
  FileRequest request;
  request.kind = static_cast<std::int32_t>(record.ReadU32(0));
  const auto* begin = record.payload.data() + 4;
  const auto* end = std::find(begin, begin + kNameSize - 1, std::uint8_t{0});
  request.name.assign(begin, end);
  return request;
}
