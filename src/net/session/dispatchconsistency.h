#pragma once
// The content consistency check: the 23-byte report a client sends after it
// joined (and after each vehicle load), the host's comparison item by item,
// and what the host's mismatch policy makes of a failed item. Every value
// travels mixed with the host's two session key bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/messages/vehiclemessage.h"

struct ConsistencyReport {
  static constexpr int kLength = 23;
  std::uint16_t program = 0;
  std::uint8_t vehicleModel = 0;
  std::uint16_t trackGeometry = 0;
  std::uint32_t vehicle = 0;
  std::uint16_t terrain = 0;
  std::uint16_t trackDatabase = 0;
  std::uint16_t mod = 0;
  // Slot id in bits 9-15, a 9-bit collision value in bits 0-8.
  std::array<std::uint16_t, 4> collision{};

  VehicleMessage Build(int sessionType) const;
  // Exactly 23 bytes.
  static std::optional<ConsistencyReport> Read(const VehicleMessage& record);
};

// The two key bytes of a session.
struct ConsistencyKey {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
};

// A 16-bit check value of a sum mixed with the key.
std::uint16_t MixCheck(std::uint32_t sum, ConsistencyKey key);
// Entry k of the collision item for a slot and its collision checksum.
std::uint16_t CollisionEntry(int slot, std::int32_t collisionChecksum, ConsistencyKey key, int k);
// The value that fails the collision item in a race (no car to report).
constexpr std::uint16_t kCollisionLimit = 0xCFFF;

// What the host knows to compare a report with: its own check values of
// items 1, 2, 4, 5 and 6, made with the session's key (a report carries
// their low 16 bits).
struct HostConsistency {
  ConsistencyKey key;
  std::uint32_t program = 0;
  std::uint32_t trackGeometry = 0;
  std::uint32_t terrain = 0;
  std::uint32_t trackDatabase = 0;
  std::uint32_t mod = 0;
  // The sender's slot (255: none) and the host's values for it: its
  // consistency checksum (-2 unknown) and model value (0 unknown).
  int senderSlot = 255;
  std::int32_t slotChecksum = -2;
  std::uint8_t slotModel = 0;
  bool raceSession = false;
  // Collision checksum of an active slot; null when the slot is unused.
  std::function<std::optional<std::int32_t>(int slot)> collisionOf;
};

// Item 1 program, 2 track geometry, 3 vehicle, 4 terrain data, 5 track
// database, 6 mod file, 7 vehicle collision: true where it matches.
using ConsistencyResult = std::array<bool, 7>;
ConsistencyResult CheckConsistency(const ConsistencyReport& report, const HostConsistency& host);

// What a failed item leads to under the host's policy (0-3).
enum class MismatchStep {
  kIgnore,          // the item does not count
  kTraceOnly,       // the program: a trace line only
  kAnnounce,        // text and event 31, nothing more
  kKick,            // announce, then kick with "Mismatch Detected"
  kReturnToGarage,  // announce, then send the driver back to the garage
};
// item 1..7; trackGeometryCheck: the host's option bit for item 2.
MismatchStep MismatchResponse(int item, int policy, int sessionType, bool trackGeometryCheck);
