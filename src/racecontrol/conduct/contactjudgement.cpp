// VehicleRules: contacts between the player's car and another. Each contact
// is measured when it happens (who was off the pace, who moved across, who
// hit whom) and judged 1.5 s later, once it shows whether the other car was
// knocked off its line.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/conduct/conductcar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kSameContact = 2.0f;        // s
constexpr float kJudgementInterval = 9.0f;  // s between two judgements
constexpr float kJudgeDelay = 1.5f;
constexpr float kSlowContactSpeed = 12.0f;  // m/s
constexpr float kMaxAlignmentLoss = 0.7f;
constexpr std::int32_t kPenaltySeconds = 10;

// The cosine between two directions in the horizontal plane; 0 when either
// has no length.
float Cosine(float ax, float az, float bx, float bz) {
  const float lengths = std::sqrt(ax * ax + az * az) * std::sqrt(bx * bx + bz * bz);
  return lengths > 0.0f ? (ax * bx + az * bz) / lengths : 0.0f;
}

// The severity of a contact between the player's car and the other car as
// it happens, from the path's frame at the cars (direction, up, speed).
float ContactSeverity(const Vehicle& own, const Vehicle& other, const TrackWaypoint& w, float wrongWay, float& qz) {
  const Vector3 gap = other.position - own.position;
  const Vector3 closing = other.worldVelocity - own.worldVelocity;
  const Vector3& along = w.lineDirection;
  Vector3 side;
  side.Cross(w.normal, along);
  const float otherAlong = along.Dot(other.worldVelocity) - w.referenceSpeed;
  const float otherSide = side.Dot(other.worldVelocity);
  const float ownAlong = along.Dot(own.worldVelocity) - w.referenceSpeed;
  const float ownSide = side.Dot(own.worldVelocity);
  const float gapAlong = along.Dot(gap);
  const float gapSide = side.Dot(gap);
  Vector3 q;
  own.orientation.TransformTransposed(gap, q);
  q.NormaliseSafe();
  qz = q.z;

  const float a = wrongWay > 0.0f ? 0.05f * wrongWay : 0.0f;
  // How far the other car was off the pace or moving across.
  const float z = std::fabs(otherSide) / 14.0f + (otherAlong > 0.0f ? otherAlong / 18.0f : -otherAlong / 70.0f);
  const float offPace = z > 1.0f ? a - 0.5f : a + 0.5f - z;
  // How far the player's car was.
  const float ownOff = std::fabs(ownSide) / 35.0f + (ownAlong > 0.0f ? ownAlong / 40.0f : -otherAlong / 225.0f);
  float severity = offPace + std::min(ownOff, 1.0f);
  severity += 0.225f * Cosine(gapSide, gapAlong, ownSide - otherSide, ownAlong - otherAlong);
  severity += 0.25f * (-conduct::LateralLoad(own) * q.x +
                       (0.75f * conduct::LongitudinalLoad(own) - 2.0f * conduct::WallLoad(own)) * q.z);
  severity += 0.0625f * (conduct::WheelContactSum(own) - 2.0f);
  if (q.z > 0.0f) severity -= 0.25f * std::sqrt(q.z);
  const float closingSpeed = closing.Length();
  if (closingSpeed < kSlowContactSpeed) severity *= closingSpeed / kSlowContactSpeed;
  return severity;
}

}  // namespace

void VehicleRules::RecordContact(std::int32_t other, float time) {
  if (slot == nullptr || conduct::FlagRules() < 1) return;
  if (time - contactTime < kSameContact) {
    contactTime = time;
    return;
  }
  if (time - lastUnsportsmanlikeTime < kJudgementInterval) return;
  Slot* touched = Linked<DynMan>().GetSlot(other);
  if (touched == nullptr || touched == slot) return;
  contactTime = time;
  Vehicle& own = slot->vehicle;
  const Vehicle& them = touched->vehicle;
  const Vector3 midpoint = (own.position + them.position) * 0.5f;
  TrackPath& path = Linked<TrackPath>();
  const TrackWaypoint* w = path.Waypoint(path.FindNearestWaypoint(midpoint, own.cachedWaypoint));
  if (w == nullptr) return;
  float qz = 0.0f;
  const float severity = ContactSeverity(own, them, *w, wrongWay, qz);
  if (!std::isfinite(severity)) return;
  contactSlot = other;
  contactJudgeTime = time;
  contactSeverity = severity;
  otherCarSpeed = them.TravelAlignment();
  contactHeading = qz;
}

void VehicleRules::JudgeContact(float time) {
  if (contactSlot < 0 || time < contactJudgeTime + kJudgeDelay) return;
  const Slot* other = slot != nullptr ? Linked<DynMan>().GetSlot(contactSlot) : nullptr;
  contactSlot = -1;
  if (other == nullptr || (other->ControlKind() != SessionCar::kComputer && other->ControlKind() != SessionCar::kRemote)) return;
  // How far the other car was turned off its line since.
  const float turned = std::clamp(otherCarSpeed - other->vehicle.TravelAlignment(), 0.0f, kMaxAlignmentLoss);
  const float fromBehind = contactHeading > 0.0f ? 1.0f - std::sqrt(contactHeading) : 1.0f;
  const float score = turned * fromBehind + contactSeverity;
  const float sensitivity = Linked<PlayerFileItems>().unsportsmanlikeSensitivity[kModeCurrent].value;
  if (!(score > sensitivity)) return;
  if (unsportsmanlikeCount >= 2) {
    Disqualify("Unsportsmanlike Driving");
  } else if (IsRaceSessionType(game.sessionType) && (score > 2.0f * sensitivity || unsportsmanlikeCount > 0)) {
    ShowPenaltyNotice("Unsportsmanlike Driving", PenaltyEntry::kStopGo, kPenaltySeconds, 0, false);
  } else {
    Warn("Unsportsmanlike Driving");
  }
  ++unsportsmanlikeCount;
  lastUnsportsmanlikeTime = time;
}
