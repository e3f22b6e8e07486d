// An instance made without meshes is still made, with a reported message
// that names it and, below another instance, its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginecontentfixture.h"
#include "engine/instances/instanceops.h"
#include "reportederrors.h"

namespace {

// Creates instances with no mesh file and compares the exact texts that ReportedErrors collects
// while the creation still returns 0. Names come back in capitals, and a parent appears only once
// the instance hangs below another. Teardown empties both scene lists before the base fixture's
// own teardown runs.
class InstanceMessagesTest : public EngineContentTest {
 protected:
  void TearDown() override {
    for (std::vector<Instance*>* list : {&scene_.moveableInstances, &scene_.staticInstances})
      while (!list->empty()) ReleaseInstance(*list->back());
    EngineContentTest::TearDown();
  }
  Scene scene_;
};

TEST_F(InstanceMessagesTest, InstancesWithoutMeshesAreNamedWithTheirParent) {
  ReportedErrors reported;
  Instance* car = nullptr;
  Instance* wheel = nullptr;
  ASSERT_EQ(CreateInstance(&scene_, &car, "car", nullptr, 0, kCreateMoveable), 0);
  ASSERT_EQ(CreateInstance(&scene_, &wheel, "wheel", nullptr, 0, kCreateMoveable), 0);
  EXPECT_EQ(ReportedErrors::Messages(),
            (std::vector<std::string>{"Instance CAR has no meshes.", "Instance WHEEL has no meshes."}));

  AttachInstance(*car, *wheel);
  // The two creation messages are dropped first, so the exact comparison sees only what the second
  // InitInstance reports, now that the wheel has a parent.
  ReportedErrors::Messages().clear();
  EXPECT_EQ(InitInstance(*wheel, "wheel", nullptr, 0, kCreateMoveable), 0);
  EXPECT_EQ(ReportedErrors::Messages(), std::vector<std::string>{"Instance WHEEL (parent: CAR) has no meshes."});
  EXPECT_EQ(LastErrorText(), "Instance WHEEL (parent: CAR) has no meshes.");
}

}  // namespace
