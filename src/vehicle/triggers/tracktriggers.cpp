/*
 * Answers car contacts with the track's timing and pit-lane triggers. Both callbacks pass the
 * contact through ReadTouch, which finds the car, checks both instances and drops repeats of one
 * passage, and both end by clearing the touched point. A timing line then goes to the car's rules
 * and AI or, for the safety car, to its auto-drive mode and a race-control record. A pit line goes
 * to the AI and race control, and an entry may also produce a record. The passages kept in
 * TrackTriggers, which arrives as the contact's context, link one touch to the next.
 */
#include "vehicle/triggers/tracktriggers.h"

#include <cmath>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/scenefiles/actorregistry.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/location/carcollisionbox.h"
#include "vehicle/slots/slot.h"
#include "vehicle/triggers/crossingtime.h"
#include "vehicle/triggers/safetycarautodrive.h"
#include "world/events/eventbuffer.h"
#include "world/objects/collisionobject.h"
#include "world/objects/collisionobjects.h"

namespace {

// The driver's events: 1..3 timing lines 0..2, then the pit lane.
constexpr std::int32_t kFirstLineEvent = 1;
constexpr std::int32_t kPitEntryEvent = 4;
constexpr std::int32_t kPitExitEvent = 5;

// The pit-entry record: class 2, type 2, no payload.
constexpr int kPitEntryClass = 2;
constexpr int kPitEntryType = 2;
// The safety car's line record: class 3, type 6, 11 bytes: float 0, the
// session time, the line code in the top two bits of a 16-bit word, 255.
constexpr int kRaceControlClass = 3;
constexpr int kSafetyCarLineType = 6;
constexpr int kSafetyCarLineLength = 11;
constexpr int kCodeShift = 14;

constexpr double kSamePassage = 1.5 * TrackTriggers::kPassLength;

// Returns false and leaves value alone when user word 1 is not flagged, so an untagged instance is
// not taken for vehicle 0 or code 0.
bool UserData(const Instance& instance, std::int32_t& value) {
  if ((instance.flags & Instance::kUserWord1) == 0) return false;
  GetInstanceUserData(instance, value, Instance::kUserWord1);
  return true;
}

bool IsTrackTrigger(const Instance* instance) {
  CollisionObjects& objects = Linked<CollisionObjects>();
  for (std::int32_t n = 0; n < objects.Count(CollisionObject::kSpecial); ++n)
    if (objects.Object(CollisionObject::kSpecial, n)->SceneInstance() == instance) return true;
  return false;
}

Slot* VehicleSlot(std::int32_t vehicle) {
  DynMan& dynMan = Linked<DynMan>();
  if (vehicle == TrackTriggers::kSafetyCarIndex) return dynMan.SafetyCar();
  // Only 0..103 are race slots; any other value names no car.
  return vehicle >= 0 && vehicle < TrackTriggers::kSafetyCarIndex ? dynMan.GetSlot(vehicle) : nullptr;
}

// A touch the triggers answer: a car's own collision instance on one of the
// track's triggers, both tagged.
struct Touch {
  // Not null once ReadTouch has returned true; the functions that take a Touch rely on that.
  Slot* slot = nullptr;
  std::int32_t vehicle = -1;
  std::int32_t code = 0;
  double now = 0.0;
};

// The passage test must come last because NewPassage stores the touch it is asked about. A contact
// rejected by an earlier check therefore leaves no trace that could swallow a real touch. With no
// context there is no passage memory, and each touch that passes the checks counts as new.
bool ReadTouch(const CollisionContact& contact, Touch& touch) {
  if (contact.instance == nullptr || contact.other == nullptr) return false;
  if (!UserData(*contact.instance, touch.vehicle) || !UserData(*contact.other, touch.code)) return false;
  touch.slot = VehicleSlot(touch.vehicle);
  if (touch.slot == nullptr) return false;
  const Vehicle& car = touch.slot->vehicle;
  if (car.collisionBox == nullptr || &car.collisionBox->Get() != contact.instance) return false;
  if (!IsTrackTrigger(contact.other)) return false;
  touch.now = car.lastUpdateTime;
  auto* triggers = static_cast<TrackTriggers*>(contact.context);
  return triggers == nullptr || triggers->NewPassage(touch.vehicle, contact.other, touch.now);
}

void ClearTouch(CollisionContact& contact) {
  if (contact.instance != nullptr) ClearInstanceCollisionPoint(*contact.instance, contact.pointIndex);
}

bool DrivenHere(const Slot& slot) { return slot.ControlKind() == 0 || slot.ControlKind() == 1; }

// Needs a contact that ReadTouch accepted, since the instance and the slot are used unchecked. A
// point index outside the stored feelers yields the car's update time instead of a computed
// crossing.
double LineTime(const CollisionContact& contact, const Touch& touch) {
  const CollisionPoints* points = contact.instance->collision.get();
  if (points == nullptr || contact.pointIndex < 0 || contact.pointIndex >= static_cast<std::int32_t>(points->points.size()))
    return touch.now;
  const CollisionPoint& feeler = points->points[static_cast<std::size_t>(contact.pointIndex)];
  return CrossingTime(contact.normal, contact.point, feeler.worldStart, feeler.worldEnd,
                      touch.slot->vehicle.worldVelocity, touch.now, TrackTriggers::kPassLength);
}

// The buffer's record is reset before time and header are filled in, so no old content remains.
// Callers write their payload through the returned reference, straight into the buffer.
VehicleMessage& NewRecord(float time, std::uint32_t header) {
  VehicleMessage& record = Linked<EventBuffer>().Alloc();
  record = VehicleMessage{};
  record.time = time;
  record.header = header;
  Linked<VehicleNet>().StampMessageTime(record);
  return record;
}

void SafetyCarLine(const Touch& touch) {
  // The order matters: SetMode is not called at all unless the control kind is 1, and a record
  // follows only when the mode changed.
  if (touch.slot->ControlKind() != 1 || !Linked<SafetyCarAutoDrive>().SetMode(touch.code)) return;
  const auto now = static_cast<float>(touch.now);
  VehicleMessage& record =
      NewRecord(now, VehicleMessage::MakeHeader(kRaceControlClass, VehicleMessage::kForced, kSafetyCarLineType,
                                                kSafetyCarLineLength, TrackTriggers::kSafetyCarIndex, game.sessionType));
  record.WriteFloat(0, 0.0f);
  record.WriteFloat(4, now);
  // Code 1 is stored as 0x4000 and code 2 as 0x8000.
  record.WriteU16(8, static_cast<std::uint16_t>(static_cast<std::uint32_t>(touch.code) << kCodeShift));
  record.WriteU8(10, 255);
}

// One record for all cars every kPitEntrySpacing seconds at most, whoever
// drives; the sound module keeps the time of the last one, received ones too.
void SendPitEntryRecord(const Touch& touch) {
  SoundService& sound = Linked<SoundService>();
  const auto now = static_cast<float>(touch.now);
  // The absolute difference keeps a clock that went back from blocking records: with the last one
  // at 100 s and now at 5 s, the gap is 95 s and a record is sent.
  if (!(std::fabs(now - sound.LastPitEntryTime()) > TrackTriggers::kPitEntrySpacing)) return;
  NewRecord(now, VehicleMessage::MakeHeader(kPitEntryClass, VehicleMessage::kOrdinary, kPitEntryType, 0,
                                            touch.slot->Id() & 0xFF, game.sessionType));
  sound.SetLastPitEntryTime(now);
}

}  // namespace

