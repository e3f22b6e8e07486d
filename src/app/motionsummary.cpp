/*
 * Packs a full vehicle state into a 14-byte summary record and expands it again, giving up detail
 * for size. MakeRecord uses FromVehicleState and Write, and carries the vertical speed in the
 * record type. ExpandRecord checks the record, reads the bytes and fills a full state through
 * NewVehicleState or ToVehicleState, then puts the vertical speed back. Heading, throttle and
 * engine speed return only in coarse steps. Pitch and roll are not sent; they are rebuilt from the
 * ground that CarStateWorld reports under the car.
 */
#include "app/motionsummary.h"

#include <cmath>

#include "app/carstateworld.h"
#include "app/heightquery.h"
#include "foundation/base/link.h"
#include "foundation/math/matrix3.h"
#include "foundation/messages/vehiclemessage.h"

namespace {

using VSM = VehicleStateMessage;

constexpr float kHeadingSteps = 20.371832f;  // 128 / 2 pi
constexpr float kHeadingStep = 0.049087387f;  // 2 pi / 128
constexpr float kSameHeading = 0.9987955f;    // the cosine of one step
constexpr std::uint32_t kBrakeBit = 1u << 11;
constexpr std::uint32_t kFlagCBit = 1u << 17;
constexpr std::uint32_t kFlagEBit = 1u << 21;
constexpr float kGroundAbove = 2.0f;

}  // namespace

// The limits lie midway between the levels of GetThrottle, so each value goes to the nearest one:
// 0.8 is class 2 and comes back as 0.86. Everything up to 0.65, zero included, is class 0.
int MotionSummary::ThrottleClass(float throttle) {
  if (throttle > 0.93f) return 3;
  if (throttle > 0.79f) return 2;
  if (throttle > 0.65f) return 1;
  return 0;
}

float MotionSummary::GetThrottle(int throttleClass) {
  static constexpr float kThrottle[4] = {0.58f, 0.72f, 0.86f, 1.0f};
  // The mask keeps the index inside the table for any argument.
  return kThrottle[throttleClass & 3];
}

void MotionSummary::SetThrottleClass(float throttle) {
  flags = static_cast<std::uint16_t>((flags & ~0x300u) | (static_cast<unsigned>(ThrottleClass(throttle)) << 8));
}

MotionSummary MotionSummary::FromVehicleState(const VehicleMessage& full) {
  MotionSummary summary;
  summary.position = VSM::PackWorldPosition(VSM::GetPosition(full));
  summary.velocity = PackVelocity(VSM::UnpackLinearVelocity(full));
  const std::uint32_t driverWord = full.ReadU32(VSM::kDriverWord);
  const float heading = HeadingFromEuler(VSM::GetOrientation(full));
  // A heading that is not finite becomes step 0, as it could not be converted to an integer. The
  // 7-bit mask below wraps full turns and negative angles: a quarter turn is step 32, and minus a
  // quarter turn is -32, stored as 96.
  const auto headingStep = std::isfinite(heading) ? static_cast<std::uint32_t>(RoundFloatToInt(heading * kHeadingSteps)) : 0u;
  // Rounded to units of 50, so 1230 becomes 25 and returns as 1250. The six bits hold up to 63,
  // which is 3150.
  const auto engine = static_cast<std::uint32_t>(RoundFloatToInt(VSM::GetCoarseValue(driverWord) / 50.0f));
  std::uint32_t flags = (driverWord & kBrakeBit) != 0 ? 1u : 0u;
  flags |= (headingStep & 0x7Fu) << 1;
  flags |= (engine & 0x3Fu) << 10;
  summary.flags = static_cast<std::uint16_t>(flags);
  // Has to follow the assignment of flags, which overwrites the whole half-word including the
  // class bits.
  summary.SetThrottleClass(VSM::GetUnitValue(driverWord));
  return summary;
}

