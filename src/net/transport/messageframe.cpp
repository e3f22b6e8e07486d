/*
 * Packs a message's type and body length into one 16-bit header and takes them apart again, so a
 * receiver can tell where a message ends before it has the body.
 */
#include "net/transport/messageframe.h"

#include "net/transport/wirebytes.h"

namespace Flitwire {

std::uint16_t EncodeFrameHeader(int type, std::size_t bodyLength) {
  // Type 1 with a 5-byte body gives 4096 + 5 = 4101.
  return static_cast<std::uint16_t>((type << 12) + (bodyLength & 0x7FF));
}

std::optional<FrameHeader> PeekFrameHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFrameHeaderSize) return std::nullopt;
  const std::uint16_t header = ReadU16(bytes, 0);
  return FrameHeader{header >> 12, static_cast<std::size_t>(header & 0x7FF)};
}

void AppendFrame(std::vector<std::uint8_t>& out, int type, std::span<const std::uint8_t> body) {
  AppendU16(out, EncodeFrameHeader(type, body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

std::optional<Frame> ReadFrame(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxFrameSize) return std::nullopt;
  const std::optional<FrameHeader> header = PeekFrameHeader(bytes);
  if (!header || header->bodyLength + kFrameHeaderSize != bytes.size()) return std::nullopt;
  // The body is a view into `bytes`, so the frame must not outlive them.
  return Frame{header->type, bytes.subspan(kFrameHeaderSize)};
}

}  // namespace Flitwire
