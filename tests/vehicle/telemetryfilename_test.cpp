// "+gentelem" names a channel-list file after the vehicle file and the
// season race; both come from content, so the name must stay in the log folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/files/filenames.h"
#include "vehicle/dynamics/telemetryfilename.h"

namespace {

TEST(TelemetrySpecTest, NameFromVehicleFileAndRaceStaysInTheLogFolder) {
  struct Case {
    const char* vehicleFile;
    const char* race;
    const char* name;  // null: refused
  };
  const Case cases[] = {
      {"GameData\\Vehicles\\Meridian\\Arvane\\A9GT.veh", "Kestrel", "A9GT.Kestrel.spt"},
      {"gamedata/vehicles/k17.gt.veh", "Port Halloran", "k17.gt.Port Halloran.spt"},
      {"NoExtension", "", "NoExtension..spt"},
      {"A9GT.veh", "\\..\\..\\..\\etc\\passwd", nullptr},
      {"A9GT.veh", "/../../outside", nullptr},
  };
  const std::string folder = "/tmp/velora-log/";
  for (const Case& c : cases) {
    const std::string name = TelemetrySpecName(c.vehicleFile, c.race);
    const std::optional<std::string> path = JoinFileNameInside(folder, name);
    if (c.name == nullptr) {
      EXPECT_FALSE(path.has_value()) << name;
      continue;
    }
    EXPECT_EQ(name, c.name);
    ASSERT_TRUE(path.has_value()) << name;
    EXPECT_EQ(path->rfind(folder, 0), 0u) << *path;
  }
}

}  // namespace
