/*
 * Receives the event records that machines send about their cars and turns them into stored
 * samples, visible damage, sounds and log lines. The constructor registers one receiver per record
 * class and type. A receiver checks the payload, resolves the slot through CarOf, and then decides
 * by the car's control kind whether this machine still has anything to do. Effects that a car run
 * here has already produced are skipped, so that they do not appear twice. Bad numbers and slot
 * ids out of range are traced and dropped, while a slot that is simply not in use is passed over
 * silently.
 */
#include "vehicle/receipts/careventreceipts.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/motionsummary.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/settingpair.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/terrain/trackeffects.h"

namespace {

constexpr std::uint32_t kFromCar = MessageSource::kLocal | MessageSource::kSlotOwner;
// The race slots; the dynamics manager's extra slot (the safety car) is 104.
constexpr std::int32_t kLastRaceSlot = 103;
// The limit for states, wall marks, contacts and pit horns, which may name the safety car. Engine,
// part, impact and damage records stop at the last race slot.
constexpr std::int32_t kLastSlot = DynMan::kSafetyCarId;
constexpr std::int32_t kRemote = 2;
constexpr std::int32_t kReplayDriven = 3;
constexpr std::int32_t kFirstStateType = 7;
constexpr std::int32_t kLastStateType = 48;
constexpr std::int32_t kShortPartRecord = 6;
constexpr std::int32_t kContactLength = 4;

// Only writes the trace; the caller still has to return by itself.
void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Message class %d type %d for slot %d from node %d dropped: %s", record.Class(), record.Type(),
        record.SlotId(), record.sourceNode, why);
}

bool Playback() { return Linked<ReplayService>().GetState() == ReplayService::kPlaying; }

// Cars this machine does not run: the ones driven from the network or from
// the replay.
bool RunElsewhere(const Slot& car) {
  return car.ControlKind() == kRemote || car.ControlKind() == kReplayDriven;
}

// The log and the statistics use different wording for some kinds: code 111 is "Vehicle?" in the
// log and "Vehicle" for the plugin.
struct ObjectKind {
  const char* log;
  const char* plugin;
};
// From code 105 on, in order.
constexpr ObjectKind kObjectKinds[] = {
    {"Cone", "Cone"},         {"Post", "Post"},         {"Sign", "Sign"},   {"Wheel", "Wheel"},
    {"Wing", "Wing"},         {"Part", "Part"},         {"Vehicle?", "Vehicle"},
    {"Scoring?", "Scoring"}, {"Track", "Track"},       {"Immovable", "Immovable"},
    {"Fake", "Fake"},
};
constexpr ObjectKind kUnknownObject{"Unknown", "Unknown"};

// Maps a code to its table row: 105 is row 0, 113 is row 8 ("Track"), and 104 or 116 fall outside
// and give "Unknown". The upper bound comes from the table's size, so a new kind only has to be
// appended. The result refers to constant data and stays valid.
const ObjectKind& KindOf(std::int32_t code) {
  const std::int32_t n = code - CarEventReceipts::kFirstObjectCode;
  constexpr auto kKinds = static_cast<std::int32_t>(std::size(kObjectKinds));
  return n >= 0 && n < kKinds ? kObjectKinds[n] : kUnknownObject;
}

}  // namespace

const char* CarEventReceipts::ObjectLogText(std::int32_t code) { return KindOf(code).log; }
const char* CarEventReceipts::ObjectPluginText(std::int32_t code) { return KindOf(code).plugin; }

// The receivers are registered with this object's address, so it must stay where it is while they
// are registered. Each row gives class, type, accepted senders, shortest and longest payload, and
// the receiver. Receivers read at fixed offsets without checking the length again, so the lengths
// here must cover those reads: an impact needs 10 bytes for six signed bytes and a float.
CarEventReceipts::CarEventReceipts(DynMan& field, MessageDispatcher& dispatcher)
    : field_(field), receipts_(dispatcher) {
  // Full and compact states (types 7-15), and the host's motion summaries
  // of the cars it relays (types 16-48).
  for (std::int32_t type = kFirstStateType; type <= kLastStateType; ++type) {
    // Both kinds share one receiver and one longest length; only the shortest accepted length
    // differs.
    const bool summary = type >= MotionSummary::kFirstRecordType;
    const auto shortest = summary ? static_cast<int>(MotionSummary::kSize) : VehicleStateMessage::kCompactLength;
    receipts_.AddMember<CarEventReceipts>(this, {0, type, kFromCar, shortest, VehicleStateMessage::kFullLength,
                                                 &CarEventReceipts::ReceiveState});
  }
  receipts_.AddMembers<CarEventReceipts>(this, {
      {1, 0, kFromCar, 0, 0, &CarEventReceipts::ReceiveEngineEvent},
      {1, 2, kFromCar, kShortPartRecord, 16, &CarEventReceipts::ReceivePartRecord},
      {1, 7, kFromCar, 10, 10, &CarEventReceipts::ReceiveImpact},
      {1, 8, kFromCar, 4, 4, &CarEventReceipts::ReceiveDamage},
      {1, 9, kFromCar, 12, 12, &CarEventReceipts::ReceiveWallMark},
      {2, 0, kFromCar, kContactLength - 1, kContactLength, &CarEventReceipts::ReceiveContact},
      {2, 2, kFromCar, 0, 0, &CarEventReceipts::ReceivePitHorn},
  });
}

