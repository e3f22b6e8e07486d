/*
 * Converts session message structs to and from the raw payload of a VehicleMessage. Each Build
 * cuts its text or list to the limit first, so that the length SessionRecord puts in the header
 * agrees with the bytes written after it. Each Read goes the other way: it tests the length,
 * copies the fields from the same offsets, and gives null when the record does not fit. Nothing is
 * kept between calls.
 */
#include "net/session/dispatchrecords.h"

#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/dispatchkinds.h"

namespace {

// Has no bound of its own, so the caller cuts the text and sizes the record first. With terminate
// set, the zero needs one more byte of length: a 5-letter text at offset 4 fills bytes 4 to 8 and
// its zero lands at 9.
void WriteText(VehicleMessage& record, std::size_t offset, const std::string& text, bool terminate) {
  for (char c : text) record.WriteU8(offset++, static_cast<std::uint8_t>(c));
  if (terminate) record.WriteU8(offset, 0);
}

// The heads are the fixed bytes before the variable part: two keys and a slot here, a
// participation byte and 16-bit identity in a join, a 32-bit node in a kick.
constexpr std::size_t kVerifyHead = 3;
constexpr std::size_t kJoinHead = 3;
constexpr std::size_t kKickHead = 4;
// One slot byte and two 32-bit words of packed position: 1 + 4 + 4.
constexpr std::size_t kFocusWithPosition = 9;

}  // namespace

// Fills in the header only; the caller writes the payload afterwards, within the length given
// here.
VehicleMessage SessionRecord(int messageClass, int type, int length, int slotId, int sessionType) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(messageClass, VehicleMessage::kForced, type, length, slotId, sessionType);
  return record;
}