void MotionSummary::NewVehicleState(VehicleMessage& record, int slotId, int sessionType, float time) const {
  record.time = time;
  // The header goes in before ToVehicleState, which asks the record for its slot.
  record.header = VehicleMessage::MakeHeader(0, 0, 8, VSM::kFullLength, slotId, sessionType);
  // ToVehicleState reads back the angles, the driver word and the wheel values, so the payload
  // must hold defined values first.
  for (int at = 0; at < VSM::kFullLength; ++at) record.WriteU8(static_cast<std::size_t>(at), 0);
  std::uint32_t driverWord = 0;
  VSM::SetSignedUnitValue(driverWord, 0.0f);
  record.WriteU32(VSM::kDriverWord, driverWord);
  record.WriteU32(VSM::kStatusWord, kFlagEBit);
  ToVehicleState(record, time);
}

void MotionSummary::ToVehicleState(VehicleMessage& record, float time) const {
  const Vector3 linear = UnpackVelocity(velocity);
  VSM::PackLinearVelocity(record, linear);
  VSM::PackAngularVelocity(record, {});
  VSM::PackHorizontalVector(record, {});
  const Vector3 where = VSM::UnpackWorldPosition(position);
  VSM::SetPosition(record, where);

  CarStateWorld& world = Linked<CarStateWorld>();
  const float h = static_cast<float>(Heading()) * kHeadingStep;
  const Vector3 d{std::sin(h), 0.0f, std::cos(h)};
  HeightQuery query;
  query.Init(where.x, where.y, where.z, kGroundAbove, nullptr);
  Vector3 up{0.0f, 1.0f, 0.0f};
  // Without ground in reach, or with an unusable normal, the car stands level.
  if (!world.GetHeight(query, up) || !IsFinite(up) || up.Length() <= 0.0f) up = {0.0f, 1.0f, 0.0f};
  Vector3 right;
  CrossProduct(up, d, right);
  // Crossing up with the heading, then right with up, tilts the car onto the slope while it still
  // points along its heading.
  right.NormaliseSafe();
  Vector3 forward;
  CrossProduct(right, up, forward);
  // Only a turn of more than one heading step replaces the angles held.
  Matrix3 present;
  Matrix3::FromAngles(VSM::GetOrientation(record), present);
  const Vector3 presentX{present.m[0][0], present.m[1][0], present.m[2][0]};
  // Compares the right-hand axes only, so a change of pitch alone keeps the old angles. Written as
  // a negated test so that a NaN in the held angles also leads to replacement.
  if (!(presentX.Dot(right) >= kSameHeading)) {
    const Matrix3 turned{{{right.x, up.x, forward.x}, {right.y, up.y, forward.y}, {right.z, up.z, forward.z}}};
    Vector3 angles;
    turned.ToEuler(angles);
    VSM::SetOrientation(record, angles);
  }

  // Changes selected fields of the word already in the record; its other bits survive.
  std::uint32_t driverWord = record.ReadU32(VSM::kDriverWord);
  VSM::SetUnitValue(driverWord, GetThrottle(GetThrottleClass()));
  VSM::SetCoarseValue(driverWord, EngineSpeed());
  driverWord = Brake() ? (driverWord | kBrakeBit) : (driverWord & ~kBrakeBit);

  CarStateSlot slot;
  const bool hasSlot = world.GetSlot(record.SlotId(), slot);
  const float speed = linear.Length();
  for (int wheel = 0; wheel < 4; ++wheel) {
    const float radius = hasSlot ? slot.wheelRadius[static_cast<std::size_t>(wheel)] : 0.0f;
    // Skips zero, negative and NaN radii, which also covers a missing slot, so the division below
    // is defined and the wheel keeps its values.
    if (!(radius > 0.0f)) continue;
    float suspension = 0.0f;
    float spin = 0.0f;
    // Unpacked to carry the suspension over; the old spin is replaced by rolling speed, for
    // example 30 / 0.3 = 100.
    VSM::UnpackWheelValues(record, wheel, suspension, spin);
    VSM::PackWheelValues(record, wheel, suspension, speed / radius);
  }
  // This flag comes from the local slot, not from the summary, and is cleared when there is no
  // slot.
  driverWord = (hasSlot && slot.flagC) ? (driverWord | kFlagCBit) : (driverWord & ~kFlagCBit);
  record.WriteU32(VSM::kDriverWord, driverWord);
  record.time = time;
}

