// The safety car's driver as the safety car's run commands it: prepared to
// wait for its release, sent in, parked, and read for where it is.
#include <gtest/gtest.h>

#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/safetycaraidriver.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"
#include "drivingfield.h"
#include "kinematiccar.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "waypointtext.h"

namespace {

// The calls share one slot and one driver, so each step starts from the state the step before
// left: waiting, then heading for the pit entry, then parked. HeadingIn is true in the middle
// state alone.
TEST(SafetyCarAIDriver, TheRunPreparesSendsInAndParksTheSafetyCarsDriver) {
  DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DrivingField run(file.db);
  // PrepareRun takes both the target and the limit from this speed, so 25 is expected twice below.
  run.field.formationSpeed = 25.0f;
  AIDriver safety;
  KinematicCar car(file.db.GetWaypoint(8)->linePoint, 0.0f);
  car.safetyCar = true;
  safety.SetVehicle(&car, &run.field);
  safety.SetSlotId(AIDriver::kSafetyCarId);
  DynMan dynMan;
  Slot& slot = *dynMan.GetSlot(DynMan::kSafetyCarId);
  slot.SetId(DynMan::kSafetyCarId);
  SafetyCarAIDriver driver(run.field);

  // Starts in a state other than WaitForRelease, so the check proves that PrepareRun changed it.
  safety.state = AIState::Racing;
  driver.PrepareRun(slot);
  EXPECT_EQ(safety.state, AIState::WaitForRelease);
  EXPECT_EQ(safety.targetSpeed, 25.0f);
  EXPECT_EQ(safety.limitSpeed, 25.0f);
  ASSERT_NE(safety.Current(), nullptr);
  EXPECT_FALSE(driver.HeadingIn(slot));

  SafetyCarWaypoint waypoint;
  ASSERT_TRUE(driver.CurrentWaypoint(slot, waypoint));
  EXPECT_TRUE(waypoint.hasNext);
  EXPECT_FALSE(waypoint.nextLeavesPath);
  EXPECT_EQ(waypoint.lapDistance, safety.Current()->scoreDistance);

  driver.ResetDrivingState(slot);
  EXPECT_EQ(safety.state, AIState::ToPitEntry);
  EXPECT_TRUE(driver.HeadingIn(slot));

  driver.CancelPitAndReset(slot);
  EXPECT_EQ(safety.state, AIState::Parked);
  EXPECT_FALSE(driver.HeadingIn(slot));
}

// No vehicle is set on a driver and the field is given no database. PrepareRun and RequestMode
// only have to return; the queries answer false or 0, while the deploy window still has its bounds
// of 0.85 and 0.95.
TEST(SafetyCarAIDriver, WithoutADriverOrATrackItAnswersPlain) {
  DriverField field;
  DynMan dynMan;
  Slot& slot = *dynMan.GetSlot(DynMan::kSafetyCarId);
  slot.SetId(DynMan::kSafetyCarId);
  SafetyCarAIDriver driver(field);
  driver.PrepareRun(slot);
  driver.RequestMode(slot, 12);
  SafetyCarWaypoint waypoint;
  EXPECT_FALSE(driver.CurrentWaypoint(slot, waypoint));
  EXPECT_FALSE(driver.HeadingIn(slot));
  EXPECT_EQ(driver.TrackLength(), 0.0f);
  EXPECT_EQ(driver.DeployWindowStart(), 0.85f);
  EXPECT_EQ(driver.DeployWindowEnd(), 0.95f);
}

}  // namespace