// An offset at or past the end of the record gives an empty text, so callers need no test of their
// own for a missing one.
std::string ReadBoundedText(const VehicleMessage& record, std::size_t offset, std::size_t maxLength) {
  std::string text;
  const std::size_t end = record.UsedLength();
  for (std::size_t at = offset; at < end && text.size() < maxLength; ++at) {
    const std::uint8_t c = record.ReadU8(at);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

VehicleMessage NextSessionMessage::Build(int sessionType) const {
  // The count is a byte and can exceed the 104 entries of the grid. A count of 200 is sent as 104,
  // with a length of 105.
  const int n = count > kMaxGrid ? static_cast<int>(kMaxGrid) : count;
  VehicleMessage record = SessionRecord(SessionKind::kSessionClass, SessionKind::kNextSession, n + 1,
                                        VehicleMessage::kNoSlot, sessionType);
  record.WriteU8(0, static_cast<std::uint8_t>(n));
  for (int i = 0; i < n; ++i) record.WriteU8(1 + static_cast<std::size_t>(i), grid[static_cast<std::size_t>(i)]);
  return record;
}

std::optional<NextSessionMessage> NextSessionMessage::Read(const VehicleMessage& record) {
  const std::size_t length = record.UsedLength();
  if (length < 1) return std::nullopt;
  NextSessionMessage out;
  out.count = record.ReadU8(0);
  // The count is checked before it is used as a loop bound over the grid. Three slots need at
  // least 4 bytes; bytes beyond those are ignored.
  if (out.count > kMaxGrid || length < 1u + out.count) return std::nullopt;
  for (std::size_t i = 0; i < out.count; ++i) out.grid[i] = record.ReadU8(1 + i);
  return out;
}

VehicleMessage JoinRequestMessage::Build(int sessionType) const {
  const std::string cut = name.substr(0, kMaxName);
  // Without a payload the length is 0 and the other fields are not sent, which is the form Read
  // takes as an empty request.
  const int length = hasPayload ? static_cast<int>(kJoinHead + cut.size()) : 0;
  VehicleMessage record = SessionRecord(SessionKind::kSessionClass, SessionKind::kJoinRequest, length,
                                        VehicleMessage::kNoSlot, sessionType);
  if (hasPayload) {
    record.WriteU8(0, participation);
    record.WriteI16(1, identity);
    // The name gets no terminator; the length of the record marks its end for ReadBoundedText.
    WriteText(record, kJoinHead, cut, false);
  }
  return record;
}

std::optional<JoinRequestMessage> JoinRequestMessage::Read(const VehicleMessage& record) {
  JoinRequestMessage out;
  // An empty record is a valid request and has to return before the size test, with hasPayload
  // still false. One or two bytes are refused.
  if (record.Length() == 0) return out;
  if (record.UsedLength() < kJoinHead) return std::nullopt;
  out.hasPayload = true;
  out.participation = record.ReadU8(0);
  out.identity = record.ReadI16(1);
  out.name = ReadBoundedText(record, kJoinHead, kMaxName);
  return out;
}

VehicleMessage ServerVerifyMessage::Build(int sessionType) const {
  const std::size_t n = cars.size() < kMaxWords ? cars.size() : kMaxWords;
  VehicleMessage record = SessionRecord(SessionKind::kSessionClass, SessionKind::kServerVerify,
                                        static_cast<int>(kVerifyHead + 4 * n), VehicleMessage::kNoSlot, sessionType);
  record.WriteU8(0, key0);
  record.WriteU8(1, key1);
  record.WriteU8(2, slot);
  for (std::size_t i = 0; i < n; ++i) record.WriteU32(kVerifyHead + 4 * i, cars[i].Pack());
  return record;
}

std::optional<ServerVerifyMessage> ServerVerifyMessage::Read(const VehicleMessage& record) {
  const std::size_t length = record.UsedLength();
  // Both lengths must agree here, which the other readers do not ask. After the head only whole
  // 4-byte words may follow: 11 bytes give two cars, 12 are refused, and 3 give an empty list.
  if (static_cast<std::size_t>(record.Length()) != length || length < kVerifyHead ||
      (length - kVerifyHead) % 4 != 0) {
    return std::nullopt;
  }
  ServerVerifyMessage out;
  out.key0 = record.ReadU8(0);
  out.key1 = record.ReadU8(1);
  out.slot = record.ReadU8(2);
  for (std::size_t at = kVerifyHead; at < length; at += 4) out.cars.push_back(LapWord::Unpack(record.ReadU32(at)));
  return out;
}

VehicleMessage KickNoticeMessage::Build(int sessionType) const {
  const std::string cut = reason.substr(0, kLineTextLength);
  VehicleMessage record = SessionRecord(SessionKind::kSessionClass, SessionKind::kKickNotice,
                                        static_cast<int>(kKickHead + cut.size() + 1), VehicleMessage::kNoSlot,
                                        sessionType);
  record.WriteU32(0, static_cast<std::uint32_t>(node));
  WriteText(record, kKickHead, cut, true);
  return record;
}

std::optional<KickNoticeMessage> KickNoticeMessage::Read(const VehicleMessage& record) {
  if (record.UsedLength() < kKickHead) return std::nullopt;
  KickNoticeMessage out;
  out.node = static_cast<std::int32_t>(record.ReadU32(0));
  out.reason = ReadBoundedText(record, kKickHead, kLineTextLength);
  return out;
}

std::optional<ViewerFocusMessage> ViewerFocusMessage::Read(const VehicleMessage& record) {
  const std::size_t length = record.UsedLength();
  ViewerFocusMessage out;
  if (length == 0) {
    // Narrowing to a byte would turn a slot id of -1 into 255, the same value the field starts
    // with.
    out.viewedSlot = static_cast<std::uint8_t>(record.SlotId());
    return out;
  }
  if (length != 1 && length != kFocusWithPosition) return std::nullopt;
  out.viewedSlot = record.ReadU8(0);
  if (length == kFocusWithPosition) {
    out.hasPosition = true;
    // The two words follow the slot byte directly, so they start at the odd offsets 1 and 5.
    out.position = VehicleStateMessage::UnpackWorldPosition({record.ReadU32(1), record.ReadU32(5)});
  }
  return out;
}
