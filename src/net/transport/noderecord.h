#pragma once
// One node's published record and its wire form (the body of a NodeInfo):
//   0  2  (kind << 13) + record length (data length + 4)
//   2  n  data
//   2+n 1 node id (255: none)
//   3+n 1 index in the node list (255: none)
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Flitwire {

struct NodeRecord {
  static constexpr std::size_t kMaxData = 764;
  static constexpr std::size_t kMaxWireSize = kMaxData + 4;
  static constexpr int kClient = 1;
  static constexpr int kHost = 2;

  std::vector<std::uint8_t> data;
  int kind = 0;
  int id = -1;
  std::uint8_t index = 255;
  std::uint8_t changes = 0;

  // Data cut to kMaxData.
  void SetData(std::span<const std::uint8_t> bytes);
  // Back to no data, kind 0, id -1, index 0, counter 0.
  void Reset();
};

void AppendNodeRecord(std::vector<std::uint8_t>& out, const NodeRecord& record);
// Null when the length field is 0 or the body is shorter than it announces.
// The change counter of the result is 0.
std::optional<NodeRecord> ReadNodeRecord(std::span<const std::uint8_t> body);

}  // namespace Flitwire
