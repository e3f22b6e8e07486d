/*
 * Converts values to message bodies and back, with an encoder and a decoder for each layout.
 * Nothing is kept between calls; a pair agrees only through its field order and offsets, so both
 * sides must change together. Decoders compare the body's size with the layout before they read,
 * because the offsets they use are fixed.
 */
#include "net/transport/messagebodies.h"

#include <algorithm>

#include "net/transport/wirebytes.h"

namespace Flitwire {

std::vector<std::uint8_t> EncodeJoinRequest(std::string_view password, bool joinFlag) {
  std::vector<std::uint8_t> body(kPasswordLength + 1, 0);
  // A longer password is cut to 16 bytes. One of exactly 16 fills the field and has no zero after
  // it, which is why the decoder also stops at the field's end.
  std::copy_n(password.begin(), std::min(password.size(), kPasswordLength), body.begin());
  body[kPasswordLength] = joinFlag ? 1 : 0;
  return body;
}

std::optional<JoinRequestBody> DecodeJoinRequest(std::span<const std::uint8_t> body) {
  if (body.size() != kPasswordLength + 1) return std::nullopt;
  JoinRequestBody request;
  // "abc" followed by 13 zero bytes reads back as "abc".
  const auto end = std::find(body.begin(), body.begin() + kPasswordLength, 0);
  request.password.assign(body.begin(), end);
  request.joinFlag = body[kPasswordLength] != 0;
  return request;
}

std::vector<std::uint8_t> EncodeU16Body(unsigned value) {
  std::vector<std::uint8_t> body;
  AppendU16(body, value);
  return body;
}

std::optional<unsigned> DecodeU16Body(std::span<const std::uint8_t> body) {
  if (body.size() != 2) return std::nullopt;
  return ReadU16(body, 0);
}

unsigned DecodeRefusalCode(std::span<const std::uint8_t> body) { return DecodeU16Body(body).value_or(1u); }

std::vector<std::uint8_t> EncodePeerAddress(platform::SocketAddress address) {
  std::vector<std::uint8_t> body;
  AppendU16(body, 2);
  AppendU16(body, address.port);
  AppendIpv4(body, address.ip);
  // Family, port and address take 8 bytes; growing the body to 16 adds the 8 zero bytes. The
  // decoder does not look at them.
  body.resize(kPeerAddressSize, 0);
  return body;
}

std::optional<platform::SocketAddress> DecodePeerAddress(std::span<const std::uint8_t> body) {
  if (body.size() != kPeerAddressSize || ReadU16(body, 0) != 2) return std::nullopt;
  return platform::SocketAddress{ReadIpv4(body, 4), ReadU16(body, 2)};
}

std::vector<std::uint8_t> EncodeNodeRemoved(int id) {
  std::vector<std::uint8_t> body;
  // A negative id survives the trip through the unsigned type: -1 travels as 0xFFFFFFFF and is
  // cast back to -1.
  AppendU32(body, static_cast<std::uint32_t>(id));
  return body;
}

std::optional<int> DecodeNodeRemoved(std::span<const std::uint8_t> body) {
  if (body.size() != 4) return std::nullopt;
  return static_cast<int>(ReadU32(body, 0));
}

std::vector<std::uint8_t> EncodePing(float seconds) {
  std::vector<std::uint8_t> body;
  AppendAs(body, seconds);
  return body;
}

float DecodePing(std::span<const std::uint8_t> body) { return body.size() == 4 ? ReadAs<float>(body, 0) : -1.0f; }

std::vector<std::uint8_t> EncodeTimeRequest(std::uint32_t sequence) {
  std::vector<std::uint8_t> body;
  AppendU32(body, sequence);
  return body;
}

std::optional<std::uint32_t> DecodeTimeRequest(std::span<const std::uint8_t> body) {
  if (body.size() != 4) return std::nullopt;
  return ReadU32(body, 0);
}

std::vector<std::uint8_t> EncodeTimeReply(std::uint32_t sequence, double time, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> body;
  // The count travels in one byte, so data beyond 255 bytes is dropped. The largest reply is then
  // 4 + 8 + 1 + 255 = 268 bytes, exactly kMaxTimeReplySize.
  const std::size_t count = std::min<std::size_t>(data.size(), 255);
  AppendU32(body, sequence);
  AppendAs(body, time);
  AppendU8(body, static_cast<unsigned>(count));
  body.insert(body.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count));
  return body;
}

std::optional<TimeReplyBody> DecodeTimeReply(std::span<const std::uint8_t> body) {
  // The 13 bytes are the sequence, the time and the count; without them reading the count at
  // offset 12 would run past the body.
  if (body.size() < 13 || body.size() > kMaxTimeReplySize) return std::nullopt;
  TimeReplyBody reply;
  reply.sequence = ReadU32(body, 0);
  reply.time = ReadAs<double>(body, 4);
  const std::size_t count = body[12];
  // A body longer than its count announces is accepted and the excess ignored: with a count of 5,
  // a body of 20 bytes is read up to byte 18.
  if (body.size() < 13 + count) return std::nullopt;
  reply.data.assign(body.begin() + 13, body.begin() + 13 + static_cast<std::ptrdiff_t>(count));
  return reply;
}

}  // namespace Flitwire