bool TrackTriggers::NewPassage(std::int32_t vehicle, const Instance* trigger, double now) {
  if (vehicle < 0 || vehicle >= kVehicleIndices) return false;
  auto& recent = passages_[static_cast<std::size_t>(vehicle)];
  // The trigger touched longer ago gives up its place, unless the loop finds this trigger already
  // held and refreshes that entry instead.
  Passage* kept = recent[0].lastTouch <= recent[1].lastTouch ? &recent[0] : &recent[1];
  bool same = false;
  for (Passage& passage : recent) {
    if (passage.trigger != trigger) continue;
    // Measured from the latest touch, not the first, so a car standing on a line stays in one
    // passage however long it takes. Touches at 10.000, 10.025 and 10.050 are one passage; the
    // next at 10.100 is new.
    const double since = now - passage.lastTouch;
    same = since >= 0.0 && since <= kSamePassage;
    kept = &passage;
  }
  *kept = {trigger, now};
  return !same;
}

void OnTimingTrigger(CollisionContact& contact) {
  Touch touch;
  if (ReadTouch(contact, touch)) {
    if (touch.vehicle == TrackTriggers::kSafetyCarIndex) {
      SafetyCarLine(touch);
    } else {
      // Cars driven from another machine are timed by their owners' messages.
      if (DrivenHere(*touch.slot))
        touch.slot->Rules().OnTimingLine(touch.code, static_cast<float>(LineTime(contact, touch)));
      // Codes 0 to 2 become events 1 to 3, and cars driven elsewhere get them too.
      touch.slot->AI().HandleEvent(touch.code + kFirstLineEvent);
    }
  }
  ClearTouch(contact);
}

void OnPitStopTrigger(CollisionContact& contact) {
  Touch touch;
  // The safety car is left out only after ReadTouch has noted its passage.
  if (ReadTouch(contact, touch) && touch.vehicle != TrackTriggers::kSafetyCarIndex) {
    Slot& slot = *touch.slot;
    if (touch.code == TrackTriggers::kPitEntryCode) {
      slot.AI().HandleEvent(kPitEntryEvent);
      Linked<VehicleRaceControl>().CheckPitEntry(slot);
      SendPitEntryRecord(touch);
    } else {
      slot.AI().HandleEvent(kPitExitEvent);
      Linked<VehicleRaceControl>().CheckPitExit(slot);
      if (slot.IsPlayerVehicle()) Linked<CamManService>().ReenterMode14();
    }
  }
  ClearTouch(contact);
}

// ReadTouch reads this index back to find the slot, then compares that slot's collision box with
// the touching instance. An index that belongs to another car therefore makes its contacts go
// unanswered.
void MarkTriggerToucher(Instance& carInstance, std::int32_t vehicleIndex) {
  carInstance.actor = FindActor("VEHICLE");
  SetInstanceUserData(carInstance, vehicleIndex, Instance::kUserWord1);
}
