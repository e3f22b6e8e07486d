// The trackside cameras written with each sample circuit: every camera set
// covers the whole lap with its activation areas, the camera chosen changes
// along the lap, and the straights have cameras riding movement paths.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "camera/groups/tracksidegroup.h"

namespace {

std::string CircuitCameraFile(const std::string& track) {
  return std::string(VELORA_CONTENT_DIR) + "GameData/Locations/" + track + "/" + track + ".cam";
}

TEST(CircuitCamerasTest, EverySetCoversTheLapAndChangesAlongIt) {
  for (const std::string track : {"KestrelRidge", "PortHalloran"}) {
    SCOPED_TRACE(track);
    TracksideCameraGroup group;
    ASSERT_EQ(group.Load(CircuitCameraFile(track).c_str()), 0);
    // The areas lie on the centre line: together they are points all round the lap.
    std::vector<Vector3> lap;
    int paths = 0;
    for (const auto& camera : group.tracking) {
      for (const ActivationArea& area : camera->activationAreas) lap.push_back(-area.location);
      if (camera->path.Exists()) ++paths;
    }
    EXPECT_GT(paths, 0);
    for (const std::int32_t mask : {1, 2, 4, 8}) {
      SCOPED_TRACE(mask);
      EXPECT_TRUE(group.HasGroupBit(mask));
      group.groupMask = mask;
      std::set<const TracksideCam*> chosen;
      for (const Vector3& point : lap) {
        const TracksideCam* nearest = group.Nearest(point);
        ASSERT_NE(nearest, nullptr);
        EXPECT_LE(nearest->ActivationDistance(point), 0.0f);
        chosen.insert(nearest);
      }
      EXPECT_GT(chosen.size(), 4u);
    }
  }
}

}  // namespace
