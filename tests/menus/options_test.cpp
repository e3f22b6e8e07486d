// The front end hands control to the player's car on the first frame after a
// session (re)starts, unless its pages still cover the race; race control
// then has the track workers hold the car at its garage exit.
#include <gtest/gtest.h>

#include "app/services/racecontrol.h"
#include "foundation/base/link.h"
#include "menus/options.h"
#include "scopedenvironment.h"
#include "tempfolder.h"

namespace {

class CountingHolds : public StewardService {
 public:
  void HoldTrackWorkers() override { ++holds; }
  int holds = 0;
};

TEST(OptionsTest, ControlPassesToTheCarOnTheFirstFrameOutOfThePages) {
  TempFolder folder;
  WriteWholeFile(folder / "script.txt", "run 100\n");
  ScopedEnvironment script("VELORA_FRONTEND_SCRIPT", folder / "script.txt");
  CountingHolds steward;
  LinkRegistration<StewardService> stewardLink{steward};
  Options options;

  options.Update();
  EXPECT_EQ(steward.holds, 0) << "no session has started";
  options.Restart();
  options.monitorMode = true;
  options.Update();
  EXPECT_EQ(steward.holds, 0) << "the pages still cover the race";
  options.monitorMode = false;
  options.Update();
  options.Update();
  EXPECT_EQ(steward.holds, 1);
  options.Restart();
  options.Update();
  EXPECT_EQ(steward.holds, 2) << "a restarted session hands control over again";
}

}  // namespace
