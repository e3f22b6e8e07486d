// The slot's state message: packed for the network and the replay, applied
// to remote and replay cars.
#include <algorithm>
#include <array>
#include <cmath>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

using VSM = VehicleStateMessage;

// Bits of the driver word (the first) and of the status word.
constexpr std::uint32_t kLimiterBit = 1u << 7;
constexpr std::uint32_t kHornBit = 1u << 10;
constexpr std::uint32_t kBrakeBit = 1u << 11;
constexpr std::uint32_t kPitLaneBit = 1u << 17;
// The driver index fills bits 18 and 19 of the status word, so it can be 0 to 3; the bits below
// this line belong to that word too.
constexpr int kDriverShift = 18;
constexpr std::uint32_t kHeadlightsBit = 1u << 20;
constexpr std::uint32_t kStatusABit = 1u << 21;
constexpr std::uint32_t kGraphicsStatusBit = 1u << 22;
constexpr std::uint32_t kLineEligibleBit = 1u << 23;
// The brake travels as a single bit, set once the pedal passes this value.
constexpr float kBrakeShown = 0.025f;
constexpr float kPartResendInterval = 15.0f;
constexpr float kMaxSendTimer = 2.0f;
constexpr std::int32_t kReplayMode = 6;
constexpr std::int32_t kHornSound = 57;
constexpr std::int32_t kValueESound = 58;

void SetBit(std::uint32_t& word, std::uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

}  // namespace

// Both packed words are read from the message, changed and written back, so bits not set here keep
// what the message held before; SendStateUpdate passes the same lastMessage each time.
void Slot::PackStateMessage(VehicleMessage& message, float time) {
  const Vehicle& car = vehicle;
  // The pose at the message time, carried along the velocity.
  const float ahead = time - static_cast<float>(car.lastUpdateTime);
  // With a velocity of 50 and a message 0.02 past the car's last update, the position moves on by
  // 1; the angles are sent as they stand.
  const Vector3 position = car.position + car.worldVelocity * ahead;
  // The gear travels as the message type, 8 + gear: the clamp keeps that within 7 to 15, and
  // ApplyStateMessage subtracts 8 again, so gear 3 goes out as 11.
  const std::int32_t gear = std::clamp(car.gear, -1, 7);

  message.time = time;
  message.header = VehicleMessage::MakeHeader(0, 0, 8 + gear, VSM::kFullLength, Id(), game.sessionType);
  Linked<VehicleNet>().StampMessageTime(message);
  VSM::SetPosition(message, position);
  VSM::SetOrientation(message, car.angles);
  VSM::PackLinearVelocity(message, car.worldVelocity);
  VSM::PackAngularVelocity(message, car.localAngularVelocity);
  VSM::PackHorizontalVector(message, car.worldAcceleration);
  for (std::int32_t w = 0; w < Vehicle::kWheelCount; ++w) {
    const Vehicle::Wheel& wheel = car.wheels[static_cast<std::size_t>(w)];
    // The rotation is sent relative to the wheel's reference angle; the receiver adds the
    // reference of its own wheel.
    VSM::PackWheelValues(message, w, wheel.rotation - wheel.referenceAngle, wheel.spin);
  }

  std::uint32_t driverWord = message.ReadU32(VSM::kDriverWord);
  // A negative limit becomes 0, because std::clamp needs an upper bound that is not below the
  // lower one.
  const float limit = car.definition.speedLimit > 0.0f ? car.definition.speedLimit : 0.0f;
  VSM::SetCoarseValue(driverWord, std::clamp(car.engineSpeed, 0.0f, limit));
  VSM::SetUnitValue(driverWord, std::clamp(car.inputs.throttle, 0.0f, 1.0f));
  VSM::SetSignedUnitValue(driverWord, std::clamp(car.inputs.steering, -1.0f, 1.0f));
  SetBit(driverWord, kLimiterBit, car.pitLimiter);
  SetBit(driverWord, kBrakeBit, car.inputs.brake > kBrakeShown);
  SetBit(driverWord, kPitLaneBit, pit.inPitLane);
  SetBit(driverWord, kHornBit, car.horn);
  // The low two bits of statusE go out as a fraction: 2 is packed as 0.667, and the receiver
  // multiplies by 3 and rounds to get 2 back.
  VSM::SetTwoBitLevel(driverWord, static_cast<float>(car.statusE & 3u) / 3.0f);
  message.WriteU32(VSM::kDriverWord, driverWord);

  std::uint32_t statusWord = message.ReadU32(VSM::kStatusWord);
  VSM::SetPartFlags(statusWord, Linked<VehiclePresentation>().PartStates(*this));
  statusWord = (statusWord & ~(3u << kDriverShift)) | ((static_cast<std::uint32_t>(entry.currentDriver) & 3u) << kDriverShift);
  SetBit(statusWord, kStatusABit, car.statusA != 0);
  SetBit(statusWord, kHeadlightsBit, car.headlights);
  SetBit(statusWord, kGraphicsStatusBit, car.graphicsStatus != 0);
  SetBit(statusWord, kLineEligibleBit, car.lineEligible);
  message.WriteU32(VSM::kStatusWord, statusWord);
}