// The range is tested before the lookup, so a race-only receiver passing 103 never acts on the
// safety car in slot 104.
Slot* CarEventReceipts::CarOf(const VehicleMessage& record, std::int32_t lastSlot) const {
  if (record.SlotId() > lastSlot) {
    Dropped(record, "slot id out of range");
    return nullptr;
  }
  Slot* car = field_.GetSlot(record.SlotId());
  if (car == nullptr || car->ControlKind() < 0) return nullptr;  // not in use: nothing to do
  return car;
}

void CarEventReceipts::ReceiveState(const VehicleMessage& record, std::uint32_t /*senders*/) {
  Slot* car = CarOf(record, kLastSlot);
  // Only cars driven from the network take samples. A state record for a car of any other kind is
  // ignored without a trace.
  if (car != nullptr && car->ControlKind() == kRemote) Linked<VehicleNet>().StoreVehicleSample(car->Id(), record);
}

void CarEventReceipts::ReceiveEngineEvent(const VehicleMessage& record, std::uint32_t /*senders*/) {
  Slot* car = CarOf(record, kLastRaceSlot);
  if (car == nullptr) return;
  const bool fromReplay = Playback() || Linked<ReplayService>().IsReplayDriven();
  // Lets a record through only when its origin fits the car. While a replay runs, only
  // replay-driven cars react; in a live session those cars are the ones skipped.
  if (fromReplay != (car->ControlKind() == kReplayDriven)) return;
  // The time must come from the clock that is running: the replay's during playback, the session's
  // otherwise, even for a replay-driven car when playback is not running.
  car->vehicle.backfireTime =
      Playback() ? Linked<ReplayService>().GetTime() : Linked<VidManService>().SessionClock();
  car->vehicle.sounds.PlayBackfire();
}

void CarEventReceipts::ReceivePartRecord(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // Registration accepts every length from 6 to 16, so the lengths between the two valid forms
  // have to be turned away here.
  if (record.Length() != kShortPartRecord && record.Length() != 16) {
    Dropped(record, "a part record of neither 6 nor 16 bytes");
    return;
  }
  Slot* car = CarOf(record, kLastRaceSlot);
  if (car == nullptr || !RunElsewhere(*car)) return;
  // The short form leaves the rest of the record zero.
  PartRecord parts;
  // Reads only as many bytes as the record holds, since the short form ends after byte 5.
  for (std::int32_t i = 0; i < record.Length(); ++i)
    parts.bytes[static_cast<std::size_t>(i)] = record.ReadU8(static_cast<std::size_t>(i));
  Linked<VehiclePresentation>().ApplyPartRecord(*car, parts);
  // Bytes 8-11 hold the car's spark bits, which its wheel effects throw.
  std::uint32_t sparkBits = 0;
  // Joins the four bytes with the lowest first: 01 02 00 00 becomes 0x00000201. The short form
  // gives 0 and so clears the car's spark bits.
  for (std::size_t k = 0; k < 4; ++k) sparkBits |= static_cast<std::uint32_t>(parts.bytes[8 + k]) << (8 * k);
  car->vehicle.packedGraphics[Vehicle::kPackedSparkWord] = sparkBits;
  // A time that is not finite is not stored, but the parts are still applied. Replay-driven cars
  // keep their old time.
  if (car->ControlKind() == kRemote && std::isfinite(record.time)) car->vehicle.receivedPartTime = record.time;
}

void CarEventReceipts::ReceiveImpact(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // The time fills bytes 6 to 9, after the six signed bytes. It is checked before the car is
  // looked up, so a bad value is traced whoever runs the car.
  const float time = record.ReadFloat(6);
  if (!std::isfinite(time)) {
    Dropped(record, "an impact time that is no number");
    return;
  }
  Slot* car = CarOf(record, kLastRaceSlot);
  if (car == nullptr || !RunElsewhere(*car)) return;
  const auto unit = [&record](std::size_t offset) {
    // The byte must be read as signed: 0x7F gives 1.0 and 0x81 gives -1.0. As unsigned, 0x81 would
    // give about 1.02 and put the dent on the wrong side.
    return static_cast<float>(static_cast<std::int8_t>(record.ReadU8(offset))) / 127.0f;
  };
  // The sender scaled the point into the car's reach (see RecordDeformation).
  const Vector3 point{unit(0) * 2.0f, unit(1) * 1.5f, unit(2) * 3.5f};
  // Only the point is scaled to the car's size; the deformation is handed on in roughly -1 to 1.
  const Vector3 deformation{unit(3), unit(4), unit(5)};
  Linked<VehiclePresentation>().ApplyImpact(*car, time, point, deformation);
}

