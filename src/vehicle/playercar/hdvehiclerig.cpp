// The suspension rig of the player's car: binding the model's bodies and
// bars by name, and the adjustments the setup makes to the geometry
// (front caster, steering rack, track bar, wedge).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/base/trace.h"
#include "physics/rigidbody.h"
#include "profile/content/vehicleentry.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// The order is that of the wheels array, and the first two entries match the steering sides;
// BindModel and SetupSteering pair them purely by index.
constexpr std::array<const char*, 4> kWheelNames{"fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel"};
constexpr std::array<const char*, 4> kSpindleNames{"fl_spindle", "fr_spindle", "rl_spindle", "rr_spindle"};
constexpr std::array<const char*, 2> kSteeringNames{"fl_steering", "fr_steering"};
constexpr std::array<const char*, 2> kLowerKingpin{"fl_fore_lower", "fr_fore_lower"};
constexpr std::array<const char*, 2> kUpperKingpin{"fl_fore_upper", "fr_fore_upper"};
constexpr const char* kTrackBarName = "TRACK_BAR";
// Four links with two ends each; the fifth link is the steering bar, which AdjustCaster leaves
// out.
constexpr std::size_t kFiveLinkEnds = 8;

// One end of a suspension link: its body, its attachment and where it is.
struct LinkEnd {
  RigidBody* body = nullptr;
  BarAttachment* attachment = nullptr;
  Vector3d world;
};

// The end of bar on body; null when the bar does not reach body.
BarAttachment* EndOn(ModelBar& bar, const RigidBody* body) {
  // A bar with both ends on the same body yields its positive end.
  if (bar.positiveBody == body) return bar.positiveAttachment;
  if (bar.negativeBody == body) return bar.negativeAttachment;
  return nullptr;
}

bool NameIs(const std::string& name, std::string_view wanted) {
  // Only ASCII letters are folded, whatever the locale, and the lengths must agree: "track_bar"
  // matches TRACK_BAR, "TRACK_BAR2" does not.
  return std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(), [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? a - 32 : a) == (b >= 'a' && b <= 'z' ? b - 32 : b);
  });
}

RigidBody* FindNamedBody(MultibodyModel& model, const char* name) {
  RigidBody* body = model.FindBody(name);
  if (body == nullptr) TRACE(1, "Could not find body %s", name);
  return body;
}

// The two unpaired ends lying closest together, marked paired; their
// indices in first and second.
void ClosestPair(const std::vector<LinkEnd>& ends, std::vector<bool>& paired, std::size_t& first,
                 std::size_t& second) {
  // Needs at least two unpaired ends at a finite distance, because otherwise first and second keep
  // the caller's values. Squared distances are enough for finding the smallest.
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < ends.size(); ++i) {
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      if (paired[i] || paired[j]) continue;
      const double d = (ends[i].world - ends[j].world).LengthSquared();
      if (d < best) {
        best = d;
        first = i;
        second = j;
      }
    }
  }
  paired[first] = paired[second] = true;
}

void MoveEnd(LinkEnd& end, double dz) {
  end.world.z += dz;
  // The attachment is stored in the body's own frame, so the shifted world point is converted
  // back, and the lever arm is then rebuilt from it to keep the two in agreement.
  end.body->orientation.WorldToLocal(end.body->position, end.world, end.attachment->bodyPoint);
  end.attachment->worldLeverArm = end.body->orientation.Transform(end.attachment->bodyPoint);
}

}  // namespace

bool HDVehicle::BindModel(const std::string& path) {
  // Stays false on each early return, so a model that fails to load or has no chassis is never
  // marked as bound. Missing wheels, spindles, tank or driver's head are only traced and leave
  // null pointers for later code to test.
  bound = false;
  if (model.Load(path, VehicleEntry::kPhysicsFileKey) != 0) {
    TRACE(1, "Could not load the car's physical model %s", path.c_str());
    return false;
  }
  // PredictorStep stores three force and three torque components per body here, so the size must
  // follow the loaded model.
  savedForces.assign(model.bodies.size() * 6, 0.0);
  chassis = FindNamedBody(model, "body");
  chassisMass = chassis != nullptr ? chassis->mass : 0.0;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    wheels[i].wheelBody = FindNamedBody(model, kWheelNames[i]);
    wheels[i].spindleBody = FindNamedBody(model, kSpindleNames[i]);
  }
  // Looked up without a trace when absent; the track bar code tests for null and simply does
  // nothing.
  rearAxle = model.FindBody("rear_axle");
  // A wheel with a carrier is turned by SyncWheelBodies after every
  // integration, which overwrites whatever the integration made of its
  // turning.
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    const RigidBody* carrier = WheelCarrier(i);
    if (w.wheelBody != nullptr && carrier != nullptr && w.wheelBody != carrier) w.wheelBody->turnedByOwner = true;
  }
  fuelTank = FindNamedBody(model, "fuel_tank");
  driverHead = FindNamedBody(model, "driver_head");
  if (chassis == nullptr) {
    TRACE(1, "The car's physical model %s has no chassis: the car cannot be driven", path.c_str());
    return false;
  }
  for (std::size_t side = 0; side < steering.size(); ++side) {
    ModelBar* bar = model.FindBar(kSteeringNames[side]);
    // A missing bar and a bar that does not reach the chassis both end as null, and PhysicsStep
    // then reports a steering force of zero.
    steering[side].chassisEnd = bar != nullptr ? EndOn(*bar, chassis) : nullptr;
    if (steering[side].chassisEnd == nullptr) TRACE(1, "Could not find suspension bar %s", kSteeringNames[side]);
  }
  if (rearAxle != nullptr) {
    ModelBar* only = nullptr;
    int count = 0;
    for (ModelBar& bar : model.bars) {
      if (bar.Joins(chassis) && bar.Joins(rearAxle)) {
        ++count;
        only = &bar;
      }
    }
    // A lone unnamed bar between chassis and axle is given the name that FindTrackBar looks for.
    // With two or more candidates the choice would be ambiguous, so none is renamed.
    if (count == 1 && only->name.empty()) only->name = kTrackBarName;
    // The height as loaded becomes the zero point of SetTrackBar. EndOn cannot be null here
    // because FindTrackBar has already tested it.
    if (ModelBar* trackBar = FindTrackBar()) trackBarBase = EndOn(*trackBar, chassis)->bodyPoint.y;
  }
  bound = true;
  return true;
}