// Sends the states of cars of control kind 0 or 1 that take part. While the net state is not 0 a
// countdown spaces the updates; otherwise each call puts one into the event buffer.
void Slot::SendStateUpdate(float frameTime) {
  if (!rules.takePart || (ControlKind() != 0 && ControlKind() != 1)) return;
  VehicleNet& net = Linked<VehicleNet>();
  if (net.State() != 0) {
    const float interval = net.VehicleUpdateInterval(Id());
    // Clamping before the subtraction drops time owed from earlier frames, so a long frame is not
    // followed by a burst of late updates.
    stateSendTimer = std::clamp(stateSendTimer, 0.0f, kMaxSendTimer) - frameTime;
    // In the last quarter of the interval the kept message gets the lowest float as its time,
    // earlier than any real stamp; packing replaces it when the update goes out.
    if (stateSendTimer < interval * 0.25f) lastMessage.time = -3.4028235e38f;
    if (stateSendTimer >= 0.0f) return;
    // Adding the interval keeps the overshoot: at -0.01 with an interval of 0.1 the next wait is
    // 0.09, which holds the average rate.
    stateSendTimer += interval;
  }
  const auto now = static_cast<float>(Linked<VidManService>().SessionClock());
  PackStateMessage(lastMessage, now);
  CopyMessage(Linked<EventBuffer>().Alloc(), lastMessage);
  vehicle.SendPartState();
}

