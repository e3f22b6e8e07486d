/*
 * Turns a node record into its wire form and back, cutting the data to kMaxData on the way out and
 * refusing larger data on the way in.
 */
#include "net/transport/noderecord.h"

#include <algorithm>

#include "net/transport/wirebytes.h"

namespace Flitwire {

void NodeRecord::SetData(std::span<const std::uint8_t> bytes) {
  data.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kMaxData)));
}

void NodeRecord::Reset() {
  data.clear();
  kind = 0;
  id = -1;
  index = 0;
  changes = 0;
}

void AppendNodeRecord(std::vector<std::uint8_t>& out, const NodeRecord& record) {
  const std::size_t length = std::min(record.data.size(), NodeRecord::kMaxData);
  // Kind 2 with 10 data bytes gives 16384 + 14 = 16398. The largest record, 768, fits the 13
  // length bits and leaves the kind bits alone.
  AppendU16(out, static_cast<unsigned>(((record.kind & 7) << 13) + length + 4));
  out.insert(out.end(), record.data.begin(), record.data.begin() + static_cast<std::ptrdiff_t>(length));
  // Ids outside 0 to 254 go out as 255, which reads back as -1.
  AppendU8(out, record.id >= 0 && record.id < 255 ? static_cast<unsigned>(record.id) : 255u);
  AppendU8(out, record.index);
}

std::optional<NodeRecord> ReadNodeRecord(std::span<const std::uint8_t> body) {
  if (body.size() < 2) return std::nullopt;
  const std::uint16_t header = ReadU16(body, 0);
  const std::size_t recordLength = header & 0x1FFF;
  if (recordLength == 0) return std::nullopt;
  // Lengths 1 to 4 all read as no data, yet the body must still hold the header, id and index.
  const std::size_t dataLength = recordLength > 4 ? recordLength - 4 : 0;
  if (dataLength > NodeRecord::kMaxData || body.size() < dataLength + 4) return std::nullopt;
  NodeRecord record;
  record.kind = header >> 13;
  record.data.assign(body.begin() + 2, body.begin() + 2 + static_cast<std::ptrdiff_t>(dataLength));
  const std::uint8_t id = body[2 + dataLength];
  record.id = id == 255 ? -1 : id;
  record.index = body[3 + dataLength];
  return record;
}

}  // namespace Flitwire
