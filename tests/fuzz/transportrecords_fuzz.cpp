// Node and session records arrive in the bodies of a peer's messages: a
// record that reads must write back to bytes that read the same, and its
// data must lie within the body.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzzinput.h"
#include "net/transport/noderecord.h"
#include "net/transport/sessionrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> body(data, size);
  if (const auto node = Flitwire::ReadNodeRecord(body)) {
    Require(node->data.size() + 4 <= size && node->data.size() <= Flitwire::NodeRecord::kMaxData,
            "a node record's data lies within its body");
    std::vector<std::uint8_t> again;
    Flitwire::AppendNodeRecord(again, *node);
    const auto reread = Flitwire::ReadNodeRecord(again);
    Require(reread && reread->data == node->data && reread->id == node->id && reread->index == node->index &&
                reread->kind == node->kind,
            "a node record writes back to the same record");
  }
  if (const auto session = Flitwire::ReadSessionRecord(body)) {
    Require(Flitwire::SessionRecord::kShortSize + session->length <= size, "session data lies within its body");
    std::vector<std::uint8_t> again;
    Flitwire::AppendSessionRecord(again, *session);
    const auto reread = Flitwire::ReadSessionRecord(again);
    Require(reread && reread->length == session->length && reread->maxNodes == session->maxNodes &&
                reread->port == session->port && reread->ip == session->ip &&
                std::equal(reread->data.begin(), reread->data.begin() + reread->length, session->data.begin()),
            "a session record writes back to the same record");
  }
  return 0;
}
