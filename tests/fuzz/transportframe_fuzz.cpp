// Everything a peer sends goes through the framing: one datagram as one
// message, or a stream cut anywhere into pieces and put back together in a
// ring. No read may pass the bytes given, and a stream must yield the same
// messages however it is cut.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzzinput.h"
#include "net/transport/bytering.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/userbundle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void ReadBodies(std::span<const std::uint8_t> body) {
  Flitwire::DecodeJoinRequest(body);
  Flitwire::DecodeU16Body(body);
  Flitwire::DecodePeerAddress(body);
  Flitwire::DecodeNodeRemoved(body);
  Flitwire::DecodePing(body);
  Flitwire::DecodeTimeRequest(body);
  if (const auto reply = Flitwire::DecodeTimeReply(body))
    Require(reply->data.size() + 13 <= body.size(), "a time reply's data lies within its body");
  std::size_t total = 0;
  Flitwire::ForEachBundleMember(body, [&](std::span<const std::uint8_t> member) { total += member.size() + 1; });
  Require(total <= body.size(), "bundle members lie within the bundle");
}

// The messages the transport takes out of a stream fed in the given pieces.
std::vector<Bytes> Reassemble(std::span<const std::uint8_t> stream, std::size_t piece) {
  std::vector<Bytes> frames;
  Flitwire::ByteRing ring;
  std::size_t at = 0;
  Bytes frame(2 + 0x7FF);
  while (at < stream.size() || ring.Count() >= 2) {
    const std::size_t count = std::min({piece, stream.size() - at, ring.Free()});
    ring.Push(stream.subspan(at, count));
    at += count;
    bool took = false;
    while (ring.Count() >= 2) {
      ring.Peek(std::span(frame.data(), 2));
      const std::size_t total = Flitwire::PeekFrameHeader(std::span(frame.data(), 2))->bodyLength + 2;
      if (ring.Count() < total) break;
      ring.Peek(std::span(frame.data(), total));
      ring.Remove(total);
      frames.emplace_back(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(total));
      took = true;
    }
    if (count == 0 && !took) break;
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (const auto frame = Flitwire::ReadFrame(input)) {
    Require(frame->body.size() + 2 == size, "a datagram's message fills it exactly");
    ReadBodies(frame->body);
  }
  const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
  const std::vector<Bytes> whole = Reassemble(input, 4096);
  Require(Reassemble(input, piece) == whole, "the same messages however the stream is cut");
  std::size_t consumed = 0;
  for (const Bytes& frame : whole) {
    consumed += frame.size();
    if (const auto read = Flitwire::ReadFrame(frame)) ReadBodies(read->body);
  }
  Require(consumed <= size, "no stream message reaches past the bytes received");
  return 0;
}
