// The motion states of other cars arrive from peers and replays. Every
// unpacker must give finite values from any record, and a value packed once
// must then pack back to itself, so that a state relayed or re-recorded any
// number of times never drifts. (A malformed field may unpack to a value the
// packer would not write: its first packing brings it into range.) The
// car-state interpolation must accept only readable records.
// Input: two stored records, then the wanted time as a float.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/carstate.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "fuzzinput.h"
#include "messagerecords.h"

namespace {

using VSM = VehicleStateMessage;

bool FinitePose(const VehicleMessage& record) {
  return IsFinite(VSM::GetPosition(record)) && IsFinite(VSM::GetOrientation(record));
}

// Unpacks with get and packs into a copy with set, twice: every value must
// be finite and the second packing must change nothing.
template <typename Get, typename Set>
void RequireStableField(const VehicleMessage& record, Get get, Set set, const char* property) {
  VehicleMessage copy = record;
  const Vector3 value = get(copy);
  set(copy, value);
  const Vector3 packedOnce = get(copy);
  set(copy, packedOnce);
  Require(IsFinite(value) && IsFinite(packedOnce) && get(copy) == packedOnce, property);
}

// The same for a packer and unpacker of a plain value.
template <typename Packed, typename Value>
void RequireStableValue(Packed packed, Packed (*pack)(const Value&), Value (*unpack)(const Packed&),
                        bool (*finite)(const Value&), const char* property) {
  const Value value = unpack(packed);
  const Value packedOnce = unpack(pack(value));
  Require(finite(value) && finite(packedOnce) && unpack(pack(packedOnce)) == packedOnce, property);
}

void CheckDriverWord(std::uint32_t word) {
  struct Field {
    float (*get)(std::uint32_t);
    void (*set)(std::uint32_t&, float);
  };
  for (const Field field : {Field{VSM::GetSignedUnitValue, VSM::SetSignedUnitValue},
                            Field{VSM::GetUnitValue, VSM::SetUnitValue}, Field{VSM::GetCoarseValue, VSM::SetCoarseValue}}) {
    std::uint32_t again = word;
    const float value = field.get(again);
    field.set(again, value);
    const float packedOnce = field.get(again);
    field.set(again, packedOnce);
    Require(std::isfinite(value) && field.get(again) == packedOnce, "a driver-word value packs back to itself");
  }
}

void CheckFullState(const VehicleMessage& record) {
  CheckDriverWord(record.ReadU32(VSM::kDriverWord));
  for (int wheel = 0; wheel < 4; ++wheel) {
    const auto get = [wheel](const VehicleMessage& message) {
      Vector3 values;
      VSM::UnpackWheelValues(message, wheel, values.x, values.y);
      return values;
    };
    const auto set = [wheel](VehicleMessage& message, const Vector3& values) {
      VSM::PackWheelValues(message, wheel, values.x, values.y);
    };
    RequireStableField(record, get, set, "wheel values pack back to themselves");
  }
  RequireStableField(record, VSM::UnpackLinearVelocity, VSM::PackLinearVelocity,
                     "the linear velocity packs back to itself");
  RequireStableField(record, VSM::UnpackAngularVelocity, VSM::PackAngularVelocity,
                     "the angular velocity packs back to itself");
  RequireStableField(record, VSM::UnpackHorizontalVector, VSM::PackHorizontalVector,
                     "the horizontal acceleration packs back to itself");
}

void CheckMotionRecord(const VehicleMessage& record) {
  const auto packPosition = [](const Vector3& v) { return VSM::PackWorldPosition(v); };
  const auto unpackPosition = [](const PackedPosition& p) { return VSM::UnpackWorldPosition(p); };
  RequireStableValue<PackedPosition, Vector3>(VSM::GetPackedPosition(record, VSM::kMotionPosition), packPosition,
                                              unpackPosition, IsFinite, "a world position packs back to itself");
  const Quaternion q = VSM::UnpackOrientation(record.ReadU32(VSM::kMotionOrientation));
  Require(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z),
          "an orientation unpacks finite");
  const auto packVelocity = [](const Vector3& v) { return VSM::PackVelocity(v); };
  const auto unpackVelocity = [](const std::uint32_t& word) { return VSM::UnpackVelocity(word); };
  RequireStableValue<std::uint32_t, Vector3>(record.ReadU32(VSM::kMotionVelocity), packVelocity, unpackVelocity,
                                             IsFinite, "a velocity packs back to itself");
  const std::size_t at = VSM::kMotionAngularVelocity;
  using Packed128 = std::array<std::int16_t, 3>;
  const auto pack128 = [](const Vector3& v) { return PackVector128(v); };
  const auto unpack128 = [](const Packed128& p) { return UnpackVector128(p); };
  RequireStableValue<Packed128, Vector3>({record.ReadI16(at), record.ReadI16(at + 2), record.ReadI16(at + 4)},
                                         pack128, unpack128, IsFinite, "an angular velocity packs back to itself");
}

// A compact record (a peer's) expands to a finite pose or is refused as it
// was; a full one compacts and expands back to the same quantised pose.
void CheckCompactForm(const VehicleMessage& record) {
  VehicleMessage compact = record;
  compact.header = VehicleMessage::MakeHeader(0, 0, 8, VSM::kCompactLength, 1, 0);
  const VehicleMessage before = compact;
  if (VSM::Expand(compact)) {
    Require(FinitePose(compact) && compact.Length() == VSM::kFullLength, "an expanded record has a finite pose");
    VehicleMessage again = compact;
    Require(VSM::Compact(again) && VSM::Expand(again), "an expanded record compacts and expands again");
  } else {
    Require(compact.header == before.header && compact.payload == before.payload, "a refused record is unchanged");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const VehicleMessage first = RecordAt(data, size, 0);
  const VehicleMessage second = RecordAt(data, size, 1);
  float t = 0.0f;
  if (size >= 2 * VehicleMessage::kRecordSize + sizeof t)
    std::memcpy(&t, data + 2 * VehicleMessage::kRecordSize, sizeof t);

  for (const VehicleMessage* record : {&first, &second}) {
    CheckFullState(*record);
    CheckMotionRecord(*record);
    CheckCompactForm(*record);
  }

  // A replay's pair of records around the wanted time.
  CarState replay;
  replay.KeepLatest(t, first);
  replay.KeepLatest(t, second);
  VehicleMessage out;
  replay.Interpolate(t, out, 0.1f);

  // A network car: only readable records are taken.
  CarState network;
  for (const VehicleMessage* record : {&first, &second}) {
    if (network.Decode(*record)) {
      Require(FinitePose(network.after), "a car state takes only records with a finite pose");
    }
  }
  network.Interpolate(t, out, 0.1f);
  CarState::Correct(t, network.after, out, true, 0.0f);
  return 0;
}
