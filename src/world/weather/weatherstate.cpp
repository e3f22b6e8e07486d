/*
 * Converts the weather's conditions to a fixed 14-byte payload and moves that payload in and out
 * of vehicle messages. Pack does all the limiting and rounding; Write and Read only copy bytes,
 * and decoding waits until an accessor in the header is called. The byte offsets used in Pack and
 * in those accessors must therefore change together.
 */
#include "world/weather/weatherstate.h"

#include <algorithm>
#include <cmath>

#include "foundation/messages/vehiclemessage.h"

namespace {

// Low byte first: 0x1234 is stored as 0x34, 0x12.
void Put16(WeatherState& s, std::size_t at, std::uint16_t value) {
  s.bytes[at] = static_cast<std::uint8_t>(value & 0xFFu);
  s.bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A share 0..1 truncated to 16 bits; NaN as 0.
std::uint16_t Share(float value) {
  const float limited = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
  return static_cast<std::uint16_t>(limited * 65535.0f);
}

std::uint16_t Temperature(float celsius) {
  const float scaled = celsius == celsius ? std::round(celsius * 128.0f) : 0.0f;
  // Limited before the cast so it cannot overflow; going through int16 keeps the sign, so -1
  // degree is stored as -128. The range is -256 to just under 256 degrees.
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f)));
}

std::uint8_t Rounded(float value, float largest) {
  const float limited = value > 0.0f ? std::min(value, largest) : 0.0f;
  return static_cast<std::uint8_t>(std::lround(limited));
}

}  // namespace

WeatherState WeatherState::Pack(float darkness, float rain, float onPath, float offPath, float ambient, float track,
                                float startTimeOfDay, bool wetSession, float timeScale) {
  WeatherState s;
  Put16(s, 0, Share(darkness));
  Put16(s, 2, Share(rain));
  Put16(s, 4, Share(onPath));
  Put16(s, 6, Share(offPath));
  Put16(s, 8, Temperature(ambient));
  Put16(s, 10, Temperature(track));
  // 32400 s is 36 steps of 900 s, and a wet session makes it 164. The limit of 127 keeps the time
  // out of bit 7.
  s.bytes[12] = static_cast<std::uint8_t>(Rounded(startTimeOfDay / 900.0f, 127.0f) | (wetSession ? 128u : 0u));
  // Quarter steps, up to 63.75.
  s.bytes[13] = Rounded(timeScale * 4.0f, 255.0f);
  return s;
}

void WeatherState::Write(VehicleMessage& record, float time, std::int32_t sessionType) const {
  record.time = time;
  record.header = VehicleMessage::MakeHeader(kClass, VehicleMessage::kOrdinary, kType, kLength,
                                             VehicleMessage::kNoSlot, sessionType);
  for (std::size_t i = 0; i < bytes.size(); ++i) record.WriteU8(i, bytes[i]);
}

bool WeatherState::Read(const VehicleMessage& record, WeatherState& state) {
  if (record.Length() != kLength) return false;
  for (std::size_t i = 0; i < state.bytes.size(); ++i) state.bytes[i] = record.ReadU8(i);
  return true;
}
