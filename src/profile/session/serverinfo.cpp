/*
 * Sets the session record's defaults, converts it to and from bytes, and packs the driving aids
 * into three bytes. Write and Read walk the fields in the same order with no offsets or tags, so a
 * field moved in one must move in the other.
 */
#include "profile/session/serverinfo.h"

#include "profile/session/ratecodes.h"
#include "profile/session/recordreader.h"
#include "profile/session/recordwriter.h"

namespace {
constexpr int kResetRateKbps = 14;
}

void ServerInfo::Reset() {
  sessionName.fill('\0');
  trackName.fill('\0');
  modName.fill('\0');
  raceLength = 0;
  sessionTimes = 0;
  reserved = 0;
  maxPlayers = 16;
  multipliers = 0x11;
  damageMultiplier = 100;
  // Bits 3-7 survive a reset; 0x05 is failure rate 1 in bits 0-1 plus the must-be-stopped bit 2.
  failure = static_cast<std::uint8_t>((failure & ~0x07u) | 0x05u);
  rate = EncodeRateByte(kResetRateKbps);
  raceFlags = sessionFlags = freeSettings = unsportsmanlike = permissions = 0;
  allowedAids.fill(0);
  pitOpen = pitClosed = 0;
  collisionFadeMs = 200;
}

int ServerInfo::GetAid(AidField field) const {
  const std::uint32_t word = allowedAids[0] | (allowedAids[1] << 8) | (allowedAids[2] << 16);
  return static_cast<int>((word >> field.shift) & ((1u << field.bits) - 1u));
}

void ServerInfo::SetAid(AidField field, int value) {
  std::uint32_t word = allowedAids[0] | (allowedAids[1] << 8) | (allowedAids[2] << 16);
  const std::uint32_t mask = ((1u << field.bits) - 1u) << field.shift;
  // Clears the field before setting it and masks the new value, so neighbouring aids keep theirs.
  // Level 2 in field {11, 2} becomes 0x1000, which is 0x10 in the second byte.
  word = (word & ~mask) | ((static_cast<std::uint32_t>(value) << field.shift) & mask);
  for (int b = 0; b < 3; ++b) allowedAids[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(word >> (8 * b));
}

int ServerInfo::AllowedAidsMask(std::array<std::int32_t, kAidCount + 1>& levels, std::int32_t& crashRecovery) const {
  int mask = 0;
  for (int i = 0; i < kAidCount; ++i) {
    levels[static_cast<std::size_t>(i)] = GetAid(kAidFields[static_cast<std::size_t>(i)]);
    if (levels[static_cast<std::size_t>(i)] >= 1) mask |= 1 << i;
  }
  levels[kAidCount] = GetAid(kForcedDrivingView);
  crashRecovery = GetAid(kCrashRecovery);
  // With only aids 0 and 4 usable and a forced view of 3, the mask is 1 + 16 + (3 << 13) = 0x6011.
  return mask | (levels[kAidCount] << kAidCount);
}

void ServerInfo::Write(std::span<std::uint8_t, kSize> out) const {
  RecordWriter w(out);
  w.Text(sessionName);
  w.Text(trackName);
  w.Text(modName);
  w.Text(seasonName);
  w.U32(raceLength);
  w.U32(sessionTimes);
  w.U32(reserved);
  for (std::uint8_t b : {maxPlayers, multipliers, damageMultiplier, failure, rate, raceFlags, sessionFlags,
                         freeSettings, unsportsmanlike, permissions}) {
    w.U8(b);
  }
  w.Bytes(allowedAids);
  w.U8(pitOpen);
  w.U8(pitClosed);
  w.U16(collisionFadeMs);
}

bool ServerInfo::Read(std::span<const std::uint8_t> in) {
  // Tested before the first field is touched, because the reads below overwrite the record
  // directly. Bytes beyond kSize are ignored.
  if (in.size() < kSize) return false;
  RecordReader r(in.first(kSize));
  r.Text(sessionName);
  r.Text(trackName);
  r.Text(modName);
  r.Text(seasonName);
  raceLength = r.U32();
  sessionTimes = r.U32();
  reserved = r.U32();
  for (std::uint8_t* b : {&maxPlayers, &multipliers, &damageMultiplier, &failure, &rate, &raceFlags, &sessionFlags,
                          &freeSettings, &unsportsmanlike, &permissions}) {
    *b = r.U8();
  }
  r.Bytes(allowedAids);
  pitOpen = r.U8();
  pitClosed = r.U8();
  collisionFadeMs = r.U16();
  return true;
}