// Gives the end's world position from the body's present position and orientation. A missing end
// gives the zero vector, which a caller cannot tell from a real point at the origin.
Vector3d HDVehicle::GetBarEnd(std::string_view name, const RigidBody* body) {
  ModelBar* bar = model.FindBar(name);
  BarAttachment* end = bar != nullptr ? EndOn(*bar, body) : nullptr;
  if (end == nullptr) {
    TRACE(1, "Could not find suspension bar %.*s", static_cast<int>(name.size()), name.data());
    return {};
  }
  return body->position + body->orientation.Transform(end->bodyPoint);
}

void HDVehicle::SetupFrontFiveLink(const VehicleSetup& setup, const VehicleDefinition& /*definition*/) {
  AdjustCaster(0, setup.General(VehicleSetup::kLeftCaster).Value());
  AdjustCaster(1, setup.General(VehicleSetup::kRightCaster).Value());
}

// Tilts the line between the upper and lower joints to the wanted caster by sliding the two joint
// pairs in opposite directions along z. The heights stay as they are.
void HDVehicle::AdjustCaster(int wheel, double caster) {
  RigidBody* spindle = wheels[static_cast<std::size_t>(wheel)].spindleBody;
  if (chassis == nullptr || spindle == nullptr) return;
  const ModelBar* steeringBar = model.FindBar(kSteeringNames[static_cast<std::size_t>(wheel)]);
  std::vector<LinkEnd> ends;
  for (ModelBar& bar : model.bars) {
    // The steering bar also joins spindle and chassis, so it has to be left out or its ends would
    // be counted as link ends.
    if (&bar == steeringBar || !bar.Joins(spindle) || !bar.Joins(chassis) || bar.positiveBody == bar.negativeBody) {
      continue;
    }
    for (auto [body, attachment] : {std::pair{bar.positiveBody, bar.positiveAttachment},
                                    std::pair{bar.negativeBody, bar.negativeAttachment}}) {
      ends.push_back({body, attachment, body->position + body->orientation.Transform(attachment->bodyPoint)});
    }
  }
  if (ends.size() != kFiveLinkEnds) {
    TRACE(1, "Sorry, only support independent 5-link front suspensions right now");
    // Without two pairs there is nothing to align: the links stay as loaded.
    if (ends.size() < kFiveLinkEnds) return;
  }
  std::vector<bool> paired(ends.size(), false);
  std::array<std::size_t, 4> pairs{};
  // This relies on the two links of a pair nearly meeting at one end while their other ends lie
  // apart. The second call finds the other pair because the first has marked its own ends.
  ClosestPair(ends, paired, pairs[0], pairs[1]);
  ClosestPair(ends, paired, pairs[2], pairs[3]);
  const Vector3d first = (ends[pairs[0]].world + ends[pairs[1]].world) * 0.5;
  const Vector3d second = (ends[pairs[2]].world + ends[pairs[3]].world) * 0.5;
  // The pairs are found in order of closeness, which says nothing about height, so the upper one
  // is picked by y.
  const bool firstIsUpper = first.y > second.y;
  const Vector3d& upper = firstIsUpper ? first : second;
  const Vector3d& lower = firstIsUpper ? second : first;
  // Each pair moves by half of the missing z offset. With the joints 0.2 apart in height, no
  // offset yet and a caster of 0.1 rad, the offset needed is 0.2 * tan(0.1), about 0.0201, so t is
  // about 0.01: the upper pair moves by +0.01 and the lower by -0.01.
  const double t = 0.5 * (std::tan(caster) * (upper.y - lower.y) - (upper.z - lower.z));
  // Tested before the first MoveEnd, so a bad value leaves all four ends untouched rather than
  // some of them moved.
  if (!std::isfinite(t)) {
    TRACE(1, "Caster of wheel %d out of range: the links stay as loaded", wheel);
    return;
  }
  const double upperMove = firstIsUpper ? t : -t;
  MoveEnd(ends[pairs[0]], upperMove);
  MoveEnd(ends[pairs[1]], upperMove);
  MoveEnd(ends[pairs[2]], -upperMove);
  MoveEnd(ends[pairs[3]], -upperMove);
}

