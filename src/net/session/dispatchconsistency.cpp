/*
 * Packs a client's check values into a fixed record, unpacks them on the host and compares them
 * item by item, then turns a failed item and the host's policy into a step to take. Both sides
 * must mix their sums with the same key through MixCheck, or equal content would not compare
 * equal.
 */
#include "net/session/dispatchconsistency.h"

#include "net/session/dispatchkinds.h"
#include "net/session/dispatchrecords.h"

namespace {
constexpr int kSlotCount = 104;
constexpr std::uint32_t kMixMultiplier = 0x9E3779B1u;

bool IsRace(int sessionType) { return sessionType >= 10 && sessionType <= 13; }
bool IsQualifying(int sessionType) { return sessionType >= 5 && sessionType <= 8; }
}  // namespace

VehicleMessage ConsistencyReport::Build(int sessionType) const {
  VehicleMessage record = SessionRecord(SessionKind::kSessionClass, SessionKind::kConsistencyReport, kLength,
                                        VehicleMessage::kNoSlot, sessionType);
  record.WriteU16(0, program);
  record.WriteU8(2, vehicleModel);
  record.WriteU16(3, trackGeometry);
  record.WriteU32(5, vehicle);
  record.WriteU16(9, terrain);
  record.WriteU16(11, trackDatabase);
  record.WriteU16(13, mod);
  // Four two-byte entries from offset 15 end exactly at the record's 23 bytes. Read uses the same
  // offsets, so the two must change together.
  for (std::size_t k = 0; k < collision.size(); ++k) record.WriteU16(15 + 2 * k, collision[k]);
  return record;
}

std::optional<ConsistencyReport> ConsistencyReport::Read(const VehicleMessage& record) {
  // The exact length is what makes the fixed offsets below valid.
  if (record.Length() != kLength) return std::nullopt;
  ConsistencyReport out;
  out.program = record.ReadU16(0);
  out.vehicleModel = record.ReadU8(2);
  out.trackGeometry = record.ReadU16(3);
  out.vehicle = record.ReadU32(5);
  out.terrain = record.ReadU16(9);
  out.trackDatabase = record.ReadU16(11);
  out.mod = record.ReadU16(13);
  for (std::size_t k = 0; k < out.collision.size(); ++k) out.collision[k] = record.ReadU16(15 + 2 * k);
  return out;
}

std::uint16_t MixCheck(std::uint32_t sum, ConsistencyKey key) {
  // The key forms one 16-bit number, first byte high: 0x12 and 0x34 give 0x1234. After the
  // multiplication both halves are folded together, so the upper bits count too.
  const std::uint32_t keyed = (sum ^ (static_cast<std::uint32_t>(key.first) << 8 | key.second)) * kMixMultiplier;
  return static_cast<std::uint16_t>((keyed >> 16) ^ (keyed & 0xFFFFu));
}

std::uint16_t CollisionEntry(int slot, std::int32_t collisionChecksum, ConsistencyKey key, int k) {
  const std::uint16_t mixed = MixCheck(static_cast<std::uint32_t>(collisionChecksum) + static_cast<std::uint32_t>(k), key);
  // Slot 5 with a mixed value of 0x1234 gives 0x0A00 | 0x034 = 0x0A34.
  return static_cast<std::uint16_t>((static_cast<std::uint32_t>(slot & 0x7F) << 9) | (mixed & 0x1FFu));
}

// Result index n holds item n + 1. Items 3 and 7 start as matching and fail only on a known
// difference.
ConsistencyResult CheckConsistency(const ConsistencyReport& report, const HostConsistency& host) {
  ConsistencyResult ok{};
  const auto low = [](std::uint32_t value) { return static_cast<std::uint16_t>(value); };
  ok[0] = report.program == low(host.program);
  ok[1] = report.trackGeometry == low(host.trackGeometry);
  ok[2] = true;
  if (host.senderSlot <= kSlotCount) {
    // An unknown checksum on the host, or a model value of 0 on either side, is not held against
    // the sender.
    if (host.slotChecksum != -2 && report.vehicle != static_cast<std::uint32_t>(host.slotChecksum)) ok[2] = false;
    if (host.slotModel != 0 && report.vehicleModel != 0 && host.slotModel != report.vehicleModel) ok[2] = false;
  }
  ok[3] = report.terrain == low(host.terrain);
  ok[4] = report.trackDatabase == low(host.trackDatabase);
  ok[5] = report.mod == low(host.mod);
  ok[6] = true;
  for (std::size_t k = 0; k < report.collision.size(); ++k) {
    const std::uint16_t entry = report.collision[k];
    // The limit is slot 103 with all nine value bits set, so anything above it names no slot.
    if (entry > kCollisionLimit) {
      if (host.raceSession) ok[6] = false;
      continue;
    }
    const int slot = entry >> 9;
    // A slot for which the host has no checksum is passed over.
    const auto sum = host.collisionOf ? host.collisionOf(slot) : std::nullopt;
    if (sum && entry != CollisionEntry(slot, *sum, host.key, static_cast<int>(k))) ok[6] = false;
  }
  return ok;
}

// The exemptions come before the policy, so a differing program is only traced even under policy
// 2. In session type 6, a qualifying one, policy 1 returns the driver to the garage while policy 3
// kicks.
MismatchStep MismatchResponse(int item, int policy, int sessionType, bool trackGeometryCheck) {
  if (item == 1) return MismatchStep::kTraceOnly;
  if (item == 2 && !trackGeometryCheck) return MismatchStep::kIgnore;
  if (item == 7 && !IsRace(sessionType)) return MismatchStep::kIgnore;
  switch (policy) {
    case 1:
      return IsRace(sessionType) ? MismatchStep::kKick : MismatchStep::kReturnToGarage;
    case 2:
      return MismatchStep::kKick;
    case 3:
      return IsRace(sessionType) || IsQualifying(sessionType) ? MismatchStep::kKick : MismatchStep::kReturnToGarage;
    default:
      return MismatchStep::kAnnounce;
  }
}
