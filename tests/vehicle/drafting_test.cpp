// Drafting: the wake tables, their parameters from the mod, and the flow
// the cars' wakes give each other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "dynmanfixture.h"
#include "foundation/datatree/datatree.h"
#include "vehicle/dynamics/draftingparams.h"
#include "vehicle/dynamics/wakefield.h"
#include "vehicle/dynamics/waketable.h"

namespace {

using DraftingParams::kDefaults;
using DraftingParams::kNoneGiven;

class DraftingTest : public DynManFixture {
 protected:
  void TearDown() override {
    dataTree.DeleteChildren();
    DynManFixture::TearDown();
  }
  const WakeTable& DefaultTable() { return *dynMan.ReadDraftingParams(kNoneGiven.data()); }
  // A car driving at speed along -z (its forward), at x, z.
  static WakeCar Driving(const WakeTable& table, float x, float z, float speed) {
    WakeCar car;
    car.position = {x, 0.5f, z};
    car.velocity = {0.0f, 0.0f, -speed};
    car.axis = {0.0f, 0.0f, 1.0f};
    car.table = &table;
    return car;
  }
  // The flow at car n along its direction of travel (front and rear mean).
  static float ForwardFlow(const WakeField& field, std::size_t n) {
    const WakeFlow& flow = field.Flows()[n];
    return -0.5f * (flow.front.z + flow.rear.z);
  }
};

TEST_F(DraftingTest, TableFollowsTheParametersAndIsSharedPerSet) {
  const WakeTable& table = DefaultTable();
  EXPECT_EQ(table.params, kDefaults);
  // On the path just behind the car: the full tow; at the far end nothing.
  EXPECT_NEAR(table.cells[26][0], 0.195 * std::pow(1.0 - 0.9975 * 0.008928771, 2.0), 1e-6);
  EXPECT_EQ(table.cells[136][0], 0.0f);
  EXPECT_EQ(table.cells[40][15], 0.0f);
  EXPECT_LT(table.cells[25][5], 0.0f);  // the side zone beside the car
  EXPECT_EQ(&DefaultTable(), &table);
  double changed[7];
  for (std::size_t i = 0; i < 7; ++i) changed[i] = kDefaults[i];
  EXPECT_EQ(dynMan.ReadDraftingParams(changed), &table);
  changed[DraftingParams::kSideEffect] = 0.5;
  const WakeTable* other = dynMan.ReadDraftingParams(changed);
  EXPECT_NE(other, &table);
  EXPECT_TRUE(DraftingParams::Equals(changed, other));
  changed[DraftingParams::kSideEffect] = 0.35;
  changed[DraftingParams::kBaseDropoff] = std::nextafter(0.195, 1.0);  // bit for bit
  EXPECT_FALSE(DraftingParams::Equals(changed, &table));
}

TEST_F(DraftingTest, DraftingNodeFillsWhatTheCarLeavesOpen) {
  DataNode* node = dataTree.AddChild("Drafting", nullptr, "mod.skm", nullptr);
  dataTree.AddChild("BaseDropoff", "0.3", "mod.skm", node);
  dataTree.AddChild("SideEffect", " 0.25 ", "mod.skm", node);
  double given[7];
  for (std::size_t i = 0; i < 7; ++i) given[i] = kNoneGiven[i];
  given[DraftingParams::kSideEffect] = 0.4;
  const DraftingParams::Set set = DraftingParams::Complete(given, dataTree.FindChild("Drafting"));
  EXPECT_EQ(set[DraftingParams::kBaseDropoff], 0.3);
  EXPECT_EQ(set[DraftingParams::kSideEffect], 0.4);
  EXPECT_EQ(set[DraftingParams::kVehicleWidth], 1.9);
}

TEST_F(DraftingTest, BadDraftingValuesFallBackToTheDefaults) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"BaseDropoff", "fast"},        {"BaseDropoff", "0.3x"},          {"BaseDropoff", ""},
      {"VehicleWidth", "1e999"},      {"VehicleWidth", "nan"},          {"SideEffect", "-inf"},
      {"LeadingExponent", "-3"},      {"FollowingExponent", "5000"},    {"SideFollowingExponent", "1e-400x"},
  };
  for (const Case& c : cases) {
    dataTree.DeleteChildren();
    DataNode* node = dataTree.AddChild("Drafting", nullptr, "mod.skm", nullptr);
    dataTree.AddChild(c.key, c.value, "mod.skm", node);
    const DraftingParams::Set set = DraftingParams::Complete(kNoneGiven.data(), node);
    EXPECT_EQ(set, kDefaults) << c.key << " = " << c.value;
  }
  // A vehicle's own out-of-range value is refused too, and every cell of
  // any accepted set is a number.
  double given[7] = {1000.0, 0.0, 1000.0, -1000.0, -1000.0, 0.0, 1000.0};
  const WakeTable* table = dynMan.ReadDraftingParams(given);
  for (const auto& row : table->cells)
    for (float cell : row) ASSERT_TRUE(std::isfinite(cell));
  given[DraftingParams::kLeadingExponent] = -1.0;
  EXPECT_EQ(DraftingParams::Complete(given, nullptr)[DraftingParams::kLeadingExponent], 2.0);
}

