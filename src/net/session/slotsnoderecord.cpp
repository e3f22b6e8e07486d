/*
 * Reads the two-bit participation and administrator fields out of a record's flags, and overwrites
 * a record's slot and level with the host's.
 */
#include "net/session/slotsnoderecord.h"

#include "profile/session/playernodeinfo.h"

namespace {
constexpr std::uint8_t kAdminMask = 3u << PlayerNodeInfo::kAdminShift;
}

int Participation(const PlayerNodeInfo& record) { return (record.flags >> PlayerNodeInfo::kParticipationShift) & 3; }

int AdminLevel(const PlayerNodeInfo& record) { return (record.flags & kAdminMask) >> PlayerNodeInfo::kAdminShift; }

bool ApplyHostAssignment(PlayerNodeInfo& record, int assignedSlot, int grantedAdminLevel) {
  const auto slot = static_cast<std::uint8_t>(assignedSlot < 0 || assignedSlot > 255 ? 255 : assignedSlot);
  const auto admin = static_cast<std::uint8_t>((grantedAdminLevel & 3) << PlayerNodeInfo::kAdminShift);
  // A passenger names the slot it rides in, which is not an ownership claim.
  const bool slotClaim = Participation(record) != 2;
  // Compared before the fields are overwritten, or the difference would be lost. An assigned slot
  // of -1 or 300 has become 255 by now.
  const bool differed = (slotClaim && record.slot != slot) || (record.flags & kAdminMask) != admin;
  if (slotClaim) record.slot = slot;
  record.flags = static_cast<std::uint8_t>((record.flags & ~kAdminMask) | admin);
  return differed;
}
