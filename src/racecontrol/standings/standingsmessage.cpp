/*
 * Packs the standings into a race message and converts its times both ways. Seconds become
 * saturated milliseconds, and these become three bytes that the reader extends back to a signed
 * number. The header is one count byte and three times of three bytes, ten in all, followed by one
 * byte for each place.
 */
#include "racecontrol/standings/standingsmessage.h"

#include <cmath>

#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/receipt/racemessages.h"

std::int32_t StandingsMilliseconds(float seconds) {
  using standingsmessage::kSaturation;
  // NaN has to be caught first, since it passes both comparisons below and lround has no defined
  // result for it.
  const double ms = static_cast<double>(seconds) * 1000.0;
  if (std::isnan(ms)) return 0;
  if (ms > kSaturation) return kSaturation;
  if (ms < -kSaturation) return -kSaturation;
  return static_cast<std::int32_t>(std::lround(ms));
}

void WriteStandingsTime(VehicleMessage& record, std::size_t offset, float seconds) {
  // The limit lies inside the signed 24-bit range, so dropping the top byte loses nothing.
  const auto bits = static_cast<std::uint32_t>(StandingsMilliseconds(seconds));
  record.WriteU8(offset, static_cast<std::uint8_t>(bits >> 16));
  record.WriteU8(offset + 1, static_cast<std::uint8_t>(bits >> 8));
  record.WriteU8(offset + 2, static_cast<std::uint8_t>(bits));
}

float ReadStandingsTime(const VehicleMessage& record, std::size_t offset) {
  std::uint32_t bits = (static_cast<std::uint32_t>(record.ReadU8(offset)) << 16) |
                       (static_cast<std::uint32_t>(record.ReadU8(offset + 1)) << 8) | record.ReadU8(offset + 2);
  // The default -1 s travels as -1000, bytes FF FC 18; filling the top byte restores -1000.
  if ((bits & 0x800000u) != 0) bits |= 0xFF000000u;  // sign of the 24 bits
  return static_cast<float>(static_cast<std::int32_t>(bits)) / 1000.0f;
}

void RaiseStandingsMessage(std::int32_t scoredCount, const StandingsLeaderTimes& leader,
                           std::span<const std::uint8_t> places) {
  using namespace standingsmessage;
  const auto n = static_cast<std::int32_t>(places.size());
  VehicleMessage& record = RaiseRaceMessage({kClass, kType, kHeaderBytes + n}, kDelivery);
  record.WriteU8(0, static_cast<std::uint8_t>(scoredCount));
  WriteStandingsTime(record, 1, leader.bestLap);
  WriteStandingsTime(record, 4, leader.lineTimes[0]);
  WriteStandingsTime(record, 7, leader.lineTimes[1]);
  for (std::int32_t p = 0; p < n; ++p) record.WriteU8(static_cast<std::size_t>(kHeaderBytes + p), places[static_cast<std::size_t>(p)]);
}

void RaiseBackOfGridRequest(std::int32_t slotId) {
  VehicleMessage& record =
      RaiseRaceMessage({standingsmessage::kClass, standingsmessage::kBackOfGridType, 0}, racemessages::kDelivery);
  record.SetSlotId(slotId);
}
