// The node and session records arrive from peers: any bytes must read into
// records that write back within their fixed sizes with terminated texts.
#include <array>
#include <cstdint>
#include <span>

#include "fuzzinput.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/serverinfo.h"

// Tries the same bytes separately as a node record and as a session record; a refused read skips
// that half, and an accepted one is written out again and checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  PlayerNodeInfo node;
  if (node.Read(in)) {
    // A text filling the whole field would have length equal to the field's size, leaving no room
    // for its terminator.
    Require(GetFixedText(node.name).size() < node.name.size(), "a node's name is terminated");
    std::array<std::uint8_t, PlayerNodeInfo::kSize> out{};
    const std::size_t written = node.Write(out);
    Require(written == PlayerNodeInfo::kShortSize || written == PlayerNodeInfo::kSize, "a node record has one of two sizes");
  }
  ServerInfo session;
  if (session.Read(in)) {
    std::array<std::uint8_t, ServerInfo::kSize> out{};
    session.Write(out);
    // A fresh record, so the second read can't lean on values left by the first.
    ServerInfo again;
    Require(again.Read(out), "a written session record reads back");
    std::array<std::int32_t, ServerInfo::kAidCount + 1> levels{};
    std::int32_t crashRecovery = 0;
    const int mask = session.AllowedAidsMask(levels, crashRecovery);
    Require(mask >= 0 && mask < (1 << 16) && crashRecovery >= 0 && crashRecovery <= 3, "the aids mask fits 16 bits");
    // The result is dropped: the call only has to survive whatever track name was read.
    ServerInfo::PlainContentName(GetFixedText(session.trackName));
  }
  return 0;
}
