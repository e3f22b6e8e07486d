// The slots' computer drivers: made by the registered factory with each
// slot, told the slot's id, and placed on the path on every AI step before
// the order ring is sorted, the safety car first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dynmanfixture.h"
#include "vehicle/slots/slotdriverfactory.h"

namespace {

// -1 in the log: the order ring was sorted.
class LoggingDriver final : public SlotDriver {
 public:
  explicit LoggingDriver(std::vector<int>& log) : log_(log) {}
  void SetSlotId(std::int32_t id) override { id_ = id; }
  bool TrackPath() override {
    log_.push_back(id_);
    return true;
  }

 private:
  std::vector<int>& log_;
  std::int32_t id_ = -1;
};

class LoggingFactory final : public SlotDriverFactory {
 public:
  std::unique_ptr<SlotDriver> Make(Slot&) override { return std::make_unique<LoggingDriver>(log); }
  std::vector<int> log;
};

class LoggingOrderAI final : public VehicleAI {
 public:
  explicit LoggingOrderAI(std::vector<int>& log) : log_(log) {}
  void BeginTick(double stepTime) override { tickTimes.push_back(stepTime); }
  void UpdateTrackOrder() override { log_.push_back(-1); }
  std::vector<double> tickTimes;

 private:
  std::vector<int>& log_;
};

// Registered before the dynamics manager builds its slots.
struct FactoryFirst {
  LoggingFactory factory;
  LinkRegistration<SlotDriverFactory> factoryLink{factory};
};

class SlotDriverTest : public FactoryFirst, public DynManFixture {
 protected:
  LoggingOrderAI orderAI{factory.log};
  LinkRegistration<VehicleAI> orderLink{orderAI};
};

TEST_F(SlotDriverTest, EveryAIStepTracksThePathsBeforeTheRingIsSorted) {
  Use(7, 1);
  Use(2, 1);
  dynMan.safetyCarCount = 1;
  dynMan.Restart();
  factory.log.clear();
  clock.clock = 9.5 / 360.0;
  dynMan.Update();
  EXPECT_EQ(factory.log, (std::vector<int>{104, 2, 7, -1}));
}

// A long frame runs many AI steps; each reads the time of its own physics
// step, 1/40 s after the one before, not the frame's clock.
TEST_F(SlotDriverTest, EachAIStepReadsTheTimeOfItsOwnStep) {
  Use(2, 1);
  dynMan.Restart();
  orderAI.tickTimes.clear();
  clock.clock = 0.5;
  dynMan.Update();
  ASSERT_GE(orderAI.tickTimes.size(), 19u);
  for (std::size_t k = 1; k < orderAI.tickTimes.size(); ++k)
    EXPECT_NEAR(orderAI.tickTimes[k] - orderAI.tickTimes[k - 1], 1.0 / 40.0, 1e-9) << k;
  EXPECT_LE(orderAI.tickTimes.back(), 0.5);
}

}  // namespace
