// Whether a car stands in its grid box, and the judgement of a car that has
// left it before the green.
#include <cmath>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/math/matrix3.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/rules/penaltyentry.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/session/stewardnotices.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

// A remote car's place is known this roughly (m); one not heard from for
// this long after the session's first seconds counts as lined up (s).
constexpr float kRemoteMargin = 0.125f;
constexpr double kRemoteSilence = 8.0;
constexpr double kRemoteGrace = 15.0;
// Leaving the box before the green: moving, off the spot, ahead of it, or
// turned away (squared m/s, m, m, cosine).
constexpr float kMovingSquared = 0.25f;
constexpr float kOffSpot = 2.5f;
constexpr float kAheadOfSpot = 1.75f;
constexpr float kTurned = 0.75f;
// Standing in the box: a tighter spot (m, m, cosine) and no more than
// 1 m/s.
constexpr float kInBox = 2.0f;
constexpr float kAheadInBox = 1.375f;
constexpr float kAlignedInBox = 0.85f;
constexpr float kStillSquared = 1.0f;
// How far off the spot the penalties grow (squared m), and how far away a
// car is still told to line up.
constexpr float kDisqualifySquared = 225.0f;
constexpr float kStopGoSquared = 56.25f;
constexpr float kStopGoSeconds = 10.0f;
constexpr float kToldSquared = 400.0f;
constexpr const char* kNotLinedUp = "Not Lined Up Properly";
constexpr const char* kFalseStart = "False Start";

// The direction an orientation faces.
Vector3 Facing(const Matrix3& m) { return Vector3{-m.m[0][2], -m.m[1][2], -m.m[2][2]}; }

bool FlagRulesOn() { return Linked<PlayerFileItems>().flagRules[kModeCurrent].value != 0; }

}  // namespace

bool VehicleRules::CheckFalseStart(bool movingCheck, bool show) {
  if (slot == nullptr) return true;
  if (InPitLane()) return true;
  const double now = Linked<VidManService>().SessionClock();
  float m = 0.0f;
  if (slot->ControlKind() == SessionCar::kRemote) {
    m = kRemoteMargin;
    if (now > kRemoteGrace && now - slot->rulesTime > kRemoteSilence) return true;
  }
  Vector3 spot;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGridSpot(*slot, spot, angles);
  Matrix3 spotOrientation;
  Matrix3::FromAngles(angles, spotOrientation);
  const Vector3 facing = Facing(spotOrientation);
  const Vector3& velocity = slot->vehicle.worldVelocity;
  // On the ground plane: the car's own height above its spot says nothing.
  const Vector3 off{slot->vehicle.position.x - spot.x, 0.0f, slot->vehicle.position.z - spot.z};
  const float d2 = off.Dot(off);
  const float along = off.Dot(facing);
  const Vector3 carFacing = Facing(slot->vehicle.orientation);
  const float align = carFacing.Dot(facing);
  const float speed2 = velocity.Dot(velocity);

  if (!movingCheck && speed2 > kStillSquared) return false;
  if (movingCheck && (speed2 > kMovingSquared || d2 > (m + kOffSpot) * (m + kOffSpot) || along > m + kAheadOfSpot ||
                      align < kTurned)) {
    const bool judged = FlagRulesOn() && slot->ControlKind() != SessionCar::kComputer;
    if (!judged) return false;
    TRACE(1, "False start: slot %d (grid %d) %.1f m off its spot, %.1f m ahead, at %.1f m/s, facing %.2f",
          SlotId(), gridPosition, std::sqrt(d2), along, std::sqrt(speed2), align);
    if (d2 > kDisqualifySquared) {
      Disqualify(kFalseStart);
    } else if (d2 > kStopGoSquared) {
      ShowPenaltyNotice(kFalseStart, PenaltyEntry::kStopGo, static_cast<std::int32_t>(kStopGoSeconds), 0, false);
    } else {
      ShowPenaltyNotice(kFalseStart, PenaltyEntry::kDriveThru, 0, 0, false);
    }
    return false;
  }
  if (d2 > (m + kInBox) * (m + kInBox) || along > m + kAheadInBox || align < kAlignedInBox) {
    if (show && d2 < kToldSquared) ShowTranslatedNotice(kNotLinedUp, 2);
    return false;
  }
  if (show) RemoveTranslatedNotice(kNotLinedUp);
  return true;
}