TEST_F(DraftingTest, StandingCarAffectsNobodyButFeelsOthers) {
  const WakeTable& table = DefaultTable();
  WakeField field;
  // Car 0 stands 5 m behind car 1, which stands too; then car 2 crosses
  // towards car 1's side, 8 m from it.
  field.Cars() = {Driving(table, 0.0f, 5.0f, 0.0f), Driving(table, 0.0f, 0.0f, 0.0f)};
  field.Compute();
  EXPECT_EQ(field.Flows()[0].front, Vector3{});
  EXPECT_EQ(field.Flows()[0].rear, Vector3{});
  WakeCar crossing = Driving(table, -8.0f, 0.0f, 0.0f);
  crossing.velocity = {40.0f, 0.0f, 0.0f};
  crossing.axis = {-1.0f, 0.0f, 0.0f};
  field.Cars().push_back(crossing);
  field.Compute();
  EXPECT_EQ(field.Flows()[0].front, Vector3{});
  EXPECT_EQ(field.Flows()[0].rear, Vector3{});
  EXPECT_NE(field.Flows()[1].front, Vector3{});
  EXPECT_EQ(field.Flows()[2].front, Vector3{});
}

TEST_F(DraftingTest, SideBySideTheSideZonePushesBack) {
  const WakeTable& table = DefaultTable();
  WakeField field;
  field.Cars() = {Driving(table, 0.0f, 0.0f, 40.0f), Driving(table, 2.0f, 0.0f, 40.0f)};
  field.Compute();
  EXPECT_LT(ForwardFlow(field, 0), 0.0f);
  EXPECT_LT(ForwardFlow(field, 1), 0.0f);
  // A hidden car leaves no wake.
  field.Cars()[1].shown = false;
  field.Compute();
  EXPECT_EQ(field.Flows()[0].front, Vector3{});
}

TEST_F(DraftingTest, CarBehindAtSpeedSavesDrag) {
  Use(0, 1);
  Use(1, 1);
  for (std::int32_t id : {0, 1}) {
    Vehicle& car = SlotAt(id).vehicle;
    car.draftingTable = &DefaultTable();
    car.worldVelocity = {0.0f, 0.0f, -45.0f};
    car.localVelocity = {0.0f, 0.0f, -45.0f};
    car.body.params.dragCoefficient = 0.4f;
  }
  SlotAt(0).vehicle.position = {0.0f, 0.5f, 0.0f};
  SlotAt(1).vehicle.position = {0.0f, 0.5f, 8.0f};  // 8 m behind
  EXPECT_EQ(SlotAt(1).vehicle.AirflowGain(), 0.0f);
  dynMan.ComputeWakes();
  const Vehicle& follower = SlotAt(1).vehicle;
  EXPECT_LT(follower.wakeMean.z, 0.0f);  // the air moves with the cars
  EXPECT_GT(follower.AirflowGain(), 0.0f);
}

TEST_F(DraftingTest, TheStepScheduleComputesTheWakes) {
  Use(0, 1);
  Use(1, 1);
  for (std::int32_t id : {0, 1}) {
    Vehicle& car = SlotAt(id).vehicle;
    car.draftingTable = &DefaultTable();
    car.worldVelocity = {0.0f, 0.0f, -45.0f};
    car.position = {0.0f, 0.5f, id * 8.0f};
  }
  clock.clock = 1.0 / DynMan::kStepsPerSecond;  // the first step is on the 8 Hz beat
  dynMan.Update();
  EXPECT_LT(SlotAt(1).vehicle.wakeMean.z, 0.0f);
}

}  // namespace