void MotionSummary::Write(std::array<std::uint8_t, kSize>& out) const {
  const std::uint32_t words[3] = {position.word0, position.word1, velocity};
  for (int w = 0; w < 3; ++w) {
    // Shifts put the lowest byte first on any machine: 0x11223344 is written as 44 33 22 11.
    for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(4 * w + b)] = static_cast<std::uint8_t>(words[w] >> (8 * b));
  }
  out[12] = static_cast<std::uint8_t>(flags);
  out[13] = static_cast<std::uint8_t>(flags >> 8);
}

MotionSummary MotionSummary::Read(const std::array<std::uint8_t, kSize>& in) {
  std::uint32_t words[3] = {};
  for (int w = 0; w < 3; ++w) {
    for (int b = 0; b < 4; ++b) words[w] |= static_cast<std::uint32_t>(in[static_cast<std::size_t>(4 * w + b)]) << (8 * b);
  }
  MotionSummary summary;
  summary.position = {words[0], words[1]};
  summary.velocity = words[2];
  summary.flags = static_cast<std::uint16_t>(in[12] | (in[13] << 8));
  return summary;
}

bool MotionSummary::IsSummaryRecord(const VehicleMessage& record) {
  return record.Class() == 0 && record.Type() >= kFirstRecordType && record.Type() <= kLastRecordType &&
         record.Length() >= static_cast<int>(kSize);
}

VehicleMessage MotionSummary::MakeRecord(const VehicleMessage& full) {
  VehicleMessage record;
  record.time = full.time;
  record.sourceNode = full.sourceNode;
  const float vertical = VSM::UnpackLinearVelocity(full).y;
  int type = 32;
  // Speeds beyond 1 either way are held at the end types. In between, steps of 1/16 are used: 0.5
  // gives type 40, which ExpandRecord turns back into 8 / 16 = 0.5.
  if (vertical < -1.0f) {
    type = kFirstRecordType;
  } else if (vertical > 1.0f) {
    type = kLastRecordType;
  } else {
    type = RoundFloatToInt(vertical * 16.0f) + 32;
  }
  record.header = VehicleMessage::MakeHeader(0, 0, type, static_cast<int>(kSize), full.SlotId(), full.SessionType());
  std::array<std::uint8_t, kSize> bytes{};
  FromVehicleState(full).Write(bytes);
  for (std::size_t i = 0; i < kSize; ++i) record.WriteU8(i, bytes[i]);
  return record;
}

bool MotionSummary::ExpandRecord(const VehicleMessage& record, VehicleMessage& full, bool fromScratch) {
  if (!IsSummaryRecord(record)) return false;
  std::array<std::uint8_t, kSize> bytes{};
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = record.ReadU8(i);
  const MotionSummary summary = Read(bytes);
  VehicleMessage expanded;
  // A target that holds no complete full state cannot serve as a base, so it is built afresh even
  // when fromScratch is false.
  if (fromScratch || !VSM::IsFullState(full) || full.Length() < VSM::kFullLength) {
    summary.NewVehicleState(expanded, record.SlotId(), record.SessionType(), record.time);
  } else {
    // Works on a copy, so the held suspension values and angles carry over and `full` is replaced
    // only once the result is complete.
    CopyMessage(expanded, full);
    summary.ToVehicleState(expanded, record.time);
  }
  Vector3 velocity = VSM::UnpackLinearVelocity(expanded);
  velocity.y = static_cast<float>(record.Type() - 32) / 16.0f;
  VSM::PackLinearVelocity(expanded, velocity);
  expanded.SetSessionType(record.SessionType());
  expanded.SetSlotId(record.SlotId());
  expanded.sourceNode = record.sourceNode;
  CopyMessage(full, expanded);
  full.time = record.time;
  return true;
}
