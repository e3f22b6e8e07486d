// A state built from a car's motion summary reads the car's slot: its wheels
// spin at the car's speed over their radii, and it shows the car in the pit
// lane.
#include "vehicle/slots/slotcarstateworld.h"

#include <gtest/gtest.h>

#include "app/motionsummary.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/heighttree/heighttree.h"

namespace {

using VSM = VehicleStateMessage;

TEST(SlotCarStateWorldTest, ASummarysStateTakesTheSlotsWheelsAndPitLane) {
  DynMan field;
  HeightTree tree;
  SlotCarStateWorld world(tree, field);
  LinkRegistration<CarStateWorld> link(world);
  Slot& car = *field.GetSlot(6);
  car.SetId(6);
  car.entry.controlKind = 2;
  for (Vehicle::Wheel& wheel : car.vehicle.wheels) wheel.radius = 0.4f;
  car.pit.inPitLane = true;

  VehicleMessage driving;
  driving.header = VehicleMessage::MakeHeader(0, 0, 10, VSM::kFullLength, 6, 10);
  VSM::PackLinearVelocity(driving, {0.0f, 0.0f, -40.0f});
  VSM::SetPosition(driving, {120.0f, 3.0f, -80.0f});
  VehicleMessage state;
  MotionSummary::FromVehicleState(driving).NewVehicleState(state, 6, 10, 20.0f);

  const float speed = VSM::UnpackLinearVelocity(state).Length();
  for (int w = 0; w < 4; ++w) {
    float suspension = 0.0f;
    float spin = 0.0f;
    VSM::UnpackWheelValues(state, w, suspension, spin);
    EXPECT_NEAR(spin, speed / 0.4f, 2.0f) << "wheel " << w;
  }
  EXPECT_NE(state.ReadU32(VSM::kDriverWord) & (1u << 17), 0u);

  CarStateSlot none;
  EXPECT_FALSE(world.GetSlot(200, none));
}

}  // namespace
