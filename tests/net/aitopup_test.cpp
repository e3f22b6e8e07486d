// The host's computer cars in a network session: at each session start
// outside races it adds cars up to the profile's multiplayer "Opponents",
// each with a vehicle the opponent generator picks through the multiplayer
// vehicle filter among the installed ones, favouring vehicles not yet in the
// session.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "net/session/slotstable.h"
#include "net/support/hostlinks.h"
#include "net/support/loopbackhost.h"
#include "net/support/transportsession.h"
#include "profile/contentfixture.h"
#include "profile/session/serverinfo.h"

namespace {

constexpr std::int32_t kPractice = 1;
constexpr std::int32_t kRace = 10;

class AITopUp : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    savedType_ = game.sessionType;
    WriteSharedCompanions();
    for (const char* name : {"A1", "A2", "A3", "B1"}) {
      const std::string classes = name[0] == 'A' ? "GTA" : "GTB";
      Write(Vehicles(std::string(name) + "/" + name + ".veh"),
            "Classes=" + classes + "\nHDVehicle=shared.hdv\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\n" +
                "Driver=\"Driver " + name + "\"\n");
    }
    ASSERT_EQ(vehicleList.Scan(), 4);
    ASSERT_TRUE(HostOnLoopback(host, 'A'));
  }
  void TearDown() override {
    host.Exit();
    game.sessionType = savedType_;
    ContentFixture::TearDown();
  }
  std::set<std::string> AIVehicles() {
    std::set<std::string> files;
    const SlotTable& table = host.Data().slots->Table();
    for (std::size_t n = 0; n < table.Count(); ++n) files.insert(table.At(n).VehicleFile());
    return files;
  }

  HostLinks links;
  NetComm host;

 private:
  std::int32_t savedType_ = 0;
};

TEST_F(AITopUp, TheHostAddsComputerCarsUpToTheMultiplayerOpponentsWithDifferentVehicles) {
  choices.opponents[kModeMultiplayer].Set(3);
  choices.allowedVehicles[kModeMultiplayer].Set("GTA");
  game.sessionType = kPractice;
  host.SynchronizeWithServer();
  EXPECT_EQ(host.Data().slots->Table().AICount(), 3u);
  EXPECT_EQ(AIVehicles(), (std::set<std::string>{"A1", "A2", "A3"}));
  // Each car is driven by its vehicle's own driver, the name its entry
  // carries to the clients.
  const SlotTable& table = host.Data().slots->Table();
  for (std::size_t n = 0; n < table.Count(); ++n)
    EXPECT_EQ(table.At(n).DriverName(), "Driver " + table.At(n).VehicleFile());
  for (std::int32_t slot = 72; slot < 75; ++slot) EXPECT_EQ(host.Data().slots->Owners().Owner(slot), host.GetLocalNodeID());
  // The field is full: the next session start adds none.
  host.SynchronizeWithServer();
  EXPECT_EQ(host.Data().slots->Table().AICount(), 3u);
}

TEST_F(AITopUp, NoneInARaceAndNoneWhenNoInstalledVehiclePassesTheFilter) {
  choices.opponents[kModeMultiplayer].Set(2);
  game.sessionType = kRace;
  host.SynchronizeWithServer();
  EXPECT_EQ(host.Data().slots->Table().AICount(), 0u);

  choices.allowedVehicles[kModeMultiplayer].Set("NOSUCHCLASS");
  game.sessionType = kPractice;
  host.SynchronizeWithServer();
  EXPECT_EQ(host.Data().slots->Table().AICount(), 0u);
  EXPECT_TRUE(Traced("Could not generate multiplayer AI opponent with filter \"NOSUCHCLASS\""));
}

}  // namespace