void CarEventReceipts::ReceiveDamage(const VehicleMessage& record, std::uint32_t /*senders*/) {
  const float damage = record.ReadFloat(0);
  if (!std::isfinite(damage)) {
    Dropped(record, "a damage amount that is no number");
    return;
  }
  // There is no test of who runs the car here, so the amount also reaches cars run on this
  // machine, unlike impacts and part records.
  if (Slot* car = CarOf(record, kLastRaceSlot)) Linked<VehiclePresentation>().ApplyDamageMessage(*car, damage);
}

void CarEventReceipts::ReceiveWallMark(const VehicleMessage& record, std::uint32_t /*senders*/) {
  Slot* car = CarOf(record, kLastSlot);
  // A car run here laid its mark as it touched the wall.
  if (car == nullptr || !RunElsewhere(*car) || !car->shown) return;
  // The effects object may be absent, so its link is tested before it is used.
  if (Link<SpecialFX>::IsRegistered()) Linked<SpecialFX>().SpawnFromMessage(record);
}

// Byte 3 tells the two cases apart: below 105 it is the other car's slot id, from 105 on an object
// code. Byte 12 means slot 12 and byte 113 the track. The caller must make sure the record has
// that fourth byte.
bool CarEventReceipts::ReportContact(const VehicleMessage& record, const Slot& car, float strength) {
  const std::int32_t other = record.ReadU8(3);
  const std::string& driver = car.entry.CurrentDriverName();
  char text[256];
  if (other < kFirstObjectCode) {
    const Slot* touched = field_.GetSlot(other);
    // An unused slot has no driver to name, so neither the log nor the statistics get an entry.
    if (touched == nullptr || touched->ControlKind() < 0) {
      Dropped(record, "the other car is not in use");
      return false;
    }
    const std::string& otherDriver = touched->entry.CurrentDriverName();
    // Long driver names are cut to fit the buffer and the text stays terminated. The statistics
    // receive the full names.
    std::snprintf(text, sizeof text, "%s(%d) reported contact (%.2f) with another vehicle %s(%d)", driver.c_str(),
                  car.Id(), static_cast<double>(strength), otherDriver.c_str(), other);
    Linked<GameStatsService>().ReportVehicleContact(driver.c_str(), car.Id(), strength, otherDriver.c_str(), other);
  } else {
    std::snprintf(text, sizeof text, "%s(%d) reported contact (%.2f) with %s", driver.c_str(), car.Id(),
                  static_cast<double>(strength), ObjectLogText(other));
    Linked<GameStatsService>().ReportObjectContact(driver.c_str(), car.Id(), strength, ObjectPluginText(other));
  }
  Linked<VehicleRaceControl>().LogEvent("Incident", text);
  return true;
}

// The three-byte form carries only a sound, the four-byte form also names the other party.
// Replay-driven cars just play the sound, network cars are reported and heard, and cars run here
// are only reported.
void CarEventReceipts::ReceiveContact(const VehicleMessage& record, std::uint32_t /*senders*/) {
  Slot* car = CarOf(record, kLastSlot);
  if (car == nullptr) return;
  const SettingPair sound = UnpackSettingPair(record, 0);
  if (car->ControlKind() != kReplayDriven) {
    // A contact that cannot be reported makes no sound either.
    if (record.Length() == kContactLength && !ReportContact(record, *car, sound.gain)) return;
    // A car run here played its own contact sound.
    if (car->ControlKind() != kRemote) return;
  }
  car->vehicle.sounds.PlayEvent(sound.number, sound.code, sound.gain, sound.pitch);
}

void CarEventReceipts::ReceivePitHorn(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // The time is tested first because it is stored at the end whether or not a car is found.
  if (!std::isfinite(record.time)) {
    Dropped(record, "a horn time that is no number");
    return;
  }
  SoundService& sound = Linked<SoundService>();
  const Slot* car = CarOf(record, kLastSlot);
  // Unlike the other receivers, this one goes on without a car: the horn then sounds with no
  // position.
  if (car != nullptr) {
    const Vector3& at = car->vehicle.position;
    const float position[3] = {at.x, at.y, at.z};
    sound.TriggerPitHorn(position);
  } else {
    sound.TriggerPitHorn(nullptr);
  }
  sound.SetLastPitEntryTime(record.time);
}
