// A record made here carries this machine's node id, and the car state's
// stamp is that same one.
#include <gtest/gtest.h>

#include "app/carstateworld.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"

namespace {

class NodeSeven : public NetCommService {
 public:
  std::int32_t GetLocalNodeID() const override { return 7; }
};

TEST(StampMessageSourceTest, WritesTheLocalNode) {
  VehicleMessage record;
  record.sourceNode = 3;
  StampMessageSource(record);
  EXPECT_EQ(record.sourceNode, 0);
  NodeSeven net;
  LinkRegistration<NetCommService> link(net);
  StampMessageSource(record);
  EXPECT_EQ(record.sourceNode, 7);
  record.sourceNode = 0;
  Linked<CarStateWorld>().StampMessage(record);
  EXPECT_EQ(record.sourceNode, 7);
}

}  // namespace
