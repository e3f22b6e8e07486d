#pragma once
// The payloads of the session messages the session object reads and builds
// itself. Every Read checks the record's length against the kind before it
// looks at a byte and gives null for a record that does not fit; texts end at
// their terminator or at the length, whichever comes first.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/math/vector3.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/session/slotslapword.h"

// Session messages travel over the stream connection: delivery 3.
VehicleMessage SessionRecord(int messageClass, int type, int length, int slotId, int sessionType);

// A received text from `offset` to the first zero or the length, at most
// maxLength characters.
std::string ReadBoundedText(const VehicleMessage& record, std::size_t offset, std::size_t maxLength);

// The longest text shown in one line (event and kick texts).
constexpr std::size_t kLineTextLength = 159;

struct NextSessionMessage {
  static constexpr std::size_t kMaxGrid = 104;
  std::uint8_t count = 0;
  std::array<std::uint8_t, kMaxGrid> grid{};

  VehicleMessage Build(int sessionType) const;
  // Count 0..104 and the length holding every listed slot.
  static std::optional<NextSessionMessage> Read(const VehicleMessage& record);
};

struct JoinRequestMessage {
  static constexpr std::size_t kMaxName = 23;
  // False for an empty request (the node published its record).
  bool hasPayload = false;
  std::uint8_t participation = 0;
  std::int16_t identity = 0;
  std::string name;

  VehicleMessage Build(int sessionType) const;
  // Empty, or at least the participation and identity (3 bytes).
  static std::optional<JoinRequestMessage> Read(const VehicleMessage& record);
};

struct ServerVerifyMessage {
  static constexpr std::size_t kMaxWords = (VehicleMessage::kPayloadSize - 3) / 4;
  std::uint8_t key0 = 0;
  std::uint8_t key1 = 0;
  std::uint8_t slot = 255;
  std::vector<LapWord> cars;

  VehicleMessage Build(int sessionType) const;
  // Length 3 plus whole words.
  static std::optional<ServerVerifyMessage> Read(const VehicleMessage& record);
};

struct KickNoticeMessage {
  std::int32_t node = -1;
  std::string reason;

  VehicleMessage Build(int sessionType) const;
  // At least the node id; the reason ends within the length and is cut to
  // one line.
  static std::optional<KickNoticeMessage> Read(const VehicleMessage& record);
};

struct ViewerFocusMessage {
  // From the payload, or the header's slot when the payload is empty.
  std::uint8_t viewedSlot = 255;
  bool hasPosition = false;
  Vector3 position{};

  // Lengths 0, 1 or 9.
  static std::optional<ViewerFocusMessage> Read(const VehicleMessage& record);
};