// Takes states only for control kinds 2 and 3. The shared body fields are set first, then each
// kind handles parts, sounds and status in its own way.
bool Slot::ApplyStateMessage(const VehicleMessage& message, double time) {
  const std::int32_t kind = ControlKind();
  if (kind != 2 && kind != 3) return false;
  // The length is tested before the unpacking below, which reads at the fixed places of a full
  // record.
  if (!VSM::IsFullState(message) || message.Class() != 0 || message.Length() < VSM::kFullLength) {
    TRACE(1, "Slot %d: state record of type %d and length %d refused", Id(), message.Type(), message.Length());
    return false;
  }
  const Vector3 raw = VSM::GetPosition(message);
  const Vector3 angles = VSM::GetOrientation(message);
  const Vector3 velocity = VSM::UnpackLinearVelocity(message);
  const Vector3 spin = VSM::UnpackAngularVelocity(message);
  const Vector3 acceleration = VSM::UnpackHorizontalVector(message);
  if (!IsFinite(raw) || !IsFinite(angles) || !IsFinite(velocity) || !IsFinite(spin) || !std::isfinite(message.time) ||
      !std::isfinite(time)) {
    TRACE(1, "Slot %d: state record with non-finite values dropped", Id());
    return false;
  }
  // A stamp far from the time would carry the car out of any range.
  const Vector3 position = raw + velocity * static_cast<float>(time - message.time);
  // Finite inputs can still overflow when multiplied, so the carried position is tested as well.
  if (!IsFinite(position)) {
    TRACE(1, "Slot %d: state record stamped %g cannot be carried to %g", Id(), message.time, time);
    return false;
  }
  // This is the first write to the slot; each refusal comes before it, so a refused record changes
  // nothing.
  lastStateTime = static_cast<float>(time);

  Vehicle& car = vehicle;
  Matrix3 orientation;
  Matrix3::FromAngles(angles, orientation);
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  presentation.SetPose(*this, position, angles, orientation);

  const std::uint32_t driverWord = message.ReadU32(VSM::kDriverWord);
  const std::uint32_t statusWord = message.ReadU32(VSM::kStatusWord);
  // The steering must be set before the wheel loop, which hands it to wheels 0 and 1.
  car.inputs.steering = std::clamp(VSM::GetSignedUnitValue(driverWord), -1.0f, 1.0f);
  for (std::int32_t w = 0; w < Vehicle::kWheelCount; ++w) {
    float travel = 0.0f;
    float rotation = 0.0f;
    VSM::UnpackWheelValues(message, w, travel, rotation);
    presentation.SetWheelState(*this, w, travel, rotation, w < 2 ? car.inputs.steering : 0.0f);
    Vehicle::Wheel& wheel = car.wheels[static_cast<std::size_t>(w)];
    // If the sender's wheel stood 0.5 past its reference and this one's reference is 3, the
    // rotation becomes 3.5.
    wheel.rotation = wheel.referenceAngle + travel;
    wheel.spin = rotation;
  }
  const float limit = car.definition.speedLimit > 0.0f ? car.definition.speedLimit : 0.0f;
  car.engineSpeed = std::clamp(VSM::GetCoarseValue(driverWord), 0.0f, limit);
  car.inputs.throttle = std::clamp(VSM::GetUnitValue(driverWord), 0.0f, 1.0f);
  // Just on or off arrives, so a pedal at 0.3 on the sending side reads as 1 here.
  car.inputs.brake = (driverWord & kBrakeBit) != 0 ? 1.0f : 0.0f;
  // Outside this mode the driver bits are ignored and the entry keeps its current driver.
  if (Linked<VehicleProfile>().GameMode() == kReplayMode)
    entry.currentDriver = static_cast<std::int32_t>((statusWord >> kDriverShift) & 3u);

  // Both kinds keep the body fields, so every car reads alike.
  car.position = position;
  car.angles = angles;
  car.orientation = orientation;
  car.worldVelocity = velocity;
  // The local velocity is not sent; the transposed orientation, the inverse of a rotation, turns
  // the world velocity into the car's frame.
  orientation.TransformTransposed(velocity, car.localVelocity);
  car.localAngularVelocity = spin;
  car.worldAcceleration = acceleration;
  car.gear = message.Type() - 8;
  car.headlights = (statusWord & kHeadlightsBit) != 0;
  const bool horn = (driverWord & kHornBit) != 0;
  // Rounding matters, since a cast alone would turn 1.999 into 1.
  const auto valueE = static_cast<std::uint8_t>(RoundFloatToInt(VSM::GetTwoBitLevel(driverWord) * 3.0f));
  if (kind == 2) {
    pit.inPitLane = (driverWord & kPitLaneBit) != 0;
    // The part flags are applied again only when the stamp is over 15 away from the last applied
    // one, in either direction: after 100, a stamp of 110 is skipped, while 116 or 80 is taken.
    if (std::fabs(message.time - partResendTime) > kPartResendInterval) {
      partResendTime = message.time;
      presentation.ApplyPartStates(*this, VSM::GetPartFlags(statusWord));
    }
    car.horn = horn;
    car.statusE = valueE;
    car.statusA = (statusWord & kStatusABit) != 0 ? 1 : 0;
    car.lineEligible = (statusWord & kLineEligibleBit) != 0;
    // The received engine and wheels sound the car here.
    car.ApplyRemoteEngineState(car.engineSpeed, car.inputs.throttle, car.inputs.throttle, car.inputs.brake);
    const std::array<float, 4> spins{car.wheels[0].spin, car.wheels[1].spin, car.wheels[2].spin, car.wheels[3].spin};
    car.ApplyRemoteSounds(velocity, false, 0.0f, car.inputs.brake, spins, shown);
  } else {
    // A car of kind 3 takes the part flags from every state. Its horn and valueE are played as
    // sound events and not stored, and pit.inPitLane is left alone.
    presentation.ApplyPartStates(*this, VSM::GetPartFlags(statusWord));
    if (horn) vehicle.sounds.PlayEvent(kHornSound, 1, 1.0f, 1.0f);
    if (valueE != 0) vehicle.sounds.PlayEvent(kValueESound, 1, static_cast<float>(valueE) / 3.0f, 1.0f);
    const std::uint8_t statusA = (statusWord & kStatusABit) != 0 ? 1 : 0;
    // The view mode is set only on a change, so the comparison has to come before the new value is
    // stored.
    if (statusA != car.statusA) presentation.SetViewMode(*this, statusA != 0 ? 3 : 0);
    car.statusA = statusA;
  }
  car.graphicsStatus = (statusWord & kGraphicsStatusBit) != 0 ? 1 : 0;
  // The whole status word is kept as received, including the bits already decoded above.
  SetStatusWord(static_cast<std::int32_t>(statusWord));
  return true;
}

void Slot::ParkAt(const Vector3& position, const Vector3& angles) {
  Vehicle& car = vehicle;
  car.position = position;
  car.angles = angles;
  // The orientation is stored apart from the angles, so it is rebuilt here before SetPose passes
  // both on.
  Matrix3::FromAngles(angles, car.orientation);
  car.worldVelocity = {};
  // World and local velocity are separate fields and both need clearing; wheel spin, engine speed
  // and acceleration keep their last values.
  car.localVelocity = {};
  car.localAngularVelocity = {};
  Linked<VehiclePresentation>().SetPose(*this, car.position, car.angles, car.orientation);
}