void HDVehicle::SetupSteering(const VehicleSetup& setup, const VehicleDefinition& /*definition*/) {
  const GarageValue& lock = setup.General(VehicleSetup::kSteerLock);
  // Full lock is the highest step the garage offers, not the chosen one. With Min 0.1, Step 0.02
  // and Count 11 it is 0.3, and a chosen value of 0.2 gives a lockRatio of about 0.67.
  fullLock = lock.Min + (lock.Count - 1) * lock.Step;
  inverseFullLock = fullLock > 0.0 ? 1.0 / fullLock : 0.0;
  lockRatio = lock.Value() * inverseFullLock;
  steeringOffset = -0.5 * fullLock;
  if (chassis == nullptr) return;
  for (std::size_t side = 0; side < steering.size(); ++side) {
    SteeringSide& rack = steering[side];
    // Cleared first, so a side skipped below has no travel instead of one left from an earlier
    // setup.
    rack.rackTravel = 0.0;
    RigidBody* spindle = wheels[side].spindleBody;
    if (rack.chassisEnd == nullptr || spindle == nullptr) continue;
    rack.restLateral = rack.chassisEnd->bodyPoint.x;
    Vector3d rod, lowerEnd, upperEnd;
    // All three points are taken into the chassis frame, so that x is the car's lateral direction
    // however the car stands in the world.
    chassis->orientation.WorldToLocal(chassis->position, GetBarEnd(kSteeringNames[side], spindle), rod);
    chassis->orientation.WorldToLocal(chassis->position, GetBarEnd(kLowerKingpin[side], spindle), lowerEnd);
    chassis->orientation.WorldToLocal(chassis->position, GetBarEnd(kUpperKingpin[side], spindle), upperEnd);
    const Vector3d axis = upperEnd - lowerEnd;
    const double length = axis.Length();
    // The negated test also rejects a NaN length, before the division by it.
    if (!(length > 0.0)) {
      TRACE(1, "The kingpin of wheel %d has no length: no rack travel", static_cast<int>(side));
      continue;
    }
    // The cross product's x is how far the rod's end moves sideways per radian about the kingpin.
    // For an upright axis and a rod end 0.15 towards negative z it is -0.15, and a full lock of
    // 0.5 rad gives a travel of about -0.072. The sign comes from the geometry alone, as the sine
    // is taken without its own.
    rack.rackTravel = Cross(axis / length, rod - upperEnd).x * std::fabs(std::sin(fullLock));
  }
}

ModelBar* HDVehicle::FindTrackBar() {
  if (chassis == nullptr || rearAxle == nullptr) return nullptr;
  for (ModelBar& bar : model.bars) {
    // Testing EndOn here lets BindModel and SetTrackBar dereference the chassis end without a test
    // of their own.
    if (NameIs(bar.name, kTrackBarName) && bar.Joins(chassis) && bar.Joins(rearAxle) && EndOn(bar, chassis)) {
      return &bar;
    }
  }
  return nullptr;
}

void HDVehicle::SetTrackBar(double value) {
  ModelBar* bar = FindTrackBar();
  if (bar == nullptr) return;
  BarAttachment& end = *EndOn(*bar, chassis);
  // Set from the loaded height, so repeated calls do not add up: with a base of 0.30, values of
  // 0.02 and then 0.01 give 0.32 and then 0.31.
  end.bodyPoint.y = trackBarBase + value;
  end.worldLeverArm = chassis->orientation.Transform(end.bodyPoint);
  // Comes after the end has moved, so that the bar's length is taken from the new mounting point.
  bar->ResetLength();
  bar->Update();
}

void HDVehicle::SetWedge(double value) {
  // Only the change since the last call is added. Going from 2 to 5 with a factor of 0.001 adds
  // 0.003, and setting 5 again adds nothing. Code that resets this rest length must therefore
  // reset wedge too.
  wheels[2].springRestLength += (value - wedge) * wedgeFactor;
  wedge = value;
}

void HDVehicle::ApplySetting(int kind, double value) {
  switch (kind) {
    case kWedgeSetting: SetWedge(value); break;
    case kLeftFenderFlareSetting: aero.fenders[0].SetValue(value); break;
    case kRightFenderFlareSetting: aero.fenders[1].SetValue(value); break;
    case kTrackBarSetting: SetTrackBar(value); break;
    case kFWSetting: SetFrontWing(value); break;
    case kRWSetting: SetRearWing(value); break;
    case kRadiatorSetting: SetRadiator(value); break;
    // An unknown kind is ignored without a trace.
    default: break;
  }
}
